// The app model's new folders and visits at the stand-in service.

#include "appmodelfixture.h"
#include "awaittask.h"

#include "core/appmodel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// Scripts answers on the fixture's service, runs createFolder() or visit() on a model, and checks
// the requests that went out as well as the toast, folders and opened addresses that result.
// Making a folder posts it first and then fetches the tree; with an item given, a third request
// puts the item into the folder. Routes must be set before the call that uses them. This answer
// names the folder "Recipes (new)" while the tests ask for "Recipes", so a toast's text shows
// which of the two names was used.
const QByteArray madeFolder
    = R"json({"id":"F9","name":"Recipes (new)","parent_id":null,"count":0,"children":[]})json";

// Just the address varies between tests; nullopt makes an item that has none.
ItemRef itemWith(std::optional<QUrl> url)
{
    return {QStringLiteral("i1"), QStringLiteral("A page"), QStringLiteral("active"), false,
            std::move(url)};
}

// Gives one "METHOD /path" line per request in the order recorded, so a single comparison catches
// a missing, extra or misplaced request.
QStringList requestLines(const AppModelFixture &fixture)
{
    QStringList lines;
    for (const RecordedRequest &request : fixture.service.requests())
        lines << QString::fromUtf8(request.method + ' ' + request.path);
    return lines;
}

} // namespace

class TestAppModelFolders : public QObject
{
    Q_OBJECT

private slots:
    void madeFolderShowsTheNameAsTyped();
    void refusedFolderShowsTheErrorOnly();
    void treeThatFailsKeepsTheOldOneAndStillToasts();
    void withAnItemTheItemGoesIntoTheNewFolder();
    void visitOpensOnlyWebPages_data();
    void visitOpensOnlyWebPages();
};

void TestAppModelFolders::madeFolderShowsTheNameAsTyped()
{
    AppModelFixture fixture(std::nullopt);
    fixture.service.route("POST", "/api/folders", ScriptedResponse::json(200, madeFolder));
    // The same path is routed separately for each method, and the tree is an array around the one
    // folder.
    fixture.service.route("GET", "/api/folders",
                          ScriptedResponse::json(200, QByteArray("[") + madeFolder + "]"));
    AppModel &model = fixture.make();
    mavix::test::await(model.createFolder(QStringLiteral("Recipes"), std::nullopt));
    QCOMPARE(
        requestLines(fixture),
        (QStringList {QStringLiteral("POST /api/folders"), QStringLiteral("GET /api/folders")}));
    QCOMPARE(model.folders().size(), 1);
    // QVERIFY leaves the test when there is no toast, so the lines below may read through it.
    QVERIFY(model.toast());
    QCOMPARE(model.toast()->text, QStringLiteral("Folder Recipes made"));
    QVERIFY(!model.toast()->undo);
}

void TestAppModelFolders::refusedFolderShowsTheErrorOnly()
{
    AppModelFixture fixture(std::nullopt);
    fixture.service.route(
        "POST", "/api/folders",
        ScriptedResponse::json(409, QByteArray(R"({"error":"That name is taken"})")));
    AppModel &model = fixture.make();
    mavix::test::await(model.createFolder(QStringLiteral("Recipes"), std::nullopt));
    // A refused post ends the work: the tree is not fetched, and the toast carries the "error"
    // text of the answer.
    QCOMPARE(requestLines(fixture), QStringList {QStringLiteral("POST /api/folders")});
    QVERIFY(model.toast());
    QCOMPARE(model.toast()->text, QStringLiteral("That name is taken"));
}

void TestAppModelFolders::treeThatFailsKeepsTheOldOneAndStillToasts()
{
    AppModelFixture fixture(std::nullopt);
    fixture.service.route("POST", "/api/folders", ScriptedResponse::json(200, madeFolder));
    fixture.service.route("GET", "/api/folders", ScriptedResponse::json(500, QByteArray("{}")));
    AppModel &model = fixture.make();
    // Gives the model a tree to lose. The folder was made even though the fetch after it fails, so
    // the old tree stays and the success is still told.
    model.setFolders(sampleFolders());
    mavix::test::await(model.createFolder(QStringLiteral("Recipes"), std::nullopt));
    QCOMPARE(model.folders(), sampleFolders());
    QCOMPARE(model.toast()->text, QStringLiteral("Folder Recipes made"));
}

void TestAppModelFolders::withAnItemTheItemGoesIntoTheNewFolder()
{
    AppModelFixture fixture(std::nullopt);
    fixture.service.route("POST", "/api/folders", ScriptedResponse::json(200, madeFolder));
    // The tree comes back empty, so the F9 in the next path can only be the id from the answer to
    // the post.
    fixture.service.route("GET", "/api/folders", ScriptedResponse::json(200, QByteArray("[]")));
    fixture.service.route("POST", "/api/folders/F9/items",
                          ScriptedResponse::json(200, QByteArray("{}")));
    AppModel &model = fixture.make();
    mavix::test::await(model.createFolder(QStringLiteral("Recipes"), itemWith(std::nullopt)));
    const QList<RecordedRequest> requests = fixture.service.requests();
    // The count is checked first because at(2) needs three entries.
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests.at(2).path, QByteArray("/api/folders/F9/items"));
    QCOMPARE(
        QJsonDocument::fromJson(requests.at(2).body).object().value("item_ids").toArray().at(0),
        QJsonValue(QStringLiteral("i1")));
    // The add's toast stands for both steps, with the folder's name as the service gave it.
    QCOMPARE(model.toast()->text, QStringLiteral("Added to Recipes (new)"));
    // Adding the item also marks the sidebar's folders section as stale.
    QVERIFY(model.sidebarStale().contains(CountDelta::Section::folders));
}

// The scheme decides: http and https go to the desktop, while a local file or an address that
// would start another program does not.
void TestAppModelFolders::visitOpensOnlyWebPages_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << QUrl(QStringLiteral("https://example.com/a")) << true;
    QTest::newRow("http") << QUrl(QStringLiteral("http://example.com/a")) << true;
    QTest::newRow("file") << QUrl(QStringLiteral("file:///etc/passwd")) << false;
    QTest::newRow("another program") << QUrl(QStringLiteral("ssh://host")) << false;
}

void TestAppModelFolders::visitOpensOnlyWebPages()
{
    QFETCH(QUrl, url);
    QFETCH(bool, opened);
    AppModelFixture fixture;
    fixture.service.route("POST", "/api/activity", ScriptedResponse::json(200, QByteArray("{}")));
    AppModel &model = fixture.make();
    model.visit(itemWith(url));
    QCOMPARE(fixture.desktop.openedURLs.size(), opened ? 1 : 0);
    QCOMPARE(model.viewedHere.contains(QStringLiteral("i1")), opened);
    // visit() gives nothing to await, so the test lets the event loop run until the activity
    // request arrives.
    if (opened)
        QTRY_COMPARE(fixture.requestsTo("/api/activity"), 1);
    else
        QCOMPARE(fixture.requestsTo("/api/activity"), 0);

    // No address: nothing at all.
    model.visit(itemWith(std::nullopt));
    // The count is still that of the first visit, 1 or 0, so the item without an address added
    // nothing.
    QCOMPARE(fixture.desktop.openedURLs.size(), opened ? 1 : 0);
}

// Unlike a guiless main, this one creates a GUI application and so needs a Qt platform plugin,
// such as offscreen where there is no display.
QTEST_MAIN(TestAppModelFolders)
#include "tst_appmodelfolders.moc"
