// Library and item endpoints at the wire, against the stand-in service.

#include "awaittask.h"
#include "clientfixture.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// The status is fixed at 200 and the body goes out as given, so a test can serve a wrong shape
// just as easily as a right one.
ScriptedResponse answer(const QByteArray &body)
{
    return ScriptedResponse::json(200, body);
}

// Reads from the same records folder as decodedFixture, so the answer served and the value
// expected of it can come from the same file.
ScriptedResponse fixtureAnswer(const QString &name)
{
    return answer(fixture(QStringLiteral("records/") + name));
}

// An answer that is no JSON: operations that return nothing must not read it.
ScriptedResponse unreadAnswer()
{
    // The status says success on purpose: with a 200, a call that fails can be blamed on an
    // attempt to parse the body.
    return ScriptedResponse::json(200, QByteArray("<html>thanks</html>"));
}

// A complete folder, so that createFolder can decode its answer. Both create rows share it because
// they are about the request; the name "Reading" is served even to the row that asks for "Later".
const QByteArray folderJSON
    = R"({"id":"F9","name":"Reading","parent_id":null,"count":0,"children":[]})";

// Records without equality compare by their JSON form.
template<typename Record>
QJsonObject decodedFixture(const QString &name)
{
    // Decodes the file directly, without the client, and encodes the record again. Comparing this
    // with the client's result shows that the trip over the wire changed nothing; it does not
    // judge which fields decode itself keeps.
    return Record::decode(parseJson(fixture(QStringLiteral("records/") + name))).toJson();
}

} // namespace

