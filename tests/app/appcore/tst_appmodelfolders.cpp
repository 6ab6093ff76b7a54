// The app model's new folders and visits at the stand-in service.

#include "appmodelfixture.h"
#include "appmodelseed.h"
#include "awaittask.h"

#include "appcore/appmodel.h"
#include "records/itemdetail.h"
#include "state/itemstore.h"
#include "state/listmodel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// The service's answer to a new folder. Its name differs on purpose from the typed "Recipes", so a
// toast shows which of the two names the model used. Tests that need a folder list wrap this
// object in brackets.
const QByteArray madeFolder
    = R"json({"id":"F9","name":"Recipes (new)","parent_id":null,"count":0,"children":[]})json";

// Item i1 with only its address left open: the folder tests pass none, while the visit tests pass
// the address under test.
ItemRef itemWith(std::optional<QUrl> url)
{
    return {QStringLiteral("i1"), QStringLiteral("A page"), QStringLiteral("active"), false,
            std::move(url)};
}

// Gives each recorded request as method, space and path, in the order of the service's record, so
// one comparison checks which requests were sent, how many and in what order. Bodies are left out
// and are checked separately where they matter.
QStringList requestLines(const AppModelFixture &fixture)
{
    QStringList lines;
    for (const RecordedRequest &request : fixture.service.requests())
        lines << QString::fromUtf8(request.method + ' ' + request.path);
    return lines;
}

// Adding to Drafts and taking out of it use this same path. Only the method, POST or DELETE, tells
// them apart, so a test routes each on its own.
const QByteArray draftsItems = "/api/folders/F2/items";
// The text in "error" is what the toast is expected to show when a request is refused.
const QByteArray refusal = R"({"error":"That folder is full"})";

// Drafts is the first child of the first sample folder: F2 inside F1, Work. It is returned by
// value because the sample tree is a temporary that is gone once the statement ends.
Folder drafts()
{
    return sampleFolders().first().children.first();
}

// The same id as the row b in the fixture's list and the detail from detailOfB, so an add of this
// item meets both.
ItemRef rowItem()
{
    return {QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("active"), false,
            std::nullopt};
}

// The detail must hold a value. Untold folders and an empty list both come back as no ids, so a
// test that needs the difference compares the folders field itself with std::nullopt.
QStringList folderIdsOf(const std::optional<ItemDetail> &detail)
{
    QStringList ids;
    for (const ItemFolder &folder : detail->folders.value_or(QList<ItemFolder> {}))
        ids << folder.id;
    return ids;
}

// The detail of b, filed in the given folders (none: the detail does not tell).
ItemDetail detailOfB(std::optional<QList<ItemFolder>> filedIn)
{
    ItemDetail detail;
    detail.id = QStringLiteral("b");
    detail.kind = QStringLiteral("article");
    detail.state = QStringLiteral("active");
    detail.contentRating = QStringLiteral("safe");
    detail.lastSavedAt = QStringLiteral("2026-03-01T10:00:00Z");
    detail.status = QStringLiteral("ok");
    // An empty list says that the item is in no folder; no value leaves that open. The model
    // treats the two differently: after the first an add can move the counts, after the second it
    // can only mark them stale.
    detail.folders = std::move(filedIn);
    return detail;
}

// A signed-in model with its sidebar and folders, Everything listing a, b and c, and the detail
// of b in the item store, filed in the given folders (unless `cached` is false).
struct FolderFixture : AppModelFixture
{
    // By default b is known to be in no folder, the case where an add changes the counts and can
    // be undone.
    explicit FolderFixture(std::optional<QList<ItemFolder>> filedIn = QList<ItemFolder> {},
                           bool cached = true)
    {
        AppModel &m = make();
        AppModelSeed::setSidebar(m, sampleSidebar());
        AppModelSeed::setFolders(m, sampleFolders());
        // The route has to be in place before the refresh below asks for it. The refresh is
        // awaited so that its request and its rows are settled before a test starts to count or
        // compare.
        service.route("GET", "/api/browse", pageAnswer({"a", "b", "c"}, 3));
        await(m.list(ViewID::everything()).refresh());
        if (cached)
            m.items().put(detailOfB(std::move(filedIn)));
    }

