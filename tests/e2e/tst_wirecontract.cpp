// The wire contract between the kit's client and the sample service: every endpoint's answer
// decodes with the kit's own decoders, refusals arrive as APIError with the service's message,
// and what one call changes shows in the answers of later ones.

#include "awaittask.h"
#include "endtoendfixture.h"

#include "client/apiclient.h"
#include "core/mavixconfig.h"
#include "insights/insightsmath.h"
#include "records/viewid.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>

using namespace mavix;
using namespace mavix::test;

namespace {

// The slots share one signed-in client and one service whose data they change, and they run in the
// order declared, so each finds what the earlier ones left. Most calls go through the client and
// block in await(), with refusalOf() turning a thrown APIError into a value to check. sendRaw()
// goes around the client for malformed requests and for the checkout pages. The order matters most
// near the end: the drebs are used up, then a checkout brings new ones, then the held links are
// read, and signing out comes last.
const QString email = QStringLiteral("sam@example.com");

// One raw HTTP exchange, for what the client would never send.
struct RawAnswer
{
    // Stays 0 when no connection was made or the answer holds no number there, which matches no
    // status a test expects.
    int status = 0;
    QByteArray body;
    // A body that is not a JSON object gives an empty object, so looking up a key in it finds
    // nothing and does not fail.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// Written on a plain socket, so the target reaches the service byte for byte.
RawAnswer sendRaw(const QUrl &base, const QByteArray &method, const QByteArray &target,
                  const QByteArray &body = {}, const std::optional<QString> &token = {})
{
    QTcpSocket socket;
    // Only the port is taken from the base address; the path to ask for comes whole from the
    // target.
    socket.connectToHost(QHostAddress::LocalHost, quint16(base.port()));
    if (!socket.waitForConnected(5000))
        return {};
    // "Connection: close" is what lets the reading below end, since it reads until the service
    // hangs up. The length is sent even when it is 0.
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        + "Connection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Without a token the request carries no session at all, as a browser opening the checkout
    // page would.
    if (token)
        request += "Cookie: mavix_session=" + token->toUtf8() + "\r\n";
    socket.write(request + "\r\n" + body);
    // Each pass lets more of the answer gather in the socket's buffer. The loop ends when the
    // service closes the connection or sends nothing for ten seconds.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000)) { }
    const QByteArray answer = socket.readAll();
    const qsizetype headEnd = answer.indexOf("\r\n\r\n");
    // In "HTTP/1.1 404 Not Found" the first nine characters are the version and a space, so the
    // three from index 9 are "404". The body starts four bytes after the head's end, past the
    // blank line; without that line it is empty.
    return {answer.mid(9, 3).toInt(), headEnd < 0 ? QByteArray() : answer.mid(headEnd + 4)};
}

// The APIError a call ends in; none when it succeeds or fails otherwise.
template<typename T>
std::optional<APIError> refusalOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const APIError &error) {
        return error;
    } catch (...) {
    }
    // Reached by a call that succeeded as well as by one that failed with another exception, so a
    // test that expects a refusal fails in both cases.
    return std::nullopt;
}

} // namespace

class TestWireContract : public QObject
{
    Q_OBJECT

private:
    EndToEndFixture m_fixture;
    std::unique_ptr<APIClient> m_client;
    // The device made by the sign-in in initTestCase(). accountAndDevices() merges it away, so
    // after that slot its id no longer names a device of the account.
    std::optional<SignInDevice> m_signIn;

    APIClient &client() { return *m_client; }
    // Reads the store at each call, so it follows what the client does to the session; the text is
    // empty when none is kept.
    QString token() const { return m_fixture.sessionStore->load().value_or(QString()); }
    // The program's client over the fixture's keyring, with its cache.
    void makeClient()
    {
        // The stores and the cache folder belong to the fixture, so a client made again carries on
        // with the same session and device and needs no new sign-in. The service's address is read
        // anew each time.
        m_client = std::make_unique<APIClient>(
            m_fixture.service.baseURL(), m_fixture.sessionStore, Cache(m_fixture.cacheRoot.path()),
            m_fixture.deviceStore, APIClientOptions {std::chrono::seconds(60), &m_fixture.gate});
    }
    Sidebar sidebar() { return await(client().sidebar()); }
    BrowseResponse page(const ViewID &view, std::optional<QString> sort = {})
    {
        // Asks from offset 0 and passes no known total, so the answer brings the total with it.
        return await(client().browse(view, std::move(sort), std::nullopt, 0, std::nullopt));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        makeClient();

        m_signIn = m_fixture.signIn(client(), email);
        QVERIFY(client().isSignedIn());
        QVERIFY(m_signIn);
        QVERIFY(m_signIn->needsName);
        QCOMPARE(m_fixture.deviceStore->load(), m_signIn->id());
        // accountAndDevices() merges into the first of these, so there has to be one.
        QVERIFY(!m_signIn->others.isEmpty());
    }