// The wire rows pin down the request a call sends. The slots after them look at what comes back:
// decoded values, the error types thrown, and what a failure does to the sign-in and the cache.
// Those later slots each build their own ClientFixture, so routes and request counts never carry
// over from one test, or one data row, to the next.
class TestAPIClientLibrary : public QObject
{
    Q_OBJECT

private slots:
    // A row holds the call, the method, the path and query in their encoded form, the JSON body
    // ({} where the row names none) and the answer to script. Calls with a result go through
    // discardResult, while those without one are returned directly, so that one function type fits
    // every row.
    void wire_data()
    {
        QTest::addColumn<WireCase>("wire");
        const auto everything = ViewID::everything();
        // The space in the id is there to be encoded: this view appears in the query as
        // list%3AL%201.
        const auto list = ViewID::list("L 1");

        QTest::newRow("sidebar") << WireCase {
            [](APIClient &c) { return discardResult(c.sidebar()); },
            "GET",
            "/api/sidebar",
            {},
            fixtureAnswer("sidebar.json")};
        QTest::newRow("folders") << WireCase {
            [](APIClient &c) { return discardResult(c.folders()); },
            "GET",
            "/api/folders",
            {},
            answer("[]")};

        // browse: view, offset, sort, q, known_total, in that order.
        QTest::newRow("browse first page ignores the known total") << WireCase {
            [=](APIClient &c) {
                // The caller passes 120 as the known total, yet the expected query ends at the
                // offset. At offset 0 the number is dropped.
                return discardResult(c.browse(everything, std::nullopt, std::nullopt, 0, 120));
            },
            "GET",
            "/api/browse?view=everything&offset=0",
            {},
            fixtureAnswer("browse-page.json")};
        // All five parameters at once, which fixes their order. The filter "a b&c" must arrive as
        // a%20b%26c: a bare & would end q early and start a parameter named c, and the space is
        // written as %20, not as a plus sign.
        QTest::newRow("browse next page with everything") << WireCase {
            [=](APIClient &c) { return discardResult(c.browse(list, "title", "a b&c", 50, 120)); },
            "GET",
            "/api/browse?view=list%3AL%201&offset=50&sort=title&q=a%20b%26c"
            "&known_total=120",
            {},
            fixtureAnswer("browse-page.json")};
        // An absent total leaves the parameter out altogether; it is not sent as 0 or as an empty
        // value.
        QTest::newRow("browse next page without a known total")
            << WireCase {[=](APIClient &c) {
                             return discardResult(c.browse(everything, std::nullopt, std::nullopt,
                                                           50, std::nullopt));
                         },
                         "GET",
                         "/api/browse?view=everything&offset=50",
                         {},
                         fixtureAnswer("browse-page.json")};
        // Empty strings count as absent for sort and q, so neither name appears. The total is
        // still sent, since the offset is 50.
        QTest::newRow("browse with empty sort and filter") << WireCase {
            [=](APIClient &c) { return discardResult(c.browse(everything, "", "", 50, 120)); },
            "GET",
            "/api/browse?view=everything&offset=50&known_total=120",
            {},
            fixtureAnswer("browse-page.json")};
        // The offset goes out as -1 and is not raised to 0, but the total of 9 is left out.
        // Together with the rows at 0 and 50 this shows that known_total belongs to requests past
        // the first page, not to every offset other than 0.
        QTest::newRow("browse with a negative offset") << WireCase {
            [=](APIClient &c) {
                return discardResult(c.browse(everything, std::nullopt, std::nullopt, -1, 9));
            },
            "GET",
            "/api/browse?view=everything&offset=-1",
            {},
            fixtureAnswer("browse-page.json")};

        // The slash in the id becomes %2F, which keeps the id one path segment; left bare, it
        // would name a deeper path. Passing true adds nothing to the query.
        QTest::newRow("item counted as a view")
            << WireCase {[](APIClient &c) { return discardResult(c.item("a/b c", true)); },
                         "GET",
                         "/api/items/a%2Fb%20c",
                         {},
                         fixtureAnswer("item-detail.json")};
        // Only false is spelled out, as view=0. This view is a flag, unlike the view parameter of
        // browse, suggest and search, which carries a ViewID.
        QTest::newRow("item not counted as a view")
            << WireCase {[](APIClient &c) { return discardResult(c.item("i1", false)); },
                         "GET",
                         "/api/items/i1?view=0",
                         {},
                         fixtureAnswer("item-detail.json")};

        // An empty text is still sent as "q=". That differs from browse, where an empty filter
        // removes the parameter.
        QTest::newRow("suggest empty text without scope")
            << WireCase {[](APIClient &c) { return discardResult(c.suggest("", std::nullopt)); },
                         "GET",
                         "/api/suggest?q=",
                         {},
                         answer(R"({"results":[]})")};
        // A folder view is written with the prefix "mine", not "folder", so F1 becomes mine:F1
        // and, encoded, mine%3AF1.
        QTest::newRow("suggest with scope") << WireCase {
            [](APIClient &c) { return discardResult(c.suggest("ca", ViewID::folder("F1"))); },
            "GET",
            "/api/suggest?q=ca&view=mine%3AF1",
            {},
            answer(R"({"results":[]})")};
        // The false flag sends no mode at all, so full text is what a request without a mode asks
        // for. As with suggest, the empty q stays.
        QTest::newRow("search full text without scope") << WireCase {
            [](APIClient &c) { return discardResult(c.search("", false, std::nullopt)); },
            "GET",
            "/api/search?q=",
            {},
            fixtureAnswer("search.json")};
        // The true flag adds mode=keyword, placed between q and the view.
        QTest::newRow("search keyword with scope") << WireCase {
            [](APIClient &c) {
                return discardResult(c.search("slow beans", true, ViewID::topic("t1")));
            },
            "GET",
            "/api/search?q=slow%20beans&mode=keyword&view=topic%3At1",
            {},
            fixtureAnswer("search.json")};

        // The three absent values leave their keys out of the body; they are not sent as null.
        // createFolder treats its absent parent the other way.
        QTest::newRow("activity with only kind and item") << WireCase {
            [](APIClient &c) {
                return c.activity("open", "i1", std::nullopt, std::nullopt, std::nullopt);
            },
            "POST", "/api/activity", QJsonObject {{"kind", "open"}, {"item_id", "i1"}},
            unreadAnswer()};
        // The rank travels as the JSON number 3, not as a string.
        QTest::newRow("activity with search, query and rank")
            << WireCase {[](APIClient &c) {
                             return c.activity("pick", "i1", QString("s1"), QString("cats"), 3);
                         },
                         "POST", "/api/activity",
                         QJsonObject {{"kind", "pick"},
                                      {"item_id", "i1"},
                                      {"search_id", "s1"},
                                      {"query", "cats"},
                                      {"rank", 3}},
                         unreadAnswer()};

        // A missing parent is sent as an explicit null, so the key parent_id is in the body for
        // top-level folders too.
        QTest::newRow("create top-level folder") << WireCase {
            [](APIClient &c) { return discardResult(c.createFolder("Reading", std::nullopt)); },
            "POST", "/api/folders",
            QJsonObject {{"name", "Reading"}, {"parent_id", QJsonValue::Null}}, answer(folderJSON)};
        QTest::newRow("create sub-folder") << WireCase {
            [](APIClient &c) { return discardResult(c.createFolder("Later", QString("F1"))); },
            "POST", "/api/folders", QJsonObject {{"name", "Later"}, {"parent_id", "F1"}},
            answer(folderJSON)};
        // The ids are given as i2, i1 and must stay in that order in the array; sorting them would
        // fail this row.
        QTest::newRow("add to folder")
            << WireCase {[](APIClient &c) {
                             return c.addToFolder("F 1", {"i2", "i1"});
                         },
                         "POST", "/api/folders/F%201/items",
                         QJsonObject {{"item_ids", QJsonArray {"i2", "i1"}}}, unreadAnswer()};
        // The path has the same form as for adding, and so has the body, so the method alone tells
        // the two operations apart.
        QTest::newRow("remove from folder is a DELETE with a body") << WireCase {
            [](APIClient &c) { return c.removeFromFolder("F1", {"i1"}); }, "DELETE",
            "/api/folders/F1/items", QJsonObject {{"item_ids", QJsonArray {"i1"}}}, unreadAnswer()};

        // The caller gives the url, note, context and surface. The source "app", the client "mac"
        // and the version string are filled in by the client. The second argument is absent and
        // adds no key, and menuBar is spelled "menu-bar" on the wire.
        QTest::newRow("save from the app") << WireCase {
            [](APIClient &c) {
                return discardResult(c.save(QString("https://example.org/a"), std::nullopt,
                                            QString("for later"), "inbox", SaveSurface::menuBar));
            },
            "POST", "/v1/saves",
            QJsonObject {{"source", "app"},
                         {"context", "inbox"},
                         {"url", "https://example.org/a"},
                         {"note", "for later"},
                         {"surface", "menu-bar"},
                         {"client", "mac"},
                         {"client_version", "1.4 (7)"}},
            answer(R"({"item_id":"i1","new":true})")};
        // Here the client adds nothing of its own: no surface, no version, and the source stays
        // "extension". The client key also has another shape, an object with a name where the
        // app's own save sends the plain string "mac".
        QTest::newRow("save a request as it is")
            << WireCase {[](APIClient &c) {
                             SaveRequest saveRequest;
                             saveRequest.text = "a quote";
                             saveRequest.context = "browser";
                             saveRequest.source = "extension";
                             saveRequest.clientName = "Some Browser";
                             return discardResult(c.save(saveRequest));
                         },
                         "POST", "/v1/saves",
                         QJsonObject {{"source", "extension"},
                                      {"context", "browser"},
                                      {"text", "a quote"},
                                      {"client", QJsonObject {{"name", "Some Browser"}}}},
                         answer(R"({"item_id":"i1","new":false})")};

        // A bare # would start the URL's fragment and cut the path off after "i", so it has to be
        // sent as %23.
        QTest::newRow("set state")
            << WireCase {[](APIClient &c) { return c.setState("i#1", "archived"); }, "PATCH",
                         "/api/items/i%231", QJsonObject {{"state", "archived"}}, unreadAnswer()};
        QTest::newRow("mark read")
            << WireCase {[](APIClient &c) { return c.markRead("i1", true); }, "POST",
                         "/api/items/i1/read", QJsonObject {{"read", true}}, unreadAnswer()};
        // Unread is the same POST to the same path with read set to false; there is no separate
        // endpoint or method for it.
        QTest::newRow("mark unread")
            << WireCase {[](APIClient &c) { return c.markRead("i1", false); }, "POST",
                         "/api/items/i1/read", QJsonObject {{"read", false}}, unreadAnswer()};
        // The surface changes with the caller while the client does not. Unlike a save, a note
        // carries no client_version.
        QTest::newRow("add note sends client mac whatever the surface") << WireCase {
            [](APIClient &c) { return c.addNote("i1", "Good one", SaveSurface::shareSheet); },
            "POST", "/api/items/i1/notes",
            QJsonObject {{"body", "Good one"}, {"client", "mac"}, {"surface", "share-sheet"}},
            unreadAnswer()};
        // Both ids are path segments and are encoded one by one: the slash inside n/1 becomes %2F
        // while the slashes between the segments stay.
        QTest::newRow("edit note") << WireCase {
            [](APIClient &c) { return c.editNote("i1", "n/1", "Better"); }, "PATCH",
            "/api/items/i1/notes/n%2F1", QJsonObject {{"body", "Better"}}, unreadAnswer()};
        // A colon is allowed inside a path segment and stays bare here, although the same
        // character is written %3A in the query values above.
        QTest::newRow("delete note")
            << WireCase {[](APIClient &c) { return c.deleteNote("i:1", "n1"); },
                         "DELETE",
                         "/api/items/i:1/notes/n1",
                         {},
                         unreadAnswer()};
        // The letter is encoded as its UTF-8 bytes, C3 and A9, giving %C3%A9. The POST has no body
        // to describe.
        QTest::newRow("reread") << WireCase {[](APIClient &c) { return c.reread("é"); },
                                             "POST",
                                             "/api/items/%C3%A9/reread",
                                             {},
                                             unreadAnswer()};
    }
    void wire()
    {
        QFETCH(WireCase, wire);
        checkWire(wire);
    }