    // Reads the model's current tree. Without a child it gives the top folder's own count:
    // countOf(0) is Work and countOf(0, 0) is Drafts, which start at 2 and 1.
    qint64 countOf(int top, int child = -1) const
    {
        const Folder &folder = model->folders().at(top);
        return child < 0 ? folder.count : folder.children.at(child).count;
    }
};

// Where the app learns whether the item was in the folder before the add.
enum class Fact { cachedDetail, folderList, fetchedDetail };

} // namespace

// Runs the app model against a scripted service and checks four things for each action: the
// requests sent, the toast, the folder tree and the stored item detail. Qt Test calls the private
// slots one by one, and a slot ending in _data supplies the rows for the slot of the same name.
// Each test builds its own fixture, so no state passes between them. Since add() and undo() finish
// later, tests wait for a toast, a signal or a request before they compare; createFolder is
// awaited directly.
class TestAppModelFolders : public QObject
{
    Q_OBJECT

private slots:
    void madeFolderShowsTheNameAsTyped();
    void refusedFolderShowsTheErrorOnly();
    void treeThatFailsKeepsTheOldOneAndStillToasts();
    void withAnItemTheItemGoesIntoTheNewFolder();
    void theNewFolderCountsTheItem_data();
    void theNewFolderCountsTheItem();
    void addFilesTheItemAndCountsFollow();
    void undoTakesTheItemOutAgain();
    void refusedAddChangesNothing();
    void refusedUndoKeepsTheItemInTheFolder();
    void addWithoutKnownFoldersMarksTheFolderCounts();
    void addingAgainMovesTheEntryToTheEnd();
    void undoOnlyWhenTheItemWasNotThere_data();
    void undoOnlyWhenTheItemWasNotThere();
    void addRefreshesOnlyTheFolderOnScreen_data();
    void addRefreshesOnlyTheFolderOnScreen();
    void undoAfterOpeningTheFolderTakesTheRowOut();
    void signOutBeforeTheAnswerWritesNothing();
    void visitOpensOnlyWebPages_data();
    void visitOpensOnlyWebPages();
};

// Without an item the work is two requests: make the folder, then load the tree again. The toast
// uses the typed name, although the service answered "Recipes (new)", and offers no undo.
void TestAppModelFolders::madeFolderShowsTheNameAsTyped()
{
    AppModelFixture fixture(std::nullopt);
    fixture.service.route("POST", "/api/folders", ScriptedResponse::json(200, madeFolder));
    fixture.service.route("GET", "/api/folders",
                          ScriptedResponse::json(200, QByteArray("[") + madeFolder + "]"));
    AppModel &model = fixture.make();
    mavix::test::await(model.createFolder(QStringLiteral("Recipes"), std::nullopt));
    QCOMPARE(
        requestLines(fixture),
        (QStringList {QStringLiteral("POST /api/folders"), QStringLiteral("GET /api/folders")}));
    QCOMPARE(model.folders().size(), 1);
    QVERIFY(model.presentation().toast());
    QCOMPARE(model.presentation().toast()->text, QStringLiteral("Folder Recipes made"));
    QVERIFY(!model.presentation().toast()->undo);
}

void TestAppModelFolders::refusedFolderShowsTheErrorOnly()
{
    AppModelFixture fixture(std::nullopt);
    fixture.service.route(
        "POST", "/api/folders",
        ScriptedResponse::json(409, QByteArray(R"({"error":"That name is taken"})")));
    AppModel &model = fixture.make();
    mavix::test::await(model.createFolder(QStringLiteral("Recipes"), std::nullopt));
    // The tree is not loaded again, since a refused folder leaves nothing new to show.
    QCOMPARE(requestLines(fixture), QStringList {QStringLiteral("POST /api/folders")});
    QVERIFY(model.presentation().toast());
    QCOMPARE(model.presentation().toast()->text, QStringLiteral("That name is taken"));
}

// The folder was made even though the reload fails with 500. So the toast still reports success,
// and the tree from before stays instead of being emptied.
void TestAppModelFolders::treeThatFailsKeepsTheOldOneAndStillToasts()
{
    AppModelFixture fixture(std::nullopt);
    fixture.service.route("POST", "/api/folders", ScriptedResponse::json(200, madeFolder));
    fixture.service.route("GET", "/api/folders", ScriptedResponse::json(500, QByteArray("{}")));
    AppModel &model = fixture.make();
    AppModelSeed::setFolders(model, sampleFolders());
    mavix::test::await(model.createFolder(QStringLiteral("Recipes"), std::nullopt));
    QCOMPARE(model.folders(), sampleFolders());
    QCOMPARE(model.presentation().toast()->text, QStringLiteral("Folder Recipes made"));
}