    void aCodeWorksOnceAndOnlyForItsAddress()
    {
        const QString other = QStringLiteral("robin@example.com");
        // The guest has stores of its own in memory and no cache, so signing it in and out leaves
        // the shared client's session and device alone.
        APIClient guest(m_fixture.service.baseURL(), std::make_shared<MemorySessionStore>(),
                        std::nullopt, std::make_shared<MemoryDeviceIDStore>());
        await(guest.requestCode(other));
        const std::optional<QString> code = m_fixture.service.codeFor(other);
        QVERIFY(code);

        // The wrong code must differ from the real one whatever was printed: for "000000" it is
        // "111111", for anything else "000000".
        const QString wrong = *code == QLatin1String("000000") ? QStringLiteral("111111")
                                                               : QStringLiteral("000000");
        const auto refused = refusalOf(guest.verify(other, wrong, std::nullopt, MavixClient::mac));
        QVERIFY(refused);
        QCOMPARE(refused->status(), 400);
        QCOMPARE(refused->message(), QStringLiteral("That code didn't work."));

        // The same code still has to work after the wrong try, so a refused attempt does not use
        // it up.
        await(guest.verify(other, *code, std::nullopt, MavixClient::mac));
        QVERIFY(guest.isSignedIn());
        // Ended first, so that the last check can tell whether the second use of the code signed
        // the guest in again.
        guest.endSession();
        QVERIFY(refusalOf(guest.verify(other, *code, std::nullopt, MavixClient::mac)));
        QVERIFY(!guest.isSignedIn());
    }

    void aRequestWithoutSessionSignsTheClientOut()
    {
        // This client starts with a session text in its store that the service does not know. The
        // refusal must reach the caller as an APIError and also make the client give up that
        // session.
        APIClient stranger(m_fixture.service.baseURL(),
                           std::make_shared<MemorySessionStore>(QStringLiteral("not-a-session")),
                           std::nullopt, std::make_shared<MemoryDeviceIDStore>());
        const auto refused = refusalOf(stranger.me());
        QVERIFY(refused);
        QVERIFY(refused->isSignedOut());
        QVERIFY(!stranger.isSignedIn());
    }

    void accountAndDevices()
    {
        QCOMPARE(await(client().me()).email, email);

        // The rename has to come before the merge, after which this id is gone.
        await(client().renameDevice(m_signIn->id(), QStringLiteral("Study computer")));
        QList<DeviceSummary> devices = await(client().devices());
        const auto mine = std::find_if(devices.begin(), devices.end(), [&](const DeviceSummary &d) {
            return d.id == m_signIn->id();
        });
        QVERIFY(mine != devices.end());
        QCOMPARE(mine->name, QStringLiteral("Study computer"));
        // Compared with an optional holding true, so an answer that leaves the field out fails
        // here too.
        QCOMPARE(mine->current, std::optional(true));

        const QString merged = m_signIn->others.first().id;
        // The first id is merged into the second. The client must then also store the surviving
        // id, or it would go on naming a device that the account no longer has.
        await(client().mergeDevice(m_signIn->id(), merged));
        QCOMPARE(m_fixture.deviceStore->load(), std::optional(merged));
        devices = await(client().devices());
        QVERIFY(std::none_of(devices.begin(), devices.end(),
                             [&](const DeviceSummary &d) { return d.id == m_signIn->id(); }));

        // An id the account does not have is refused with 404; the new name itself is a plain one,
        // so only the id can be the cause.
        const auto refused = refusalOf(client().renameDevice(QStringLiteral("dev_none"), "x"));
        QVERIFY(refused);
        QCOMPARE(refused->status(), 404);
    }

    void everyViewHasRows_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("state"); // every row's state; empty: any

        const Sidebar bar = sidebar();
        // The rows below take the first entry of these lists, which is only allowed when they are
        // not empty, so these checks must stay ahead of them.
        QVERIFY(!bar.lists.isEmpty() && !bar.topics.isEmpty() && !bar.sites.isEmpty());
        QVERIFY(bar.imports.size() == 2 && !bar.kinds.isEmpty());
        const QList<Folder> folders = await(client().folders());
        QVERIFY(!folders.isEmpty() && !folders.first().children.isEmpty());

