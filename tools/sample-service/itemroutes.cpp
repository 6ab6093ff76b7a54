/*
 * Handles the requests on single items and their notes, takes in new saves, and later finishes the
 * readings those saves set off. Requests are validated before the first write, and a refusal is
 * thrown as a RequestError with its HTTP status. A save only stores what was sent, with a ready_at
 * time; settleReadings() later picks up items whose time has come, pays for each through Plan and
 * lets readItem() fill in title, gist and kind. The columns status, ready_at, refreshing and held
 * carry this state between calls, so the methods that write them depend on one another.
 */
#include "itemroutes.h"

#include "itemjson.h"
#include "plan.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

namespace sample {

namespace {

constexpr qsizetype maxNoteLength = 10000;
// Counted in QString units, with the ellipsis that firstLine() adds included.
constexpr qsizetype gistLength = 160;

// Treats blank text as missing but returns other text untouched: "  " gives nullopt, while " a "
// keeps its spaces.
std::optional<QString> filled(const std::optional<QString> &text)
{
    if (text && !text->trimmed().isEmpty())
        return text;
    return std::nullopt;
}

// The address a save is filed under: http(s) with a host, no fragment, host in lower case.
QString canonicalAddress(const QString &address)
{
    // StrictMode makes QUrl reject malformed input instead of repairing it, so the check below can
    // refuse it. Trimming comes first because stray spaces around a pasted address would fail that
    // strict parse.
    QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        throw RequestError(400, QStringLiteral("That doesn't look like a web address."));
    // save() compares the result with canonical_url, so these steps decide which addresses count
    // as one item: "/guide#top" and "/guide#end" both become "/guide". Path case and the query are
    // kept and still tell items apart.
    url.setFragment(QString());
    url.setHost(url.host().toLower());
    return url.toString(QUrl::FullyEncoded);
}

QString siteKeyOf(const QUrl &url)
{
    QString host = url.host().toLower();
    if (host.startsWith(QLatin1String("www.")))
        host = host.mid(4);
    return host;
}

// A title from the address's last path segment: "/notes/slow-travel_guide" → "Slow travel guide".
QString titleFromAddress(const QUrl &url)
{
    // Skipping empty parts makes "/notes/" give "notes". A bare host has no segments and is titled
    // by its site key.
    const QStringList segments = url.path().split(u'/', Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return siteKeyOf(url);
    QString words = segments.last();
    // Removes a final dot with one to five letters or digits, so "trip-plan.html" becomes
    // "trip-plan" and then "Trip plan". It cannot tell an extension from a version: "release-1.2"
    // ends as "Release 1".
    words.remove(QRegularExpression(QStringLiteral("\\.[A-Za-z0-9]{1,5}$")));
    words.replace(u'-', u' ').replace(u'_', u' ');
    words = words.simplified();
    // A segment such as "--" or ".html" has nothing left by now, so the site key stands in for it.
    if (words.isEmpty())
        return siteKeyOf(url);
    return words.left(1).toUpper() + words.mid(1);
}

// Guesses from words anywhere in host and path; the query string is not looked at. The first match
// wins, so the order of the tests is part of the result: "/recipes/video" is a video and
// "/shop/manual.pdf" a product. The pair is the kind_id and page_type that readItem() stores.
QPair<QString, QString> kindOf(const QUrl &url)
{
    const QString text = (url.host() + url.path()).toLower();
    if (text.contains(QLatin1String("video")) || text.contains(QLatin1String("tube"))
        || text.contains(QLatin1String("watch")))
        return {QStringLiteral("video"), QStringLiteral("video")};
    if (text.contains(QLatin1String("recipe")))
        return {QStringLiteral("recipe"), QStringLiteral("recipe")};
    if (text.contains(QLatin1String("shop")) || text.contains(QLatin1String("product")))
        return {QStringLiteral("product"), QStringLiteral("product")};
    if (text.endsWith(QLatin1String(".pdf")))
        return {QStringLiteral("paper"), QStringLiteral("paper")};
    return {QStringLiteral("article"), QStringLiteral("article")};
}

// Trims before taking the line, so leading blank lines don't produce an empty result. The ellipsis
// replaces the last allowed character: with length 160, a line of 200 becomes 159 characters plus
// the ellipsis. A length below 1 would not work.
QString firstLine(const QString &text, qsizetype length)
{
    const QString line = text.trimmed().section(u'\n', 0, 0).simplified();
    return line.size() > length ? line.left(length - 1) + QChar(0x2026) : line;
}

// The client of a save: a kind's raw value, or an object with the client's name.
QPair<QVariant, QVariant> saveClientOf(const BodyReader &body)
{
    const QJsonValue client = body.object().value(u"client");
    if (client.isString())
        return {client.toString(), QVariant()};
    if (client.isObject()) {
        const QJsonValue name = client.toObject().value(u"name");
        // An object whose name is absent or not a text is accepted and yields two NULLs, the same
        // as no client at all.
        return {QVariant(), name.isString() ? QVariant(name.toString()) : QVariant()};
    }
    // Numbers, booleans and arrays are refused; a missing or null client falls through to the
    // empty pair.
    if (!client.isUndefined() && !client.isNull())
        throw RequestError(400, QStringLiteral("\"client\" must be a text or an object."));
    return {};
}

} // namespace

// Guards the writes that follow it, since an UPDATE for an unknown id would change nothing and
// still look like a success.
void ItemRoutes::requireItem(const QString &id) const
{
    if (m_context.store.count(QStringLiteral("SELECT count(*) FROM items WHERE id = ?"), {id}) == 0)
        throw RequestError(404, QStringLiteral("No such item."));
}

// settleReadings() compares this value with nowText() inside SQL, so both must keep one format
// that sorts by time.
QString ItemRoutes::readyAt() const
{
    return isoText(m_context.now().addMSecs(m_readingTime.count()));
}

Reply ItemRoutes::item(const QString &id, const Request &request) const
{
    requireItem(id);
    // Each fetch counts as an opening unless the request says view=0. That lets a client refresh
    // its copy without touching viewed_at, the opened count or the usage figures.
    if (request.queryValue(QStringLiteral("view")) != QStringLiteral("0")) {
        m_context.store.run(
            QStringLiteral("UPDATE items SET viewed_at = ?, opened = opened + 1 WHERE id = ?"),
            {m_context.nowText(), id});
        Plan(m_context).countUsage("reads");
    }
    return Reply::json(itemDetailJson(m_context, id));
}

Reply ItemRoutes::setState(const QString &id, const Request &request) const
{
    // The body is checked before the item, so a bad state for an unknown id answers 400, not 404.
    // Any of the three states may follow any other.
    const QString state = BodyReader(request.body).text(QStringLiteral("state"));
    if (state != QLatin1String("active") && state != QLatin1String("archived")
        && state != QLatin1String("trashed"))
        throw RequestError(400, QStringLiteral("\"state\" must be active, archived or trashed."));
    requireItem(id);
    m_context.store.run(QStringLiteral("UPDATE items SET state = ? WHERE id = ?"), {state, id});
    return Reply::empty();
}

Reply ItemRoutes::markRead(const QString &id, const Request &request) const
{
    const bool read = BodyReader(request.body).flag(QStringLiteral("read"));
    requireItem(id);
    // read_at doubles as flag and time: unread is NULL, and marking a read item again moves its
    // time to now.
    m_context.store.run(QStringLiteral("UPDATE items SET read_at = ? WHERE id = ?"),
                        {read ? QVariant(m_context.nowText()) : QVariant(), id});
    return Reply::empty();
}

Reply ItemRoutes::addNote(const QString &id, const Request &request) const
{
    const BodyReader body(request.body);
    const QString text = body.filledText(QStringLiteral("body"), maxNoteLength);
    const std::optional<QString> client = body.optionalText(QStringLiteral("client"));
    const std::optional<QString> surface = body.optionalText(QStringLiteral("surface"));
    requireItem(id);
    const QString noteId = newID(QStringLiteral("nte_"));
    // The values go in by position, as they do for the note in save(), so a change to the notes
    // table's columns must be carried to both places.
    m_context.store.run(
        QStringLiteral("INSERT INTO notes VALUES (?, ?, ?, ?, ?, ?)"),
        {noteId, id, text, m_context.nowText(), nullable(client), nullable(surface)});
    return Reply::json(QJsonObject {{QStringLiteral("id"), noteId}}, 201);
}

Reply ItemRoutes::editNote(const QString &id, const QString &noteId, const Request &request) const
{
    const QString text = BodyReader(request.body).filledText(QStringLiteral("body"), maxNoteLength);
    // Matching both ids keeps a note from being edited through another item's address. It also
    // replaces requireItem(): an unknown item, an unknown note and a mismatched pair all affect
    // zero rows and answer 404. The note's created_at is left alone.
    QSqlQuery update = m_context.store.run(
        QStringLiteral("UPDATE notes SET body = ? WHERE id = ? AND item_id = ?"),
        {text, noteId, id});
    if (update.numRowsAffected() == 0)
        throw RequestError(404, QStringLiteral("No such note."));
    return Reply::empty();
}

Reply ItemRoutes::deleteNote(const QString &id, const QString &noteId) const
{
    QSqlQuery removal = m_context.store.run(
        QStringLiteral("DELETE FROM notes WHERE id = ? AND item_id = ?"), {noteId, id});
    // Deleting the same note twice gives 404 the second time.
    if (removal.numRowsAffected() == 0)
        throw RequestError(404, QStringLiteral("No such note."));
    return Reply::empty();
}

Reply ItemRoutes::reread(const QString &id) const
{
    requireItem(id);
    const Plan plan(m_context);
    // Comes after requireItem() so an unknown id costs nothing, and before the update so a refused
    // request leaves the item as it was.
    if (!plan.spendOne())
        throw RequestError(402, QStringLiteral("no_links"));
    plan.countUsage("rereads");
    // Only flags the item; settleReadings() clears the flag once ready_at has passed, without
    // charging again or calling readItem().
    m_context.store.run(
        QStringLiteral("UPDATE items SET refreshing = 1, ready_at = ? WHERE id = ?"),
        {readyAt(), id});
    return Reply::empty();
}

Reply ItemRoutes::save(const Session &session, const Request &request) const
{
    const BodyReader body(request.body);
    const std::optional<QString> url = filled(body.optionalText(QStringLiteral("url")));
    const std::optional<QString> text = filled(body.optionalText(QStringLiteral("text")));
    const std::optional<QString> note = filled(body.optionalText(QStringLiteral("note")));
    const std::optional<QString> title = filled(body.optionalText(QStringLiteral("title")));
    const std::optional<QString> description
        = filled(body.optionalText(QStringLiteral("description")));
    const std::optional<QString> selected
        = filled(body.optionalText(QStringLiteral("selected_text")));
    const std::optional<QString> surface = body.optionalText(QStringLiteral("surface"));
    const std::optional<QString> source = body.optionalText(QStringLiteral("source"));
    // Both results are dropped, so neither field reaches the store.
    body.optionalText(QStringLiteral("context"));
    body.optionalText(QStringLiteral("client_version"));
    if (body.has(QStringLiteral("meta")) && !body.object().value(u"meta").isObject())
        throw RequestError(400, QStringLiteral("\"meta\" must be an object."));
    const auto [client, clientName] = saveClientOf(body);
    // Because of filled(), a blank url or text counts as missing. A title, note or selected text
    // alone is not enough for a save.
    if (!url && !text)
        throw RequestError(400, QStringLiteral("Paste a link or type some text"));

    // When a url is given it must be a web address, even if text came along; a bad one refuses the
    // whole save.
    const std::optional<QString> address
        = url ? std::optional(canonicalAddress(*url)) : std::nullopt;
    // The address decides whether this is a repeat, and text is compared, exactly, only when there
    // is no address. Dereferencing text is sound there because the check above demands one of the
    // two.
    const QVariant existing = address
        ? m_context.store.value(QStringLiteral("SELECT id FROM items WHERE canonical_url = ?"),
                                {*address})
        : m_context.store.value(QStringLiteral("SELECT id FROM items WHERE saved_text = ?"),
                                {*text});

    const Plan plan(m_context);
    const std::optional<qint64> limit = plan.storeLimit();
    // Only a new item can hit the limit; saving a known one again still works in a full store.
    // With a limit of 50, the 50th item is accepted and the 51st refused. No limit value means no
    // check.
    if (!existing.isValid() && limit && plan.itemCount() >= *limit)
        throw RequestError(402, QStringLiteral("free_limit"));

    // Taken once, so the item, its received save and its note carry the same time.
    const QString now = m_context.nowText();
    const QString itemId = existing.isValid() ? existing.toString() : newID(QStringLiteral("itm_"));
    const QString deviceName
        = m_context.store
              .value(QStringLiteral("SELECT name FROM devices WHERE id = ?"), {session.deviceId})
              .toString();
    // The item, the received save and the note belong together; written separately, a failure
    // midway could leave an item with no record of where it came from.
    m_context.store.transaction([&] {
        // A repeat raises the count and date only. Its new title, description and text are not
        // stored, an archived item stays archived, and no reading is scheduled.
        if (existing.isValid()) {
            m_context.store.run(QStringLiteral("UPDATE items SET save_count = save_count + 1,"
                                               " last_saved_at = ? WHERE id = ?"),
                                {now, itemId});
        } else {
            // Status 'saved' with a ready_at is what settleReadings() looks for. raw_url keeps the
            // address as sent beside the canonical one, and the selected text is used only when no
            // text was given.
            m_context.store.run(
                QStringLiteral(
                    "INSERT INTO items (id, kind, canonical_url, raw_url, state,"
                    " content_rating, status, first_saved_at, last_saved_at, ready_at,"
                    " saved_text, saved_title, saved_description)"
                    " VALUES (?, ?, ?, ?, 'active', 'general', 'saved', ?, ?, ?, ?, ?, ?)"),
                {itemId, address ? QStringLiteral("link") : QStringLiteral("text"),
                 nullable(address), nullable(url), now, now, readyAt(),
                 nullable(text ? text : selected), nullable(title), nullable(description)});
        }
        // Written for new and repeated saves alike, so an item's history has one row per save. The
        // device is stored by name, as it is called now, not by its id.
        m_context.store.run(
            QStringLiteral(
                "INSERT INTO received_saves VALUES (?, ?, ?, ?, ?, ?, ?, NULL, NULL, ?)"),
            {newID(QStringLiteral("rcv_")), itemId, nullable(source),
             deviceName.isEmpty() ? QVariant() : deviceName, client, clientName, nullable(surface),
             now});
        if (note)
            m_context.store.run(
                QStringLiteral("INSERT INTO notes VALUES (?, ?, ?, ?, ?, ?)"),
                {newID(QStringLiteral("nte_")), itemId, *note, now, client, nullable(surface)});
    });
    return Reply::json(QJsonObject {{QStringLiteral("item_id"), itemId},
                                    {QStringLiteral("new"), !existing.isValid()}},
                       existing.isValid() ? 200 : 201);
}

void ItemRoutes::settleReadings() const
{
    const QString now = m_context.nowText();
    // Rereads were paid for in reread(), so they are just closed here, before first readings are
    // looked up.
    m_context.store.run(QStringLiteral("UPDATE items SET refreshing = 0, ready_at = NULL"
                                       " WHERE refreshing = 1 AND ready_at <= ?"),
                        {now});
    QSqlQuery due = m_context.store.run(QStringLiteral("SELECT id FROM items WHERE status = 'saved'"
                                                       " AND held = 0 AND ready_at <= ?"),
                                        {now});
    // The ids are gathered first because the loop below updates the same rows and columns that the
    // query selects on.
    QStringList ids;
    while (due.next())
        ids.append(due.value(0).toString());
    const Plan plan(m_context);
    for (const QString &id : ids) {
        // Without a dreb the save waits until someone buys more and asks for it.
        if (!plan.spendOne()) {
            // The held flag keeps later calls from picking the item again, while its status stays
            // 'saved'. With two readings left and three items due, two are read and one is held.
            m_context.store.run(QStringLiteral("UPDATE items SET held = 1 WHERE id = ?"), {id});
            continue;
        }
        readItem(id);
    }
}

void ItemRoutes::readItem(const QString &id) const
{
    QSqlQuery saved = m_context.store.run(
        QStringLiteral("SELECT canonical_url, saved_text, saved_title, saved_description FROM items"
                       " WHERE id = ?"),
        {id});
    if (!saved.next())
        return;
    // NULL columns become empty strings here, so isEmpty() covers both cases below.
    const QString address = saved.value(0).toString();
    const QString text = saved.value(1).toString();
    QString title = saved.value(2).toString();
    QString gist = saved.value(3).toString();
    // Left unset for a text item, these are bound as NULL, so it gets no site, kind_id or
    // page_type.
    QVariant siteKey, kindId, pageType;
    if (!address.isEmpty()) {
        const QUrl url(address);
        // A title or description sent with the save takes precedence; the address and text only
        // fill the gaps.
        if (title.isEmpty())
            title = titleFromAddress(url);
        if (gist.isEmpty())
            gist = text.isEmpty() ? QStringLiteral("A page from %1.").arg(siteKeyOf(url))
                                  : firstLine(text, gistLength);
        siteKey = siteKeyOf(url);
        const auto [kind, type] = kindOf(url);
        kindId = kind;
        pageType = type;
    } else {
        // Title and gist come from the same line with different limits: a line of 100 characters
        // is cut to 80 for the title but kept whole as the gist.
        if (title.isEmpty())
            title = firstLine(text, 80);
        if (gist.isEmpty())
            gist = firstLine(text, gistLength);
    }
    // Changing the status and clearing ready_at takes the item out of settleReadings()' selection,
    // so it is not charged twice. The coalesce keeps a description already present and otherwise
    // takes the saved one. Summary and gist receive the same text.
    m_context.store.run(
        QStringLiteral("UPDATE items SET status = 'enriched', title = ?, gist = ?, summary = ?,"
                       " description = coalesce(description, saved_description), site_key = ?,"
                       " kind_id = ?, page_type = ?, lang = 'en', key_points_json = '[]',"
                       " recall_phrases_json = '[]', ready_at = NULL WHERE id = ?"),
        {title, gist, gist, siteKey, kindId, pageType, id});
}

} // namespace sample