void TestAppModelFolders::withAnItemTheItemGoesIntoTheNewFolder()
{
    AppModelFixture fixture(std::nullopt);
    fixture.service.route("POST", "/api/folders", ScriptedResponse::json(200, madeFolder));
    // The reloaded tree is empty, so the id F9 in the next request can only come from the answer
    // to the creation.
    fixture.service.route("GET", "/api/folders", ScriptedResponse::json(200, QByteArray("[]")));
    fixture.service.route("POST", "/api/folders/F9/items",
                          ScriptedResponse::json(200, QByteArray("{}")));
    AppModel &model = fixture.make();
    mavix::test::await(model.createFolder(QStringLiteral("Recipes"), itemWith(std::nullopt)));
    const QList<RecordedRequest> requests = fixture.service.requests();
    // A failed QCOMPARE leaves the test, so the reads at index 2 below are reached only when there
    // are three requests: make, reload, add.
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests.at(2).path, QByteArray("/api/folders/F9/items"));
    QCOMPARE(
        QJsonDocument::fromJson(requests.at(2).body).object().value("item_ids").toArray().at(0),
        QJsonValue(QStringLiteral("i1")));
    // The add's toast stands for both steps, with the folder's name as the service gave it.
    QCOMPARE(model.presentation().toast()->text, QStringLiteral("Added to Recipes (new)"));
    QVERIFY(model.presentation().toast()->undo);
    QVERIFY(AppModelSeed::sidebarStale(model).contains(CountDelta::Section::folders));
}

void TestAppModelFolders::theNewFolderCountsTheItem_data()
{
    QTest::addColumn<int>("addStatus");
    QTest::addColumn<qint64>("count");
    QTest::newRow("the add taken") << 200 << qint64(1);
    QTest::newRow("the add refused") << 409 << qint64(0);
}

// The item's folders are not known, yet the folder just made held nothing before it.
void TestAppModelFolders::theNewFolderCountsTheItem()
{
    QFETCH(int, addStatus);
    QFETCH(qint64, count);
    AppModelFixture fixture(std::nullopt);
    fixture.service.route("POST", "/api/folders", ScriptedResponse::json(200, madeFolder));
    fixture.service.route("GET", "/api/folders",
                          ScriptedResponse::json(200, QByteArray("[") + madeFolder + "]"));
    fixture.service.route("POST", "/api/folders/F9/items",
                          ScriptedResponse::json(addStatus, QByteArray("{}")));
    AppModel &model = fixture.make();
    mavix::test::await(model.createFolder(QStringLiteral("Recipes"), itemWith(std::nullopt)));
    QCOMPARE(model.folders().size(), 1);
    QCOMPARE(model.folders().first().count, count);
}

void TestAppModelFolders::addFilesTheItemAndCountsFollow()
{
    FolderFixture f;
    f.service.route("POST", draftsItems, ScriptedResponse::json(200, QByteArray("{}")));
    // Set up after the fixture has loaded its list, so only signals caused by the add are counted.
    QSignalSpy changes(f.model.get(), &AppModel::itemsChanged);
    f.model->add(rowItem(), drafts());
    // Nothing changes before the service has taken it.
    QCOMPARE(f.countOf(0, 0), 1);
    // The add runs on after the call returns. The toast marks its end, and everything below relies
    // on that.
    QTRY_VERIFY(f.model->presentation().toast());
    QCOMPARE(f.model->presentation().toast()->text, QStringLiteral("Added to Drafts"));
    QVERIFY(f.model->presentation().toast()->undo);
    QCOMPARE(f.service.lastRequest().method, QByteArray("POST"));
    QCOMPARE(f.service.lastRequest().path, draftsItems);
    QCOMPARE(f.service.lastRequest().body, QByteArray(R"({"item_ids":["b"]})"));
    // The folder and the one above it count the item.
    QCOMPARE(f.countOf(0, 0), 2);
    QCOMPARE(f.countOf(0), 3);
    QCOMPARE(folderIdsOf(f.model->items().cached("b")), QStringList {"F2"});
    // The item's folders were known, so the model could work out the new counts and no section of
    // the sidebar needs a reload.
    QCOMPARE(AppModelSeed::sidebarStale(*f.model), QSet<CountDelta::Section>());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(AppModelSeed::countLog(*f.model).edits(), 1);
}

