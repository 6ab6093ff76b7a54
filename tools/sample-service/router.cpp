/*
 * Maps a request's path and method to one handler and turns exceptions into replies. handle()
 * wraps route(), which first serves the paths that need no session, then asks for one and passes
 * the rest of an "api" path to api(); that in turn hands item and billing paths to items() and
 * billing(). Each level removes the segments it has used, so indexes into the path count from a
 * different start in each method. Handlers refuse by throwing RequestError, and the order of the
 * checks decides whether a caller sees 401, 404 or 405.
 */
#include "router.h"

#include <QJsonObject>

namespace sample {

namespace {

// Being a RequestError, it reaches the first handler in handle() and becomes a 404 reply, not a
// 500.
class NotFound : public RequestError
{
public:
    NotFound()
        : RequestError(404, QStringLiteral("Not found"))
    {
    }
};

// Throws 405 unless the request uses the method.
void expect(const Request &request, QByteArrayView method)
{
    if (request.method != method)
        throw RequestError(405, QStringLiteral("That method is not allowed here."));
}

// Matches the whole path, with "*" standing for any single segment: {"folders", "*", "items"} fits
// folders/f1/items but not folders/f1. Other words are compared exactly, case included.
bool is(const QStringList &path, std::initializer_list<const char *> words)
{
    // Equal lengths also keep path[i] in range in the loop below.
    if (path.size() != qsizetype(words.size()))
        return false;
    qsizetype i = 0;
    for (const char *word : words) {
        if (qstrcmp(word, "*") != 0 && path[i] != QLatin1String(word))
            return false;
        ++i;
    }
    return true;
}

} // namespace

// All route objects work on the same context, which is held by reference and has to outlive the
// router. Only the item routes need the reading time.
Router::Router(ServiceContext &context, std::chrono::milliseconds readingTime)
    : m_context(context)
    , m_auth(context)
    , m_library(context)
    , m_items(context, readingTime)
    , m_insights(context)
    , m_billing(context)
{
}

Reply Router::handle(const Request &request)
{
    try {
        return route(request);
    } catch (const RequestError &refusal) {
        return Reply::error(refusal.status(), refusal.message());
    } catch (const std::exception &failure) {
        // The failure's own text goes to mail() only; the client gets a fixed sentence.
        m_context.mail(QStringLiteral("Internal error: %1").arg(QString::fromUtf8(failure.what())));
        return Reply::error(500, QStringLiteral("Something went wrong in the sample service."));
    }
}

Reply Router::route(const Request &request)
{
    const QStringList &path = request.segments;
    // first() needs a list that is not empty, so this check has to come before it.
    if (path.isEmpty())
        throw NotFound();
    const QString &area = path.first();

    if (area == QLatin1String("auth") && path.size() == 2) {
        // The method is tested before the second word, so a GET to any two-part auth path gives
        // 405, even for an unknown word. Auth paths of another length fall through to the 404
        // further down.
        expect(request, "POST");
        if (path[1] == QLatin1String("code"))
            return m_auth.requestCode(request);
        if (path[1] == QLatin1String("verify"))
            return m_auth.verify(request);
        if (path[1] == QLatin1String("logout"))
            return m_auth.logout(request);
        throw NotFound();
    }
    // Showing the page is a GET on the id, and completing it is a POST one segment deeper, so the
    // two never compete for a path.
    if (area == QLatin1String("checkout") && is(path, {"checkout", "*"})) {
        expect(request, "GET");
        return m_billing.checkoutPage(path[1]);
    }
    if (area == QLatin1String("checkout") && is(path, {"checkout", "*", "complete"})) {
        expect(request, "POST");
        return m_billing.completeCheckout(path[1]);
    }
    if (area == QLatin1String("portal") && is(path, {"portal", "*"})) {
        expect(request, "GET");
        return m_billing.portalPage(path[1]);
    }
    if (is(path, {"sample", "insights"})) {
        expect(request, "PUT");
        return switchInsights(request);
    }
    // Unknown areas are refused before the session is looked up and give 404 to anyone. Below
    // "api" and "v1" an unknown path gives 401 first when there is no session.
    if (area != QLatin1String("api") && area != QLatin1String("v1"))
        throw NotFound();

    const std::optional<Session> session = m_auth.sessionOf(request);
    if (!session)
        throw RequestError(401, QStringLiteral("Sign in again to continue."));
    // Runs once for each request with a session, before any item, folder or insights handler, so
    // they all work on its outcome. Requests turned away with 401 do not get this far.
    m_items.settleReadings();
    if (is(path, {"v1", "saves"})) {
        expect(request, "POST");
        return m_items.save(*session, request);
    }
    if (area == QLatin1String("v1"))
        throw NotFound();
    // mid(1) drops "api", so api() sees /api/items/itm_1 as ["items", "itm_1"].
    return api(request, *session, path.mid(1));
}

Reply Router::switchInsights(const Request &request)
{
    const QString state = BodyReader(request.body).text(QStringLiteral("state"));
    // Checked before the context is changed, so a refused state leaves the current one in force.
    // The message lists the accepted states.
    if (!InsightsRoutes::states().contains(state))
        throw RequestError(400,
                           QStringLiteral("\"state\" must be one of: ")
                               + InsightsRoutes::states().join(QStringLiteral(", ")));
    m_context.insightsState = state;
    m_context.mail(QStringLiteral("Insights: ") + state);
    return Reply::json(QJsonObject {{QStringLiteral("state"), state}});
}

Reply Router::api(const Request &request, const Session &session, const QStringList &path)
{
    if (path.isEmpty())
        throw NotFound();
    const QString &what = path.first();
    // "folders" and "activity" accept POST and must stay above the general GET check. That check
    // comes before the remaining names, so a POST to an unknown single word gives 405 and a GET
    // gives 404.
    if (path.size() == 1) {
        if (what == QLatin1String("folders")) {
            // The pattern for two methods: the first is handled here, then expect() lets the
            // second through and refuses the others with 405.
            if (request.method == "POST")
                return m_library.createFolder(request);
            expect(request, "GET");
            return m_library.folders();
        }
        if (what == QLatin1String("activity")) {
            expect(request, "POST");
            return m_library.activity(request);
        }
        expect(request, "GET");
        if (what == QLatin1String("me"))
            return m_auth.me(session);
        if (what == QLatin1String("devices"))
            return m_auth.devices(session);
        if (what == QLatin1String("sidebar"))
            return m_library.sidebar();
        if (what == QLatin1String("browse"))
            return m_library.browse(request);
        if (what == QLatin1String("search"))
            return m_library.search(request);
        if (what == QLatin1String("suggest"))
            return m_library.suggest(request);
        if (what == QLatin1String("insights"))
            return m_insights.insights(request);
        throw NotFound();
    }
    if (is(path, {"devices", "*"})) {
        expect(request, "PATCH");
        return m_auth.renameDevice(session, path[1], request);
    }
    if (is(path, {"devices", "*", "merge"})) {
        expect(request, "POST");
        return m_auth.mergeDevice(session, path[1], request);
    }
    if (is(path, {"folders", "*", "items"})) {
        // DELETE and POST share one handler, which receives the request and so can tell them
        // apart.
        if (request.method != "DELETE")
            expect(request, "POST");
        return m_library.changeFolderItems(path[1], request);
    }
    if (is(path, {"insights", "year", "*"})) {
        expect(request, "GET");
        return m_insights.year(path[2]);
    }
    // Takes item paths of two or more segments; a bare /api/items has already ended in the block
    // above.
    if (what == QLatin1String("items"))
        return items(request, path.mid(1));
    if (is(path, {"billing", "*"}))
        return billing(request, path[1]);
    throw NotFound();
}

// The path starts at the item's id: /api/items/itm_1/notes/n2 arrives as ["itm_1", "notes", "n2"],
// which makes path[2] the note's id.
Reply Router::items(const Request &request, const QStringList &path)
{
    if (path.isEmpty())
        throw NotFound();
    const QString &id = path.first();
    if (path.size() == 1) {
        if (request.method == "PATCH")
            return m_items.setState(id, request);
        expect(request, "GET");
        return m_items.item(id, request);
    }
    if (is(path, {"*", "read"})) {
        expect(request, "POST");
        return m_items.markRead(id, request);
    }
    if (is(path, {"*", "reread"})) {
        expect(request, "POST");
        return m_items.reread(id);
    }
    if (is(path, {"*", "notes"})) {
        expect(request, "POST");
        return m_items.addNote(id, request);
    }
    if (is(path, {"*", "notes", "*"})) {
        if (request.method == "DELETE")
            return m_items.deleteNote(id, path[2]);
        expect(request, "PATCH");
        return m_items.editNote(id, path[2], request);
    }
    throw NotFound();
}

// The three reading pages are picked out first because everything else here is a POST. A GET to
// "checkout" or to an unknown word therefore gives 405, and only a POST to an unknown word gives
// 404.
Reply Router::billing(const Request &request, const QString &what)
{
    if (what == QLatin1String("summary") || what == QLatin1String("usage")
        || what == QLatin1String("history")) {
        expect(request, "GET");
        if (what == QLatin1String("summary"))
            return m_billing.summary();
        return what == QLatin1String("usage") ? m_billing.usage() : m_billing.history();
    }
    expect(request, "POST");
    if (what == QLatin1String("checkout"))
        return m_billing.checkout(request);
    if (what == QLatin1String("portal"))
        return m_billing.portal(request);
    if (what == QLatin1String("dreb-all"))
        return m_billing.drebAll();
    throw NotFound();
}

} // namespace sample