    void answersDecodeAsTheirRecords()
    {
        ClientFixture f;
        // The routes name the path alone. The browse and search calls below add a query and are
        // still answered by them.
        f.service.route("GET", "/api/sidebar", fixtureAnswer("sidebar.json"));
        f.service.route("GET", "/api/browse", fixtureAnswer("browse-page.json"));
        f.service.route("GET", "/api/items/itm_01", fixtureAnswer("item-detail.json"));
        f.service.route("GET", "/api/search", fixtureAnswer("search.json"));

        const Sidebar sidebar = await(f.client.sidebar());
        QCOMPARE(sidebar.toJson(), decodedFixture<Sidebar>("sidebar.json"));
        // The comparison above would also hold for two equally empty records. The checks on sizes
        // and ids in this test make sure the fixtures really have content.
        QCOMPARE(sidebar.lists.size(), 1);

        const BrowseResponse page
            = await(f.client.browse(ViewID::everything(), std::nullopt, std::nullopt, 0, {}));
        QCOMPARE(page.toJson(), decodedFixture<BrowseResponse>("browse-page.json"));
        QVERIFY(!page.items.isEmpty());

        const ItemDetail detail = await(f.client.item("itm_01", true));
        QCOMPARE(detail.toJson(), decodedFixture<ItemDetail>("item-detail.json"));
        QCOMPARE(detail.id, "itm_01");

        const SearchResponse found = await(f.client.search("beans", false, std::nullopt));
        QCOMPARE(found.toJson(), decodedFixture<SearchResponse>("search.json"));
        QCOMPARE(found.results.size(), 2);
    }