void TestAppModelFolders::undoTakesTheItemOutAgain()
{
    FolderFixture f;
    f.service.route("POST", draftsItems, ScriptedResponse::json(200, QByteArray("{}")));
    f.service.route("DELETE", draftsItems, ScriptedResponse::json(200, QByteArray("{}")));
    f.model->add(rowItem(), drafts());
    QTRY_VERIFY(f.model->presentation().toast());
    // Set up only after the add's toast, so the one signal awaited below belongs to the undo.
    QSignalSpy changes(f.model.get(), &AppModel::itemsChanged);
    f.model->presentation().toast()->undo();
    QTRY_COMPARE(changes.size(), 1);
    QCOMPARE(f.service.lastRequest().method, QByteArray("DELETE"));
    QCOMPARE(f.service.lastRequest().body, QByteArray(R"({"item_ids":["b"]})"));
    // Both counts return to where they began: Drafts 1, 2, 1 and Work 2, 3, 2. The stored detail
    // loses the folder again as well.
    QCOMPARE(f.countOf(0, 0), 1);
    QCOMPARE(f.countOf(0), 2);
    QCOMPARE(folderIdsOf(f.model->items().cached("b")), QStringList());
}

// A refusal leaves no trace but its toast: the tree, the stored detail and the count log stay as
// they were, no signal is sent, and there is nothing to undo.
void TestAppModelFolders::refusedAddChangesNothing()
{
    FolderFixture f;
    f.service.route("POST", draftsItems, ScriptedResponse::json(409, refusal));
    QSignalSpy changes(f.model.get(), &AppModel::itemsChanged);
    f.model->add(rowItem(), drafts());
    QTRY_VERIFY(f.model->presentation().toast());
    QCOMPARE(f.model->presentation().toast()->text, QStringLiteral("That folder is full"));
    QVERIFY(!f.model->presentation().toast()->undo);
    QCOMPARE(f.model->folders(), sampleFolders());
    QCOMPARE(folderIdsOf(f.model->items().cached("b")), QStringList());
    QCOMPARE(changes.size(), 0);
    QCOMPARE(AppModelSeed::countLog(*f.model).edits(), 0);
}

void TestAppModelFolders::refusedUndoKeepsTheItemInTheFolder()
{
    FolderFixture f;
    f.service.route("POST", draftsItems, ScriptedResponse::json(200, QByteArray("{}")));
    f.service.route("DELETE", draftsItems, ScriptedResponse::json(409, refusal));
    f.model->add(rowItem(), drafts());
    QTRY_VERIFY(f.model->presentation().toast());
    QSignalSpy changes(f.model.get(), &AppModel::itemsChanged);
    f.model->presentation().toast()->undo();
    // The signal comes even when the removal is refused, so it can serve as the end of the undo
    // here too.
    QTRY_COMPARE(changes.size(), 1);
    QCOMPARE(f.model->presentation().toast()->text, QStringLiteral("That folder is full"));
    // The counts and the detail keep the state after the add, not the one before it, because the
    // service still has the item in the folder.
    QCOMPARE(f.countOf(0, 0), 2);
    QCOMPARE(folderIdsOf(f.model->items().cached("b")), QStringList {"F2"});
}

// When it is not known whether the item was already in the folder, adding one could count it
// twice. The model then leaves the counts alone and marks the folders section stale.
void TestAppModelFolders::addWithoutKnownFoldersMarksTheFolderCounts()
{
    FolderFixture f(std::nullopt); // the detail does not tell its folders
    f.service.route("POST", "/api/folders/F2/items", ScriptedResponse::json(200, QByteArray("{}")));
    f.service.route("POST", "/api/folders/F1/items", ScriptedResponse::json(200, QByteArray("{}")));
    f.model->add(rowItem(), drafts());
    QTRY_VERIFY(f.model->presentation().toast());
    QCOMPARE(AppModelSeed::sidebarStale(*f.model),
             QSet<CountDelta::Section> {CountDelta::Section::folders});
    QCOMPARE(f.model->folders(), sampleFolders());
    // The field stays without a value. A list with only F2 would claim to be the item's complete
    // set of folders.
    QCOMPARE(f.model->items().cached("b")->folders, std::nullopt);

    // An item in no loaded list and not in the item store: the same, and the store stays empty.
    AppModelSeed::setSidebarStale(*f.model, {});
    f.model->presentation().setToast(std::nullopt);
    ItemRef unknown = rowItem();
    unknown.id = QStringLiteral("zz");
    f.model->add(unknown, sampleFolders().first());
    QTRY_VERIFY(f.model->presentation().toast());
    QCOMPARE(AppModelSeed::sidebarStale(*f.model),
             QSet<CountDelta::Section> {CountDelta::Section::folders});
    QVERIFY(!f.model->items().cached("zz"));
}