        // The columns hold the view's raw text, which the test turns back into a ViewID with
        // fromRaw(), so each row also takes the id through both conversions.
        QTest::newRow("everything") << ViewID::everything().raw() << "active";
        QTest::newRow("recent") << ViewID::recent().raw() << "active";
        QTest::newRow("viewed") << ViewID::viewed().raw() << "active";
        QTest::newRow("archived") << ViewID::archived().raw() << "archived";
        QTest::newRow("hidden") << ViewID::hidden().raw() << "";
        QTest::newRow("trash") << ViewID::trash().raw() << "trashed";
        QTest::newRow("list") << ViewID::list(bar.lists.first().id).raw() << "active";
        QTest::newRow("topic") << ViewID::topic(bar.topics.first().id).raw() << "active";
        // Uses the first topic's first child, so the library must keep a sub-topic there.
        QTest::newRow("sub-topic")
            << ViewID::topic(bar.topics.first().children.first().id).raw() << "active";
        QTest::newRow("folder") << ViewID::folder(folders.first().id).raw() << "active";
        QTest::newRow("kind") << ViewID::kind(bar.kinds.first().id).raw() << "active";
        QTest::newRow("site") << ViewID::site(bar.sites.first().siteKey).raw() << "active";
        QTest::newRow("import") << ViewID::imported(bar.imports.first().id).raw() << "active";
        // A folder of an import is named by the import's id together with its path. This one lies
        // a level down, so a nested path is covered.
        QTest::newRow("import folder")
            << ViewID::importFolder(bar.imports.first().id,
                                    bar.imports.first().folders.first().children.first().path)
                   .raw()
            << "active";
    }

    void everyViewHasRows()
    {
        QFETCH(QString, view);
        QFETCH(QString, state);
        const BrowseResponse first = page(*ViewID::fromRaw(view));
        QVERIFY(!first.items.isEmpty());
        // The total counts the whole view while items holds one page, so it may be larger but not
        // smaller.
        QVERIFY(first.total && *first.total >= first.items.size());
        for (const BrowseRow &row : first.items) {
            // A row with an empty state, as "hidden" has, skips this check and is judged by its
            // rating alone.
            if (!state.isEmpty())
                QCOMPARE(row.state, state);
            // The trash holds items of every rating.
            if (view == QLatin1String("hidden"))
                QCOMPARE(row.contentRating, QStringLiteral("adult"));
            else if (view != QLatin1String("trash"))
                QVERIFY(row.contentRating != QLatin1String("adult"));
        }
    }

    void pagesAndSorts()
    {
        const BrowseResponse first = page(ViewID::everything());
        QCOMPARE(first.offset, 0);
        // The first page must be full. Were the library smaller than one page, the second page
        // asked for below would have no first item to compare.
        QVERIFY(first.limit > 0 && first.items.size() == first.limit);
        // Starts where the first page ended, with a limit of 50 at offset 50, and hands back the
        // total already received.
        const BrowseResponse second = await(client().browse(
            ViewID::everything(), std::nullopt, std::nullopt, first.limit, first.total));
        QCOMPARE(second.offset, first.limit);
        QVERIFY(!second.total); // the caller knew it already
        QVERIFY(second.items.first().id != first.items.first().id);

        // Titles are compared in lower case, so "apple" may stand before "Banana". Equal titles
        // are allowed next to each other.
        const BrowseResponse byTitle = page(ViewID::everything(), QStringLiteral("title"));
        for (qsizetype i = 1; i < byTitle.items.size(); ++i)
            QVERIFY(byTitle.items[i - 1].displayTitle().toLower()
                    <= byTitle.items[i].displayTitle().toLower());

        // The filter must narrow the total too, not just the rows of this page, so the two totals
        // are compared.
        const BrowseResponse filtered = await(client().browse(
            ViewID::everything(), std::nullopt, QStringLiteral("sourdough"), 0, std::nullopt));
        QVERIFY(!filtered.items.isEmpty() && *filtered.total < *first.total);

        // "newest" is no sort the service takes; it must answer 400 and not fall back to some
        // default order.
        const auto refused = refusalOf(client().browse(
            ViewID::everything(), QStringLiteral("newest"), std::nullopt, 0, std::nullopt));
        QVERIFY(refused);
        QCOMPARE(refused->status(), 400);
    }

    void searchSuggestAndPicks()
    {
        // With true as the second argument the search is by keyword, and each result has to be a
        // full match.
        const SearchResponse keyword
            = await(client().search("sourdough starters", true, std::nullopt));
        QCOMPARE(keyword.mode, QStringLiteral("keyword"));
        QVERIFY(!keyword.results.isEmpty() && !keyword.noMatch);
        for (const SearchResult &result : keyword.results)
            QCOMPARE(result.tier, SearchTier::match);

        // One word fits and the other fits nothing, so the best result is only partial while both
        // words are reported back. The nonsense word alone must give noMatch.
        const SearchResponse full = await(client().search("sourdough qqqq", false, std::nullopt));
        QVERIFY(!full.results.isEmpty());
        QCOMPARE(full.results.first().tier, SearchTier::partial);
        QCOMPARE(full.words.size(), 2);
        QVERIFY(await(client().search("qqqq", false, std::nullopt)).noMatch);

        // The result a person marks as meant comes first for the same words next time.
        const SearchResponse before = await(client().search("japan", false, std::nullopt));
        // At least two results are needed: with a single one the last is already the first, and
        // the pick below would prove nothing.
        QVERIFY(before.results.size() > 1);
        const QString meant = before.results.last().id;
        // The pick names the search it came from by its id and repeats the words, which are the
        // same ones searched again on the next line.
        await(client().activity("pick", meant, before.searchId, QStringLiteral("japan"), 3));
        QCOMPARE(await(client().search("japan", false, std::nullopt)).results.first().id, meant);

        const QList<Suggestion> suggestions = await(client().suggest("sourd", std::nullopt));
        QVERIFY(!suggestions.isEmpty());
        QVERIFY(
            suggestions.first().title->contains(QStringLiteral("ourdough"), Qt::CaseInsensitive));
    }

    void foldersTakeAndGiveItems()
    {
        const QList<Folder> before = await(client().folders());
        // Only the parent is added at the top level, the second folder going inside it. That is
        // why the list grows by one and not by two further down.
        const Folder parent = await(client().createFolder(QStringLiteral("Trip"), std::nullopt));
        const Folder child = await(client().createFolder(QStringLiteral("Food"), parent.id));
        QCOMPARE(child.parentId, std::optional(parent.id));
        // The item is put in the sub-folder alone, so a count of 1 on the parent can only come
        // from its child.
        const QString item = page(ViewID::everything()).items.first().id;

        await(client().addToFolder(child.id, {item}));
        QList<Folder> after = await(client().folders());
        QCOMPARE(after.size(), before.size() + 1);
        QCOMPARE(after.last().count, 1); // the parent counts what its sub-folder holds
        QCOMPARE(after.last().children.first().count, 1);
        QCOMPARE(page(ViewID::folder(child.id)).items.first().id, item);
        // The item may lie in other folders already, so only the last of its folders is compared.
        QCOMPARE(await(client().item(item, false)).folders->last().id, child.id);

        // Taking the item out must lower the parent's count as well, back to 0, although both
        // folders stay.
        await(client().removeFromFolder(child.id, {item}));
        after = await(client().folders());
        QCOMPARE(after.last().count, 0);

        // A name of nothing but spaces counts as no name and gets 400, whereas an unknown item put
        // in a real folder gets 404.
        QCOMPARE(refusalOf(client().createFolder(QStringLiteral("  "), std::nullopt))->status(),
                 400);
        QCOMPARE(refusalOf(client().addToFolder(child.id, {QStringLiteral("itm_none")}))->status(),
                 404);
    }

    void anItemsStateNotesAndReading()
    {
        // The row is a copy from before the changes below, so its readAt still tells how the item
        // stood at the start.
        const BrowseRow row = page(ViewID::everything()).items.first();
        const ItemDetail detail = await(client().item(row.id, true));
        QCOMPARE(detail.id, row.id);
        QVERIFY(!detail.tags.isEmpty() && detail.receivedSaves && !detail.receivedSaves->isEmpty());

        await(
            client().addNote(row.id, QStringLiteral("Bring this up on Friday."), SaveSurface::app));
        // Fetched while the new note is in place: it gives the note's id for the edit and the
        // deletion, and the number of notes that must be one lower afterwards.
        ItemDetail noted = await(client().item(row.id, false));
        QCOMPARE(noted.notes.last().body, QStringLiteral("Bring this up on Friday."));
        await(client().editNote(row.id, noted.notes.last().id, QStringLiteral("Monday instead.")));
        QCOMPARE(await(client().item(row.id, false)).notes.last().body,
                 QStringLiteral("Monday instead."));
        await(client().deleteNote(row.id, noted.notes.last().id));
        QCOMPARE(await(client().item(row.id, false)).notes.size(), noted.notes.size() - 1);

        // Set to the opposite of what the row had, so the check means something whether the item
        // began read or unread.
        await(client().markRead(row.id, !row.readAt.has_value()));
        QCOMPARE(await(client().item(row.id, false)).readAt.has_value(), !row.readAt.has_value());
        await(client().setState(row.id, QStringLiteral("archived")));
        const BrowseResponse archive = page(ViewID::archived(), QStringLiteral("last_saved"));
        QVERIFY(std::any_of(archive.items.begin(), archive.items.end(),
                            [&](const BrowseRow &r) { return r.id == row.id; }));
        // Put back, because later slots pick their items from the same library.
        await(client().setState(row.id, QStringLiteral("active")));

        // The balance is read just before spending, so the check does not depend on how many drebs
        // there were: 40 must become 39.
        const qint64 left = await(client().billingSummary()).balance.linksLeft;
        await(client().reread(row.id));
        QCOMPARE(await(client().billingSummary()).balance.linksLeft, left - 1); // a dreb spent

        // The three refusals differ in cause: a state that does not exist on a real item gives
        // 400, an unknown item 404, and an unknown note on a real item 404.
        QCOMPARE(refusalOf(client().setState(row.id, QStringLiteral("lost")))->status(), 400);
        QCOMPARE(refusalOf(client().item(QStringLiteral("itm_none"), true))->status(), 404);
        QCOMPARE(refusalOf(client().deleteNote(row.id, QStringLiteral("nte_none")))->status(), 404);
    }

    void aSaveIsReadFromWhatItHolds()
    {
        // Both derived values below come from this address. The last part of the path,
        // "night-trains_north", loses its hyphen and underscore to spaces and gains a capital,
        // giving "Night trains north"; the host is lowered to "slowrails.example".
        const QString address
            = QStringLiteral("https://Slowrails.example/notes/night-trains_north");
        const SaveResult saved
            = await(client().save(address, std::nullopt, QStringLiteral("For May"),
                                  QStringLiteral("app"), SaveSurface::menuBar));
        QVERIFY(saved.isNew);
        QCOMPARE(page(ViewID::recent()).items.first().id, saved.itemId);

        const ItemDetail read = await(client().item(saved.itemId, false));
        // Read straight after the save with no waiting, so the item must already be enriched by
        // then. This needs a dreb to be left; runningOutOfDrebs() covers the other case.
        QCOMPARE(read.status, QStringLiteral("enriched"));
        QCOMPARE(read.title, std::optional(QStringLiteral("Night trains north")));
        QCOMPARE(read.siteKey, std::optional(QStringLiteral("slowrails.example")));
        QCOMPARE(read.notes.first().body, QStringLiteral("For May"));
        QCOMPARE(read.receivedSaves->first().surface, std::optional(QStringLiteral("menu-bar")));

        // The same address must lead back to the same item and only raise its count, here from 1
        // to 2.
        const SaveResult again = await(client().save(address, std::nullopt, std::nullopt,
                                                     QStringLiteral("app"), SaveSurface::app));
        QVERIFY(!again.isNew);
        QCOMPARE(again.itemId, saved.itemId);
        QCOMPARE(await(client().item(saved.itemId, false)).saveCount, 2);

        // Saved text has no address to take a title from, so its first line serves: everything
        // before the line break.
        const SaveResult text
            = await(client().save(std::nullopt, QStringLiteral("Buy rye flour\nand caraway"),
                                  std::nullopt, QStringLiteral("app"), SaveSurface::app));
        QCOMPARE(await(client().item(text.itemId, false)).title,
                 std::optional(QStringLiteral("Buy rye flour")));

        // A save with neither link nor text is refused with a message, and so is a link whose
        // scheme is ftp.
        const auto empty = refusalOf(client().save(std::nullopt, std::nullopt, std::nullopt,
                                                   QStringLiteral("app"), SaveSurface::app));
        QVERIFY(empty);
        QCOMPARE(empty->message(), QStringLiteral("Paste a link or type some text"));
        QCOMPARE(refusalOf(client().save(QStringLiteral("ftp://files.example/a"), std::nullopt,
                                         std::nullopt, QStringLiteral("app"), SaveSurface::app))
                     ->status(),
                 400);
    }

    void insightsDecodeCleanly()
    {
        // Month and day without the year, so 4 July is "0704". The answer has to repeat it in
        // today->mmdd.
        const QString day = QDate::currentDate().toString(QStringLiteral("MMdd"));
        const InsightsResponse insights
            = await(client().insights(day, QStringLiteral("Europe/Lisbon")));
        // Checked apart from the sections being there, so that trouble noted while decoding fails
        // the test even when all the sections arrive.
        QCOMPARE(insights.decodeIssues, 0);
        QVERIFY(insights.main && insights.today && insights.live && insights.refresh);
        QVERIFY(insights.main->totals.items > 250);
        QCOMPARE(insights.main->grid.size(), 7);
        QCOMPARE(insights.main->grid.first().size(), 24);
        QVERIFY(!insights.main->entityTabs().isEmpty() && insights.main->firstEver);
        QCOMPARE(insights.today->mmdd, day);

        const QString year = insights.main->years.first().y;
        const std::optional<YearInsights> ofYear = await(client().insightsYear(year));
        QVERIFY(ofYear);
        QCOMPARE(ofYear->decodeIssues, 0);
        QCOMPARE(ofYear->y, year);
        QCOMPARE(ofYear->months.size(), 12);
        // The year's page and its summary in the main answer are counted separately on the wire
        // and must agree.
        QCOMPARE(ofYear->n, insights.main->years.first().n);
        // A year with nothing in it ends in an empty optional, not in an APIError.
        QVERIFY(!await(client().insightsYear(QStringLiteral("1999"))));

        // Four digits, but month 13 and day 32 make no date, so the service must refuse it with
        // 400.
        QCOMPARE(
            refusalOf(client().insights(QStringLiteral("1332"), QStringLiteral("UTC")))->status(),
            400);
    }

    void insightsPutKindsInTheirSlots_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("the library's kinds") << QStringLiteral("main");
        QTest::newRow("the years' summaries") << QStringLiteral("summaries");
        QTest::newRow("the year pages") << QStringLiteral("years");
    }

    // The seeded library's articles, videos and code reach their named slots of the kind charts;
    // its podcasts and recipes, which have none, are "other".
    void insightsPutKindsInTheirSlots()
    {
        QFETCH(QString, source);

        const InsightsResponse insights
            = await(client().insights(QStringLiteral("0101"), QStringLiteral("UTC")));
        QVERIFY(insights.main);
        // Counts are summed by name, since the same kind turns up in several years: 10 articles in
        // one and 12 in another make 22.
        QMap<QString, qint64> counted;
        if (source == QLatin1String("main")) {
            for (const NameCount &kind : insights.main->kinds)
                counted[kind.name] += kind.n;
        }
        // For the source "main" this loop adds nothing; the other two sources sum over the same
        // years but from different answers.
        for (const InsightsMain::YearSummary &year : insights.main->years) {
            if (source == QLatin1String("summaries")) {
                // The summaries keep their kinds as a map from name to number, while the year
                // pages fetched below list them as NameCount entries.
                for (auto kind = year.kinds.begin(); kind != year.kinds.end(); ++kind)
                    counted[kind.key()] += kind.value();
            } else if (source == QLatin1String("years")) {
                const std::optional<YearInsights> page = await(client().insightsYear(year.y));
                QVERIFY(page);
                for (const NameCount &kind : page->kinds)
                    counted[kind.name] += kind.n;
            }
        }

        QList<InsightsMath::KindCount> kinds;
        for (auto kind = counted.begin(); kind != counted.end(); ++kind)
            kinds.append({kind.key(), kind.value()});
        // value() gives 0 for a slot that is missing, so a name that foldKinds() did not produce
        // fails the checks below just as an empty one does.
        QMap<QString, qint64> inSlots;
        for (const InsightsMath::KindCount &slot : InsightsMath::foldKinds(kinds))
            inSlots.insert(slot.kind, slot.n);
        for (const char *named : {"articles", "videos", "code"})
            QVERIFY2(inSlots.value(QString::fromLatin1(named)) > 0, named);
        QVERIFY(inSlots.value(QStringLiteral("articles")) > inSlots.value(QStringLiteral("other")));
        // At least, not exactly, since other kinds without a slot may be counted there too: with 5
        // podcasts and 7 recipes "other" must hold 12 or more.
        QVERIFY(inSlots.value(QStringLiteral("other")) >= counted.value(QStringLiteral("podcasts"))
                    + counted.value(QStringLiteral("recipes")));
        // Without any podcasts the comparison above could hold without showing that they were
        // folded.
        QVERIFY(counted.value(QStringLiteral("podcasts")) > 0);
    }

    void runningOutOfDrebs()
    {
        const qint64 left = await(client().billingSummary()).balance.linksLeft;
        // There must be something to spend, and the upper bound keeps the loop below short, as it
        // makes one request for each dreb.
        QVERIFY(left > 0 && left < 100);
        const QString id = page(ViewID::everything()).items.first().id;
        // Reading the same item again costs a dreb each time, so one item is enough to bring the
        // balance to exactly 0.
        for (qint64 i = 0; i < left; ++i)
            await(client().reread(id));
        QCOMPARE(await(client().billingSummary()).balance.linksLeft, 0);
        QCOMPARE(refusalOf(client().reread(id))->message(), QStringLiteral("no_links"));
        // Unlike reread(), which is refused with "no_links", this call succeeds and returns a
        // sentence meant for the user.
        QCOMPARE(await(client().drebAll(3)),
                 QStringLiteral("You're out of drebs, so the librarian can't do this yet. Add a "
                                "Dreb Pack or Dreb Yearly on the Plan page."));

        // A save that finds no dreb waits to be read.
        const qint64 held = await(client().billingSummary()).balance.heldCount;
        const SaveResult saved
            = await(client().save(QStringLiteral("https://orbitdaily.example/rings"), std::nullopt,
                                  std::nullopt, QStringLiteral("app"), SaveSurface::app));
        // With drebs left the same kind of save is "enriched" at once; here it stays "saved" and
        // is counted as held. It also gives readingEverythingOnlyOnceAtATime() a link to find.
        QCOMPARE(await(client().item(saved.itemId, false)).status, QStringLiteral("saved"));
        QCOMPARE(await(client().billingSummary()).balance.heldCount, held + 1);
    }

    void aCheckoutShowsInThePlan()
    {
        const BillingSummary before = await(client().billingSummary());
        // The account must not have paid yet, so nothing may buy a pack or a year before this
        // slot.
        QVERIFY(!before.balance.paid);
        QCOMPARE(before.balance.storeLimit, std::optional<qint64>(1000));
        QVERIFY(await(client().billingHistory()).isEmpty());
        QVERIFY(!await(client().billingUsage()).days.isEmpty());
        // There is no portal before the first payment; the same call must return an address once
        // the pack is bought.
        QCOMPARE(refusalOf(client().billingPortal("mac"))->message(),
                 QStringLiteral("no_customer"));

        // The checkout lies on the service itself, so its path can be fetched with sendRaw() from
        // the same base address.
        const QUrl checkout = await(client().billingCheckout("pack", "mac"));
        QCOMPARE(checkout.host(), QStringLiteral("127.0.0.1"));
        // No token is passed, so the page has to open without the app's session.
        const RawAnswer pageAnswer
            = sendRaw(m_fixture.service.baseURL(), "GET", checkout.path().toUtf8());
        QCOMPARE(pageAnswer.status, 200);
        QVERIFY(pageAnswer.body.contains("Pay $5"));
        // What the page's button does: the payment, then back to the app.
        const RawAnswer paid
            = sendRaw(m_fixture.service.baseURL(), "POST", checkout.path().toUtf8() + "/complete");
        QCOMPARE(paid.status, 200);
        QVERIFY(paid.body.contains("mavix://plan?checkout=done"));
        sendRaw(m_fixture.service.baseURL(), "POST",
                checkout.path().toUtf8() + "/complete"); // twice: paid once

        const BillingSummary after = await(client().billingSummary());
        QVERIFY(after.balance.paid);
        // This shows that the repeated payment was not counted. With the balance at 0 after
        // runningOutOfDrebs() it must read 1000, where two payments would make 2000.
        QCOMPARE(after.balance.linksLeft, before.balance.linksLeft + 1000);
        // Paying lifts the limit of 1000 altogether, which shows as an empty optional and not as a
        // larger number.
        QVERIFY(!after.balance.storeLimit);
        QCOMPARE(after.grants.size(), before.grants.size() + 1);
        const QList<BillingPurchase> history = await(client().billingHistory());
        QCOMPARE(history.size(), 1);
        QCOMPARE(history.first().kind, QStringLiteral("pack"));
        QCOMPARE(await(client().billingPortal("mac")).host(), QStringLiteral("127.0.0.1"));

        const QUrl year = await(client().billingCheckout("year", "mac"));
        sendRaw(m_fixture.service.baseURL(), "POST", year.path().toUtf8() + "/complete");
        // A pack bought earlier does not stand in the way of the year; only a second year is
        // refused.
        QCOMPARE(refusalOf(client().billingCheckout("year", "mac"))->message(),
                 QStringLiteral("has_year"));
    }

    void readingEverythingOnlyOnceAtATime()
    {
        // Needs both earlier slots: the held link left by runningOutOfDrebs(), and the drebs
        // bought in aCheckoutShowsInThePlan(), without which the answer would be that there are
        // none.
        QVERIFY(await(client().billingSummary()).balance.heldCount > 0);
        QCOMPARE(await(client().drebAll(3)), QStringLiteral("Drebing 3 links\u2026"));
        // Must follow the first call directly, as it counts on that run still being under way.
        QCOMPARE(await(client().drebAll(3)), QStringLiteral("A dreb is already running"));
    }

    void malformedRequestsGetErrorAnswers_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");

        QTest::newRow("body not JSON")
            << QByteArray("POST") << QByteArray("/v1/saves") << QByteArray("{\"url\": ") << 400;
        QTest::newRow("body an array")
            << QByteArray("POST") << QByteArray("/api/folders") << QByteArray("[1, 2]") << 400;
        // Valid JSON with a number where a text belongs, so it is the decoding of the field and
        // not of the body that has to refuse it.
        QTest::newRow("wrong type") << QByteArray("PATCH") << QByteArray("/api/items/itm_0001")
                                    << QByteArray("{\"state\": 5}") << 400;
        QTest::newRow("ids not texts")
            << QByteArray("POST") << QByteArray("/api/folders/fld_gifts/items")
            << QByteArray("{\"item_ids\": [1]}") << 400;
        QTest::newRow("unknown item")
            << QByteArray("GET") << QByteArray("/api/items/itm_none") << QByteArray() << 404;
        // "%2E%2E" is ".." in percent encoding. It is sent exactly so, and the service must refuse
        // it and not step up a folder in the path.
        QTest::newRow("dot segment")
            << QByteArray("GET") << QByteArray("/api/items/%2E%2E/read") << QByteArray() << 400;
        QTest::newRow("unknown view")
            << QByteArray("GET") << QByteArray("/api/browse?view=nowhere") << QByteArray() << 400;
        QTest::newRow("negative offset")
            << QByteArray("GET") << QByteArray("/api/browse?view=everything&offset=-5")
            << QByteArray() << 400;
        QTest::newRow("bad year") << QByteArray("GET") << QByteArray("/api/insights/year/20%27x")
                                  << QByteArray() << 400;
        QTest::newRow("unknown path")
            << QByteArray("GET") << QByteArray("/api/nothing") << QByteArray() << 404;
        // The path exists and only the method is wrong, so 405 is expected and not the 404 of an
        // unknown path.
        QTest::newRow("wrong method")
            << QByteArray("DELETE") << QByteArray("/api/sidebar") << QByteArray() << 405;
        // Two MiB, or 2,097,152 bytes. The content is no JSON either, so the size has to be judged
        // first for 413 to come back and not 400.
        QTest::newRow("oversized body") << QByteArray("POST") << QByteArray("/v1/saves")
                                        << QByteArray(2 * 1024 * 1024, 'x') << 413;
    }

    void malformedRequestsGetErrorAnswers()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // Sent with the valid session, so that a missing sign-in is not what gets refused.
        const RawAnswer answer
            = sendRaw(m_fixture.service.baseURL(), method, target, body, token());
        QCOMPARE(answer.status, status);
        // Each other refusal must be a JSON object with a text under "error"; for 413 only the
        // status is checked.
        if (status != 413)
            QVERIFY(answer.json().value(u"error").isString());
        QCOMPARE(await(client().me()).email, email); // still answering
    }

    void aSaveSurvivesARestart()
    {
        const SaveResult saved
            = await(client().save(QStringLiteral("https://kerninghall.example/grids"), std::nullopt,
                                  std::nullopt, QStringLiteral("app"), SaveSurface::app));
        QVERIFY2(m_fixture.service.restart(), qPrintable(m_fixture.service.failure()));
        // The client is built anew after the restart to take up the service's present address. The
        // session comes from the fixture's store, so this also shows that the service still knows
        // it.
        makeClient();
        QCOMPARE(await(client().item(saved.itemId, false)).id, saved.itemId);
        QCOMPARE(page(ViewID::recent()).items.first().id, saved.itemId);
    }

    void signingOutEndsTheSession()
    {
        // Copied before signing out, because token() reads the store at the time of the call.
        const QString ended = token();
        await(client().signOut());
        QVERIFY(!client().isSignedIn());
        // Sends the old token by hand: 401 shows that the service ended the session, and not just
        // that the client forgot it.
        QCOMPARE(sendRaw(m_fixture.service.baseURL(), "GET", "/api/me", {}, ended).status, 401);
    }

    void cleanupTestCase()
    {
        m_client.reset();
        QVERIFY2(m_fixture.service.stop(), qPrintable(m_fixture.service.failure()));
    }
};

// Runs without a GUI application, which is enough here as the tests use no widgets.
QTEST_GUILESS_MAIN(TestWireContract)
#include "tst_wirecontract.moc"