    void suggestReturnsTheResults()
    {
        ClientFixture f;
        f.service.route("GET", "/api/suggest",
                        answer(R"({"results":[{"id":"i1","title":"Beans","site_key":"a.org"},)"
                               R"({"id":"i2"}]})"));
        // The client unwraps the "results" key and returns the bare list. The second result has
        // nothing but an id, which must be enough, as title and siteKey are optional; site_key in
        // the JSON arrives as siteKey.
        const QList<Suggestion> suggestions = await(f.client.suggest("be", std::nullopt));
        QCOMPARE(suggestions.size(), 2);
        QCOMPARE(suggestions[0].title, std::optional<QString>("Beans"));
        QCOMPARE(suggestions[0].siteKey, std::optional<QString>("a.org"));
        QCOMPARE(suggestions[1].id, "i2");
    }

    // Three valid JSON texts of the wrong shape. The last one shows that a single bad result fails
    // the whole call; it is not skipped to save the others.
    void suggestWithoutResultsFails_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no results") << QByteArray("{}");
        QTest::newRow("a bare list") << QByteArray(R"([{"id":"i1"}])");
        QTest::newRow("a result without id") << QByteArray(R"({"results":[{"title":"x"}]})");
    }
    void suggestWithoutResultsFails()
    {
        QFETCH(QByteArray, body);
        ClientFixture f;
        f.service.route("GET", "/api/suggest", answer(body));
        // waitForOutcome keeps the failure as a value to ask about, whereas await throws it, as
        // failuresReachTheCaller shows.
        QVERIFY(waitForOutcome(f.client.suggest("x", std::nullopt)).failedWith<DecodingError>());
    }

    void folders_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("ids"); // top-level folders, in order
        QTest::addColumn<bool>("decodes");
        QTest::newRow("empty list") << QByteArray("[]") << QStringList {} << true;
        // F2 is a child of F1, so the ids expected at the top level are F1 and F3 only. The two
        // top-level folders have no parent_id key, so the key may be absent as well as null.
        QTest::newRow("tree") << QByteArray(
            R"([{"id":"F1","name":"A","count":2,"children":[)"
            R"({"id":"F2","name":"B","parent_id":"F1","count":1,"children":[]}]},)"
            R"({"id":"F3","name":"C","count":0,"children":[]}])")
                              << QStringList {"F1", "F3"} << true;
        // The opposite of suggest: here the answer must be the list itself, and a list wrapped in
        // an object is refused, even an empty one.
        QTest::newRow("an object") << QByteArray(R"({"folders":[]})") << QStringList {} << false;
        // The count is the string "2" where a number is needed. It is not converted, and this one
        // folder fails the whole list.
        QTest::newRow("a bad folder")
            << QByteArray(R"([{"id":"F1","name":"A","count":"2","children":[]}])") << QStringList {}
            << false;
    }
    void folders()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        QFETCH(bool, decodes);
        ClientFixture f;
        f.service.route("GET", "/api/folders", answer(body));
        const auto outcome = waitForOutcome(f.client.folders());
        QCOMPARE(outcome.failedWith<DecodingError>(), !decodes);
        // A failed call has no value, so the test must stop before reading outcome.value below.
        if (!decodes)
            return;
        QStringList received;
        for (const Folder &folder : *outcome.value)
            received.append(folder.id);
        QCOMPARE(received, ids);
    }

    void createFolderReturnsTheFolder()
    {
        ClientFixture f;
        f.service.route("POST", "/api/folders",
                        answer(R"({"id":"F9","name":"Later","parent_id":"F1","count":0,)"
                               R"("children":[]})"));
        const Folder folder = await(f.client.createFolder("Later", QString("F1")));
        // The inner parentheses are needed: the preprocessor does not group by braces, so the
        // commas of the initializer would otherwise split it into several macro arguments.
        QCOMPARE(folder, (Folder {"F9", "Later", QString("F1"), 0, {}}));
    }

    void saveReturnsTheResult_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("isNew");
        QTest::newRow("new item") << QByteArray(R"({"item_id":"i1","new":true})") << true;
        // Saving something that is already there is a success as well: the item's id comes back
        // and only the flag tells the two cases apart.
        QTest::newRow("already saved") << QByteArray(R"({"item_id":"i1","new":false})") << false;
    }
    void saveReturnsTheResult()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, isNew);
        ClientFixture f;
        f.service.route("POST", "/v1/saves", answer(body));
        const SaveResult result = await(f.client.save(QString("https://example.org"), std::nullopt,
                                                      std::nullopt, "app", SaveSurface::app));
        QCOMPARE(result, (SaveResult {"i1", isNew}));
    }

    void failuresReachTheCaller()
    {
        ClientFixture f;
        f.service.route("GET", "/api/items/gone",
                        ScriptedResponse::json(404, QByteArray(R"({"error":"not_found"})")));
        // await throws the call's error here. If it returned instead, QFAIL would end the test, so
        // the catch block cannot be skipped unnoticed. The message compared there is the "error"
        // text of the answer's body.
        try {
            await(f.client.item("gone", true));
            QFAIL("a missing item was returned");
        } catch (const APIError &error) {
            QCOMPARE(error.status(), 404);
            QCOMPARE(error.message(), "not_found");
        }

        // Valid JSON with status 200 but too few fields for an item, so the failure comes from
        // decoding and not from the service.
        f.service.route("GET", "/api/items/bad", answer(R"({"id":"bad"})"));
        QVERIFY(waitForOutcome(f.client.item("bad", true)).failedWith<DecodingError>());
        // An id that would name another endpoint is never sent.
        QVERIFY(
            waitForOutcome(f.client.setState("..", "active")).failedWith<InvalidRequestError>());
        // The two item calls account for both requests. setState added none, so its id was refused
        // before anything was sent.
        QCOMPARE(f.service.requestCount(), 2);
    }

    void activityNeverFails_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << 500;
        QTest::newRow("not found") << 404;
        // Zero is no HTTP status but a mark for the test below, which then uses a client without a
        // service.
        QTest::newRow("no answer at all") << 0; // the service is gone
    }
    void activityNeverFails()
    {
        QFETCH(int, status);
        ClientFixture f;
        // The cache is filled first, since the closing check that it is not empty would mean
        // nothing otherwise.
        f.fillCache();
        f.service.route("POST", "/api/activity",
                        ScriptedResponse::json(status, QByteArray(R"({"error":"boom"})")));
        std::optional<APIClient> offline;
        // This client differs from the fixture's only in its address. It shares the store and the
        // cache folder, so isSignedIn and cacheIsEmpty below look at the same state in all rows.
        // The route set above is not used in this case.
        if (status == 0)
            offline.emplace(closedServiceURL(), f.store, Cache(f.cacheRoot.path()), f.deviceStore);
        APIClient &client = offline ? *offline : f.client;

        const auto outcome = waitForOutcome(
            client.activity("open", "i1", std::nullopt, std::nullopt, std::nullopt));
        // The failure is swallowed, and it must not have side effects either: the user stays
        // signed in and keeps the cached copy.
        QVERIFY(!outcome.failed());
        QVERIFY(client.isSignedIn());
        QVERIFY(!f.cacheIsEmpty());
    }

    void activitySignedOutStillSignsOut()
    {
        ClientFixture f;
        f.fillCache();
        f.service.route("POST", "/api/activity",
                        ScriptedResponse::json(401, QByteArray(R"({"error":"signed_out"})")));
        // As with other failures the caller sees no error, but a 401 is not ignored: the client
        // signs out and the cache is emptied. Code that swallows activity errors must therefore do
        // so after the 401 has been handled.
        const auto outcome = waitForOutcome(
            f.client.activity("open", "i1", std::nullopt, std::nullopt, std::nullopt));
        QVERIFY(!outcome.failed());
        QVERIFY(!f.client.isSignedIn());
        QVERIFY(f.cacheIsEmpty());
    }

    void interfacesReachTheClient()
    {
        ClientFixture f;
        f.service.route("GET", "/api/items/i1", fixtureAnswer("item-detail.json"));
        f.service.route("GET", "/api/suggest", answer(R"({"results":[]})"));
        ItemAPI &items = f.client;
        LibraryAPI &library = f.client;
        // The request asks for i1 and the fixture answers with itm_01, so the id returned is read
        // from the answer and not copied from the request.
        QCOMPARE(await(items.item("i1", false)).id, "itm_01");
        QVERIFY(await(library.suggest("x", std::nullopt)).isEmpty());
        QCOMPARE(f.service.requestCount(), 2);
    }
};

// Without a GUI the test still gets a QCoreApplication, whose event loop the network calls need.
// The moc include below has to stay, because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same unit.
QTEST_GUILESS_MAIN(TestAPIClientLibrary)
#include "tst_apiclientlibrary.moc"