void TestAppModelFolders::addingAgainMovesTheEntryToTheEnd()
{
    // Drafts comes first here, so that its move behind Work can be seen: F2, F1 becomes F1, F2,
    // with no second entry for F2.
    FolderFixture f(QList<ItemFolder> {{"F2", "Drafts"}, {"F1", "Work"}});
    f.service.route("POST", draftsItems, ScriptedResponse::json(200, QByteArray("{}")));
    f.model->add(rowItem(), drafts());
    QTRY_VERIFY(f.model->presentation().toast());
    QCOMPARE(folderIdsOf(f.model->items().cached("b")), (QStringList {"F1", "F2"}));
    QCOMPARE(f.model->folders(), sampleFolders()); // it was counted there already
}

void TestAppModelFolders::undoOnlyWhenTheItemWasNotThere_data()
{
    QTest::addColumn<Fact>("fact");
    QTest::addColumn<QString>("folderID");
    // The item's folders as the fact tells them; none: it does not tell.
    QTest::addColumn<std::optional<QStringList>>("filedIn");
    // How the service answers a request for the item's detail.
    QTest::addColumn<int>("detailStatus");
    QTest::addColumn<bool>("undo");
    const Fact cached = Fact::cachedDetail;
    const Fact listed = Fact::folderList;
    const Fact fetched = Fact::fetchedDetail;
    // Without a value, as opposed to in({}), which says that the item is in no folder.
    const std::optional<QStringList> untold;
    // Qt Test wants each value to have exactly its column's type, so a plain list of ids has to be
    // wrapped in an optional first.
    const auto in = [](const QStringList &ids) {
        return std::optional(ids);
    };
    QTest::newRow("cached: in another folder") << cached << "F2" << in({"F1"}) << 200 << true;
    QTest::newRow("cached: in that folder") << cached << "F2" << in({"F2", "F1"}) << 200 << false;
    // Drafts has no folder inside it in the sample, so finding b in its list settles the matter
    // without a request for the detail.
    QTest::newRow("listed in the folder") << listed << "F2" << in({"F2"}) << 200 << false;
    // Work's list also shows the items of Drafts inside it: the detail tells.
    QTest::newRow("listed under a folder") << listed << "F1" << in({"F2"}) << 200 << true;
    QTest::newRow("fetched: in that folder") << fetched << "F2" << in({"F2"}) << 200 << false;
    QTest::newRow("fetched: in no folder") << fetched << "F2" << in({}) << 200 << true;
    // In this row and the next the add itself succeeds, but nobody can say where the item was
    // before, so no undo is offered.
    QTest::newRow("fetched: folders not told") << fetched << "F2" << untold << 200 << false;
    QTest::newRow("fetched: refused") << fetched << "F2" << in({}) << 500 << false;
}

// An undo takes the item out of the folder, so it is offered only when the item is known not
// to have been there: the service never gets a removal of a filing made before the add.
void TestAppModelFolders::undoOnlyWhenTheItemWasNotThere()
{
    QFETCH(Fact, fact);
    QFETCH(QString, folderID);
    QFETCH(std::optional<QStringList>, filedIn);
    QFETCH(int, detailStatus);
    QFETCH(bool, undo);
    std::optional<QList<ItemFolder>> folders;
    // An untold row keeps folders without a value. A told row gets a list first, so an empty set
    // of ids becomes an empty list and not a missing one.
    if (filedIn) {
        folders.emplace();
        for (const QString &id : *filedIn)
            folders->append(ItemFolder {id, id});
    }
    // Only the cached case puts the detail in the item store. In the other two the same folders
    // reach the model only if it asks the service for the detail.
    FolderFixture f(folders, fact == Fact::cachedDetail);
    const QByteArray itemsPath = "/api/folders/" + folderID.toUtf8() + "/items";
    f.service.route("POST", itemsPath, ScriptedResponse::json(200, QByteArray("{}")));
    f.service.route("DELETE", itemsPath, ScriptedResponse::json(200, QByteArray("{}")));
    // The detail the service gives when asked; the folder's list holds b.
    f.service.route("GET", "/api/items/b",
                    detailStatus == 200
                        ? ScriptedResponse::json(200, QJsonValue(detailOfB(folders).toJson()))
                        : ScriptedResponse::json(detailStatus, refusal));
    // Loads the folder's own list with b in it, so that the model holds this fact before the add
    // begins.
    if (fact == Fact::folderList) {
        f.service.route("GET", "/api/browse", pageAnswer({"b"}, 1));
        await(f.model->list(ViewID::folder(folderID)).refresh());
    }
    const Folder folder = folderID == "F2" ? drafts() : sampleFolders().first();
    // Taken once the set-up is done, so the comparison at the end leaves out the requests that
    // loaded the lists.
    const qsizetype before = f.service.requestCount();

    f.model->add(rowItem(), folder);
    QTRY_VERIFY(f.model->presentation().toast());
    QCOMPARE(f.model->presentation().toast()->text, "Added to " + folder.name);
    QCOMPARE(bool(f.model->presentation().toast()->undo), undo);
    const QString folderItems = QString::fromUtf8(itemsPath);
    // The offered undo is also run, and its DELETE is awaited, so the record is complete before it
    // is compared.
    if (undo) {
        f.model->presentation().toast()->undo();
        QTRY_VERIFY(requestLines(f).contains("DELETE " + folderItems));
    }
    // The detail is asked for only when nothing held told.
    QStringList expected;
    // The detail has to be asked for before the POST, because afterwards it would name the folder
    // in any case. For the row "listed under a folder" the record is GET /api/items/b, then POST
    // and DELETE at /api/folders/F1/items.
    if (fact == Fact::fetchedDetail || (fact == Fact::folderList && folderID == "F1"))
        expected << QStringLiteral("GET /api/items/b");
    expected << "POST " + folderItems;
    if (undo)
        expected << "DELETE " + folderItems;
    // This sends a request of the fixture's own, which is taken out of the record below. Comparing
    // after it gives an unwanted request from the model time to show up.
    f.roundTrip();
    QStringList sent = requestLines(f).mid(before);
    sent.removeAll(QStringLiteral("GET ") + QLatin1String(roundTripPath));
    QCOMPARE(sent, expected);
}

void TestAppModelFolders::addRefreshesOnlyTheFolderOnScreen_data()
{
    QTest::addColumn<bool>("folderShown");
    QTest::newRow("the folder's view") << true;
    QTest::newRow("another view") << false;
}

// The folder's list is loaded in both rows, and only the place on screen differs. On screen, the
// list is loaded again once; elsewhere it is only marked stale and no request is sent.
void TestAppModelFolders::addRefreshesOnlyTheFolderOnScreen()
{
    QFETCH(bool, folderShown);
    FolderFixture f;
    f.service.route("POST", draftsItems, ScriptedResponse::json(200, QByteArray("{}")));
    const ViewID folderView = ViewID::folder(QStringLiteral("F2"));
    f.service.route("GET", "/api/browse", pageAnswer({"d"}, 1));
    await(f.model->list(folderView).refresh());
    f.model->go(Place::view(folderShown ? folderView : ViewID::everything()));
    // The answer changes from one row to two before the add, so a second row shows that the list
    // really was loaded again.
    f.service.route("GET", "/api/browse", pageAnswer({"d", "b"}, 2));
    // Counted after the loads above, so any increase comes from the add.
    const qsizetype browsed = f.requestsTo("/api/browse");

    f.model->add(rowItem(), drafts());
    QTRY_VERIFY(f.model->presentation().toast());
    if (folderShown) {
        QTRY_COMPARE(f.model->list(folderView).rows().size(), 2);
        QCOMPARE(f.requestsTo("/api/browse"), browsed + 1);
    } else {
        QVERIFY(f.model->list(folderView).isStale());
        QCOMPARE(f.requestsTo("/api/browse"), browsed);
    }
}

// The user opens the folder the item went to, then undoes the add: the folder on screen, loaded
// after the add, no longer lists the item.
void TestAppModelFolders::undoAfterOpeningTheFolderTakesTheRowOut()
{
    FolderFixture f;
    f.service.route("POST", draftsItems, ScriptedResponse::json(200, QByteArray("{}")));
    f.service.route("DELETE", draftsItems, ScriptedResponse::json(200, QByteArray("{}")));
    const ViewID folderView = ViewID::folder(QStringLiteral("F2"));
    f.model->add(rowItem(), drafts());
    QTRY_VERIFY(f.model->presentation().toast());
    // The folder has to be on screen before the undo, since a list that is not shown would only be
    // marked stale.
    f.model->go(Place::view(folderView));
    f.service.route("GET", "/api/browse", pageAnswer({"d", "b"}, 2));
    await(f.model->list(folderView).refresh());

    // From here the service no longer lists b, so the drop from two rows to one shows a reload
    // after the undo.
    f.service.route("GET", "/api/browse", pageAnswer({"d"}, 1));
    f.model->presentation().toast()->undo();
    QTRY_COMPARE(f.model->list(folderView).rows().size(), 1);
    QCOMPARE(f.model->list(folderView).total(), 1);
    QCOMPARE(f.countOf(0, 0), 1);
}

// An answer that arrives after signing out belongs to a session that has ended, and must not write
// into the one that follows.
void TestAppModelFolders::signOutBeforeTheAnswerWritesNothing()
{
    FolderFixture f;
    f.service.route(
        "POST", draftsItems,
        ScriptedResponse::json(200, QByteArray("{}")).withDelay(std::chrono::milliseconds(100)));
    const qsizetype requests = f.service.requestCount();
    f.model->add(rowItem(), drafts());
    // Signing out any earlier could happen before the request was sent, and the test would then
    // not cover a late answer.
    QVERIFY(f.service.waitForRequests(requests + 1));
    f.model->signOut();
    // Signed in again and with a tree in place, the model could show a toast or a changed count,
    // so a late write would be noticed.
    AppModelSeed::setSignedIn(*f.model, true);
    AppModelSeed::setFolders(*f.model, sampleFolders());
    // The answer has been written; a load after it lets it land before that load ends.
    QVERIFY(f.service.waitForAnswers(requests + 1));
    await(f.model->list(ViewID::everything()).refresh());
    QVERIFY(!f.model->presentation().toast());
    QCOMPARE(f.model->folders(), sampleFolders());
    QCOMPARE(AppModelSeed::countLog(*f.model).edits(), 0);
}

void TestAppModelFolders::visitOpensOnlyWebPages_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << QUrl(QStringLiteral("https://example.com/a")) << true;
    QTest::newRow("http") << QUrl(QStringLiteral("http://example.com/a")) << true;
    QTest::newRow("file") << QUrl(QStringLiteral("file:///etc/passwd")) << false;
    QTest::newRow("another program") << QUrl(QStringLiteral("ssh://host")) << false;
}

// Only http and https addresses reach the desktop. For those the item is also noted as viewed and
// one activity request is sent; for other schemes all three stay away.
void TestAppModelFolders::visitOpensOnlyWebPages()
{
    QFETCH(QUrl, url);
    QFETCH(bool, opened);
    AppModelFixture fixture;
    fixture.service.route("POST", "/api/activity", ScriptedResponse::json(200, QByteArray("{}")));
    AppModel &model = fixture.make();
    model.visit(itemWith(url));
    QCOMPARE(fixture.desktop.openedURLs.size(), opened ? 1 : 0);
    QCOMPARE(AppModelSeed::viewedHere(model).contains(QStringLiteral("i1")), opened);
    // The activity request goes out after visit() has returned, so it is waited for, while the
    // opened page and the viewed mark are there at once.
    if (opened)
        QTRY_COMPARE(fixture.requestsTo("/api/activity"), 1);
    else
        QCOMPARE(fixture.requestsTo("/api/activity"), 0);

    // No address: nothing at all.
    model.visit(itemWith(std::nullopt));
    // The number is the same as after the first visit, so the visit without an address opened
    // nothing more.
    QCOMPARE(fixture.desktop.openedURLs.size(), opened ? 1 : 0);
}

// A class with Q_OBJECT that is defined in a .cpp file needs moc's output included in that same
// file, after the class, or the test does not link.
QTEST_MAIN(TestAppModelFolders)
#include "tst_appmodelfolders.moc"
