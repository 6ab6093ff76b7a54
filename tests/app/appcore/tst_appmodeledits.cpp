// The app model's optimistic state and read edits at the stand-in service: what changes at once,
// what a confirmation, a refusal, an undo, a racing sidebar load and a sign-out in between do.

#include "appmodelfixture.h"
#include "appmodelseed.h"
#include "awaittask.h"
#include "heldanswers.h"

#include "appcore/appmodel.h"
#include "insights/insightsmodel.h"
#include "records/itemdetail.h"
#include "records/mavixdate.h"
#include "state/itemstore.h"
#include "state/listmodel.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using Section = CountDelta::Section;

namespace {

const ViewID topic = ViewID::topic(QStringLiteral("T1"));

// Keeps the order of the rows, so a comparison also shows whether a restored row came back at its
// old index.
QStringList idsOf(const ListModel &list)
{
    QStringList ids;
    for (const BrowseRow &row : list.rows())
        ids << row.id;
    return ids;
}

// The state and read flag are what the caller claims about the item; nothing is looked up in the
// model. The title is the id in capitals, as in detailOf(), so "b" gives "B".
ItemRef refOf(const QString &id, const QString &state = QStringLiteral("active"), bool read = false)
{
    return {id, id.toUpper(), state, read, std::nullopt};
}

// An active, unread item: readAt is left unset, so a read date found later was put there by an
// edit.
ItemDetail detailOf(const QString &id)
{
    ItemDetail detail;
    detail.id = id;
    detail.kind = QStringLiteral("article");
    detail.state = QStringLiteral("active");
    detail.contentRating = QStringLiteral("safe");
    detail.firstSavedAt = QStringLiteral("2026-03-01T10:00:00Z");
    detail.lastSavedAt = *detail.firstSavedAt;
    detail.status = QStringLiteral("ok");
    detail.title = id.toUpper();
    // An empty list and not an unset one, because edited() and shownEdit() dereference folders
    // without asking.
    detail.folders = QList<ItemFolder> {};
    return detail;
}

// A set, since the stale sections it is compared with have no order.
QSet<Section> everySection()
{
    const QList<Section> all = CountDelta::allSections();
    return {all.begin(), all.end()};
}

const QByteArray refusal = R"({"error":"That item is locked"})";

// Gives an empty string while no toast is up, so a test can poll for a text without first waiting
// for a toast to exist.
QString toastText(const AppModel &model)
{
    return model.presentation().toast() ? model.presentation().toast()->text : QString();
}

} // namespace

// A signed-in model on Everything with its sidebar, and three lists loaded: Everything (a, b, c),
// a topic (b, d) and the Archive (x).
class EditFixture : public AppModelFixture
{
public:
    // The timeout has to be in the setup before the model is built from it. A minute is far longer
    // than the delays used in these tests, so an edit times out just where a test passes a short
    // limit of its own.
    explicit EditFixture(std::chrono::milliseconds requestTimeout = std::chrono::seconds(60))
    {
        serveSession();
        AppModelSetup s = setup();
        s.requestTimeout = requestTimeout;
        // Takes the place of make(), which has no way to pass in the changed setup here.
        model = std::make_unique<AppModel>(s, settings);
        AppModel &m = *model;
        AppModelSeed::setSidebar(m, sampleSidebar());
        AppModelSeed::setFolders(m, sampleFolders());
        load(ViewID::everything(), {"a", "b", "c"});
        load(topic, {"b", "d"});
        load(ViewID::archived(), {"x"});
    }

    // All lists load from the same path, so the answer routed here stands for whichever list
    // refreshes next, until another load replaces it. The refresh is awaited before returning so
    // that two loads cannot pick up each other's rows. The total equals the number of ids.
    void load(const ViewID &view, const QStringList &ids)
    {
        service.route("GET", "/api/browse", pageAnswer(ids, ids.size()));
        await(model->list(view).refresh());
    }

    ListModel &everything() { return model->list(ViewID::everything()); }
    ListModel &topicList() { return model->list(topic); }
    ListModel &archive() { return model->list(ViewID::archived()); }
    // A reference into the model's current sidebar, which must exist. Tests that compare before
    // and after copy the counts or the whole sidebar first.
    const SidebarCounts &counts() const { return model->sidebar()->counts; }
};

class TestAppModelEdits : public QObject
{
    Q_OBJECT

private slots:
    void archiveChangesEverythingAtOnce();
    void confirmedEditToastsWithUndo();
    void refusedEditPutsEverythingBack_data();
    void refusedEditPutsEverythingBack();
    void refusalAfterASidebarLoadMarksTheRace();
    void undoPutsTheRowBackAndRestoresAtTheService();
    void undoRunsOnce();
    void refusedUndoShowsAndPutsTheEditBack();
    void refusedReadUndoPutsTheReadDateBack();
    void listsThatKeepTheStateKeepTheRow_data();
    void listsThatKeepTheStateKeepTheRow();
    void onlyTrashLeavesTheSearchIndex();
    void itemWithoutFactsMarksEverySection();
    void openItemFollowsTheEdit();
    void readToggle_data();
    void readToggle();
    void readUndoGivesTheMomentOfTheToggle();
    void refusedReadTogglePutsTheDateBack();
    void signOutInBetweenWritesNothing();
    void modelGoneInBetweenWritesNothing();
    void copyReadBeforeAnEditKeepsTheEdit_data();
    void copyReadBeforeAnEditKeepsTheEdit();
    void copyReadWhileTheEditIsOnItsWayKeepsTheEdit();
    void timedOutEditAsksWhatTheServiceDid_data();
    void timedOutEditAsksWhatTheServiceDid();
    void undoTakesTheRowOutOfListsLoadedSince_data();
    void undoTakesTheRowOutOfListsLoadedSince();
    void undoSelectsTheRestoredRow();
};

void TestAppModelEdits::archiveChangesEverythingAtOnce()
{
    EditFixture f;
    f.answerEdits("b");
    // A copy, because the edit below changes the counts that counts() refers to.
    const SidebarCounts before = f.counts();
    f.model->setItemState(refOf("b"), AppModel::archivedState, AppModel::archivedText);

    // Before the service has answered.
    QCOMPARE(idsOf(f.everything()), (QStringList {"a", "c"}));
    QCOMPARE(idsOf(f.topicList()), QStringList {"d"});
    // The Archive's loaded rows do not gain the item. Its count in the sidebar rises by one, and
    // the list is left to load again.
    QCOMPARE(idsOf(f.archive()), QStringList {"x"});
    // The total follows the row out, from 3 to 2, without asking the service.
    QCOMPARE(f.everything().total(), 2);
    QCOMPARE(f.counts().everything, before.everything - 1);
    QCOMPARE(f.counts().archived, before.archived + 1);
    // The toast reports a confirmed edit, so there is none while the request is still open.
    QVERIFY(!f.model->presentation().toast());

    QTRY_VERIFY(f.model->presentation().toast());
    QCOMPARE(f.lastRequestLine(), QStringLiteral("PATCH /api/items/b {\"state\":\"archived\"}"));
}

void TestAppModelEdits::confirmedEditToastsWithUndo()
{
    EditFixture f;
    f.answerEdits("b");
    // Set up before the edit so that the one signal sent on confirmation is caught.
    QSignalSpy changes(f.model.get(), &AppModel::itemsChanged);
    f.model->setItemState(refOf("b"), AppModel::archivedState, AppModel::archivedText);
    QTRY_VERIFY(f.model->presentation().toast());
    QCOMPARE(f.model->presentation().toast()->text, QStringLiteral("Archived"));
    QVERIFY(f.model->presentation().toast()->undo);
    QCOMPARE(changes.size(), 1);
    QVERIFY(f.model->insights().isStale());
    // Every other loaded list loads again when shown; the one on screen keeps its rows.
    QVERIFY(f.archive().isStale());
    QVERIFY(f.topicList().isStale());
    QVERIFY(!f.everything().isStale());
    // Confirmation settles the edit's entry in the count log; a pending one would still be held
    // against later sidebar loads.
    QCOMPARE(AppModelSeed::countLog(*f.model).pending(), 0);
}

// The first two rows show that the service's sentence is passed on whatever the status, the third
// that a known code is turned into a sentence. In the last the session ends and there is no toast
// to compare.
void TestAppModelEdits::refusedEditPutsEverythingBack_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("refused") << 409 << refusal << QStringLiteral("That item is locked") << true;
    QTest::newRow("server error") << 500 << refusal << QStringLiteral("That item is locked")
                                  << true;
    QTest::newRow("a code reads as its sentence")
        << 429 << QByteArray(R"({"error":"rate_limited"})")
        << QStringLiteral("Too many requests. Please try again in a little while.") << true;
    QTest::newRow("unauthorised signs out") << 401 << refusal << QString() << false;
}

void TestAppModelEdits::refusedEditPutsEverythingBack()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, toast);
    QFETCH(bool, signedIn);
    EditFixture f;
    // Recently viewed keeps trashed rows. That covers the other half of putting back: a row that
    // stayed has its state rewritten, where the other lists have to insert theirs again.
    f.load(ViewID::viewed(), {"b"});
    f.answerEdits("b", ScriptedResponse::json(status, answer));
    // Stored beforehand so that the cached copy can be seen to follow the edit and its reversal.
    f.model->items().put(detailOf("b"));
    const Sidebar before = *f.model->sidebar();
    f.model->setItemState(refOf("b"), AppModel::trashedState, AppModel::trashedText);
    QCOMPARE(f.model->items().cached("b")->state, QStringLiteral("trashed"));
    ListModel &viewed = f.model->list(ViewID::viewed());
    QCOMPARE(viewed.rows().first().state, QStringLiteral("trashed"));

    if (!signedIn) {
        QTRY_VERIFY(!f.model->signedIn());
        QVERIFY(!f.model->presentation().toast());
        // The model has signed out, so the lists and counts of the old session are not compared.
        return;
    }
    QTRY_VERIFY(f.model->presentation().toast());
    QCOMPARE(f.model->presentation().toast()->text, toast);
    // A refusal leaves nothing to undo, so its toast comes without the function.
    QVERIFY(!f.model->presentation().toast()->undo);
    // Back at its old index, in every list it left; the counts as they were.
    QCOMPARE(idsOf(f.everything()), (QStringList {"a", "b", "c"}));
    QCOMPARE(idsOf(f.topicList()), (QStringList {"b", "d"}));
    QCOMPARE(f.everything().total(), 3);
    QCOMPARE(*f.model->sidebar(), before);
    // No sidebar load came between the edit and its refusal, so the counts could be reversed
    // exactly and need no reload on that ground.
    QVERIFY(!AppModelSeed::sidebarStale(*f.model).contains(Section::raced));
    QCOMPARE(f.model->items().cached("b")->state, QStringLiteral("active"));
    QCOMPARE(viewed.rows().first().state, QStringLiteral("active"));
    QCOMPARE(AppModelSeed::countLog(*f.model).pending(), 0);
}

void TestAppModelEdits::refusalAfterASidebarLoadMarksTheRace()
{
    EditFixture f;
    // The delay holds the refusal back long enough for a whole sidebar load to finish first.
    f.answerEdits("b",
                  ScriptedResponse::json(409, refusal).withDelay(std::chrono::milliseconds(300)));
    const qsizetype requests = f.service.requestCount();
    f.model->setItemState(refOf("b"), AppModel::archivedState, AppModel::archivedText);
    // The edit has to be at the service before the sidebar is loaded, or the order under test
    // would be left to chance.
    QVERIFY(f.service.waitForRequests(requests + 1));
    // The sidebar load lands while the edit waits: its counts already leave the edit out.
    await(AppModelSeed::loadSidebar(*f.model));
    QCOMPARE(f.counts().everything, sampleSidebar().counts.everything);
    // Cleared so that whatever is marked afterwards comes from the refusal alone.
    AppModelSeed::setSidebarStale(*f.model, {});

    QTRY_VERIFY(f.model->presentation().toast());
    // The log cannot tell how the loaded counts relate to the refused edit, so the section is
    // marked for another load. Reversing it here would add 1 to a count that never lost it.
    QCOMPARE(AppModelSeed::sidebarStale(*f.model), QSet<Section> {Section::raced});
    // Not reversed on top of the loaded counts.
    QCOMPARE(f.counts().everything, sampleSidebar().counts.everything);
    QCOMPARE(idsOf(f.everything()), (QStringList {"a", "b", "c"}));
}

void TestAppModelEdits::undoPutsTheRowBackAndRestoresAtTheService()
{
    EditFixture f;
    f.answerEdits("b");
    const Sidebar before = *f.model->sidebar();
    f.model->setItemState(refOf("b"), AppModel::archivedState, AppModel::archivedText);
    QTRY_VERIFY(f.model->presentation().toast());
    // Created after the edit was confirmed, so the one signal awaited below belongs to the undo.
    QSignalSpy changes(f.model.get(), &AppModel::itemsChanged);
    await(f.archive().refresh()); // fresh again, so the undo's marking shows

    f.model->presentation().toast()->undo();
    // Checked straight after the call: the undo is itself optimistic and does not wait for the
    // service.
    QCOMPARE(idsOf(f.everything()), (QStringList {"a", "b", "c"}));
    QCOMPARE(idsOf(f.topicList()), (QStringList {"b", "d"}));
    QCOMPARE(*f.model->sidebar(), before);
    QTRY_COMPARE(changes.size(), 1);
    // The undo is an ordinary edit back to the state the ref had, which was "active".
    QCOMPARE(f.lastRequestLine(), QStringLiteral("PATCH /api/items/b {\"state\":\"active\"}"));
    QVERIFY(f.archive().isStale());
    QCOMPARE(AppModelSeed::countLog(*f.model).pending(), 0);
}

void TestAppModelEdits::undoRunsOnce()
{
    EditFixture f;
    f.answerEdits("b");
    const Sidebar before = *f.model->sidebar();
    f.model->setItemState(refOf("b"), AppModel::archivedState, AppModel::archivedText);
    QTRY_VERIFY(f.model->presentation().toast());
    // Copied out of the toast, so the second call does not depend on the toast still being up.
    const std::function<void()> undo = f.model->presentation().toast()->undo;
    QSignalSpy changes(f.model.get(), &AppModel::itemsChanged);
    const qsizetype requests = f.service.requestCount();
    undo();
    undo();
    QTRY_COMPARE(changes.size(), 1);
    // Exactly one request more than before; a second run would make it two and would also move the
    // counts a second time.
    QCOMPARE(f.service.requestCount(), requests + 1);
    QCOMPARE(*f.model->sidebar(), before);
}

// The service kept the edit when it refuses its undo: the failure shows and the screen shows
// the edit again, rows, detail, open item and counts alike.
void TestAppModelEdits::refusedUndoShowsAndPutsTheEditBack()
{
    EditFixture f;
    f.answerEdits("b");
    f.model->items().put(detailOf("b"));
    f.model->setOpenItem(ItemRef::fromDetail(detailOf("b")));
    f.model->setItemState(refOf("b"), AppModel::archivedState, AppModel::archivedText);
    QTRY_VERIFY(f.model->presentation().toast());
    // The sidebar with the archive applied, which is what must come back when the undo is refused.
    const Sidebar edited = *f.model->sidebar();

    // Replaces the accepting answer after the archive was confirmed, so the archive succeeds and
    // its undo is refused.
    f.answerEdits("b", ScriptedResponse::json(409, refusal));
    f.model->presentation().toast()->undo();
    QCOMPARE(idsOf(f.everything()), (QStringList {"a", "b", "c"}));
    QCOMPARE(f.model->openItem()->state, QStringLiteral("active"));

    // Polls for the text and not for a toast as such, since the one saying "Archived" may still be
    // up.
    QTRY_COMPARE(toastText(*f.model), QStringLiteral("That item is locked"));
    QCOMPARE(idsOf(f.everything()), (QStringList {"a", "c"}));
    QCOMPARE(idsOf(f.topicList()), QStringList {"d"});
    QCOMPARE(f.model->items().cached("b")->state, QStringLiteral("archived"));
    QCOMPARE(f.model->openItem()->state, QStringLiteral("archived"));
    QCOMPARE(*f.model->sidebar(), edited);
    QCOMPARE(AppModelSeed::countLog(*f.model).pending(), 0);
}

void TestAppModelEdits::refusedReadUndoPutsTheReadDateBack()
{
    EditFixture f;
    f.answerEdits("b");
    f.model->items().put(detailOf("b"));
    f.model->toggleRead(refOf("b"));
    QTRY_VERIFY(f.model->presentation().toast());
    const Sidebar edited = *f.model->sidebar();
    // The model reads the time from the fixture's clock, so the expected date can be worked out
    // exactly.
    const std::optional<QString> readAt = MavixDate::isoString(f.now);

    f.answerEdits("b", ScriptedResponse::json(409, refusal));
    f.model->presentation().toast()->undo();
    // "b" is at index 1 in Everything (a, b, c) and at index 0 in the topic (b, d). The undo
    // removes the date at once, before the refusal brings it back.
    QCOMPARE(f.everything().rows().at(1).readAt, std::nullopt);

    QTRY_COMPARE(toastText(*f.model), QStringLiteral("That item is locked"));
    QCOMPARE(f.everything().rows().at(1).readAt, readAt);
    QCOMPARE(f.topicList().rows().at(0).readAt, readAt);
    QCOMPARE(f.model->items().cached("b")->readAt, readAt);
    QCOMPARE(*f.model->sidebar(), edited);
    QCOMPARE(AppModelSeed::countLog(*f.model).pending(), 0);
}

// The last column says whether a row in the given new state still belongs in the view. Archiving
// takes an item out of recently added but not out of recently viewed, and restoring takes it out
// of the Archive.
void TestAppModelEdits::listsThatKeepTheStateKeepTheRow_data()
{
    QTest::addColumn<ViewID>("view");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("kept");
    QTest::newRow("recently viewed, archived") << ViewID::viewed() << "archived" << true;
    QTest::newRow("hidden, trashed") << ViewID::hidden() << "trashed" << true;
    QTest::newRow("trash, trashed") << ViewID::trash() << "trashed" << true;
    QTest::newRow("recently added, archived") << ViewID::recent() << "archived" << false;
    QTest::newRow("archive, restored") << ViewID::archived() << "active" << false;
}

void TestAppModelEdits::listsThatKeepTheStateKeepTheRow()
{
    QFETCH(ViewID, view);
    QFETCH(QString, state);
    QFETCH(bool, kept);
    EditFixture f;
    f.answerEdits("b");
    // The list holds "b" alone, so its size is 1 if the row was kept and 0 if it left.
    f.load(view, {"b"});
    f.model->setItemState(refOf("b"), state, QStringLiteral("Done"));
    QCOMPARE(f.model->list(view).rows().size(), kept ? 1 : 0);
    // A row that stays shows the new state, so its menu offers the way back.
    if (kept)
        QCOMPARE(f.model->list(view).rows().first().state, state);
    // The toast comes with the answer, so the edit has run its course before the fixture is torn
    // down.
    QTRY_VERIFY(f.model->presentation().toast());
}

void TestAppModelEdits::onlyTrashLeavesTheSearchIndex()
{
    EditFixture f;
    f.answerEdits("b");
    f.model->setItemState(refOf("b"), AppModel::archivedState, AppModel::archivedText);
    // Archived items stay searchable: nothing has been removed from the desktop's index at this
    // point.
    QCOMPARE(f.desktop.removedIds, QList<QStringList>());
    f.model->setItemState(refOf("b"), AppModel::trashedState, AppModel::trashedText);
    // Trashing removes the item at once, in one call that names just this id.
    QCOMPARE(f.desktop.removedIds, QList<QStringList> {QStringList {"b"}});
    const qsizetype indexed = f.desktop.indexed.size();
    f.model->setItemState(refOf("b", "trashed"), AppModel::activeState, AppModel::restoredText);
    // Waits until all three edits are settled, so that a late change to the index would show in
    // the two checks below.
    QTRY_COMPARE(AppModelSeed::countLog(*f.model).pending(), 0);
    QCOMPARE(f.desktop.indexed.size(), indexed);
    // Restoring neither indexes the item here nor removes it a second time; the one removal is
    // still that of the trashing.
    QCOMPARE(f.desktop.removedIds.size(), 1);
}

// "zz" is in no loaded list and has no stored detail, so the model cannot work out which counts
// the edit touches. It leaves the numbers alone and marks all sections for a reload, while the
// edit itself is still sent.
void TestAppModelEdits::itemWithoutFactsMarksEverySection()
{
    EditFixture f;
    f.answerEdits("zz");
    const Sidebar before = *f.model->sidebar();
    f.model->setItemState(refOf("zz"), AppModel::archivedState, AppModel::archivedText);
    QCOMPARE(AppModelSeed::sidebarStale(*f.model), everySection());
    QCOMPARE(*f.model->sidebar(), before);
    QTRY_VERIFY(f.model->presentation().toast());
    QCOMPARE(f.service.lastRequest().path, QByteArray("/api/items/zz"));
}

void TestAppModelEdits::openItemFollowsTheEdit()
{
    EditFixture f;
    f.answerEdits("b", ScriptedResponse::json(409, refusal));
    f.model->items().put(detailOf("b"));
    f.model->setOpenItem(ItemRef::fromDetail(detailOf("b")));
    f.model->setItemState(refOf("b"), AppModel::archivedState, AppModel::archivedText);
    // The open item is a ref of its own beside the rows and the stored detail, so it has to be
    // changed with them and, after the refusal, changed back.
    QCOMPARE(f.model->openItem()->state, QStringLiteral("archived"));
    QTRY_VERIFY(f.model->presentation().toast());
    QCOMPARE(f.model->openItem()->state, QStringLiteral("active"));
}

void TestAppModelEdits::readToggle_data()
{
    QTest::addColumn<bool>("wasRead");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("body");
    QTest::newRow("unread item") << false << QStringLiteral("Marked as read")
                                 << QStringLiteral("{\"read\":true}");
    QTest::newRow("read item") << true << QStringLiteral("Marked as unread")
                               << QStringLiteral("{\"read\":false}");
}

void TestAppModelEdits::readToggle()
{
    QFETCH(bool, wasRead);
    QFETCH(QString, toast);
    QFETCH(QString, body);
    EditFixture f;
    f.answerEdits("b");
    f.model->items().put(detailOf("b"));
    // The ref decides the direction of the toggle. The stored detail is unread in both rows, yet a
    // ref that says read leads to "Marked as unread" and a body of false.
    f.model->toggleRead(refOf("b", "active", wasRead));

    const std::optional<QString> expected
        = wasRead ? std::nullopt : std::optional(MavixDate::isoString(f.now));
    QCOMPARE(f.everything().rows().at(1).readAt, expected);
    QCOMPARE(f.topicList().rows().at(0).readAt, expected);
    QCOMPARE(f.model->items().cached("b")->readAt, expected);
    QTRY_VERIFY(f.model->presentation().toast());
    QCOMPARE(f.model->presentation().toast()->text, toast);
    QVERIFY(f.model->presentation().toast()->undo);
    // The recorded line is method, path and body joined by spaces. The body carries just the flag;
    // the date shown on screen is the model's own.
    QCOMPARE(f.lastRequestLine(), QStringLiteral("POST /api/items/b/read ") + body);
}

// The read date the item had is not kept: undoing "Marked as unread" dates it at the toggle.
void TestAppModelEdits::readUndoGivesTheMomentOfTheToggle()
{
    EditFixture f;
    f.answerEdits("b");
    // Kept because the clock is moved on before the undo.
    const QDateTime toggledAt = f.now;
    f.model->toggleRead(refOf("b", "active", true));
    QTRY_VERIFY(f.model->presentation().toast());
    // With 90 seconds between toggle and undo, the two moments give different dates, so the check
    // shows which of them the undo uses.
    f.now = toggledAt.addSecs(90);
    QSignalSpy changes(f.model.get(), &AppModel::itemsChanged);
    f.model->presentation().toast()->undo();
    QCOMPARE(f.everything().rows().at(1).readAt, MavixDate::isoString(toggledAt));
    QTRY_COMPARE(changes.size(), 1);
    QCOMPARE(f.lastRequestLine(), QStringLiteral("POST /api/items/b/read {\"read\":true}"));
}

void TestAppModelEdits::refusedReadTogglePutsTheDateBack()
{
    EditFixture f;
    f.answerEdits("b", ScriptedResponse::json(409, refusal));
    const Sidebar before = *f.model->sidebar();
    f.model->toggleRead(refOf("b"));
    // The date is there before the answer comes, so its absence after the refusal is a reversal
    // and not an edit that never showed.
    QVERIFY(f.everything().rows().at(1).readAt);
    QTRY_VERIFY(f.model->presentation().toast());
    QCOMPARE(f.model->presentation().toast()->text, QStringLiteral("That item is locked"));
    QCOMPARE(f.everything().rows().at(1).readAt, std::nullopt);
    QCOMPARE(*f.model->sidebar(), before);
    QCOMPARE(AppModelSeed::countLog(*f.model).pending(), 0);
}

void TestAppModelEdits::signOutInBetweenWritesNothing()
{
    EditFixture f;
    f.answerEdits("b",
                  ScriptedResponse::json(409, refusal).withDelay(std::chrono::milliseconds(100)));
    // The fixture has already made requests of its own, so the waits count from here and not from
    // zero.
    const qsizetype requests = f.service.requestCount();
    f.model->setItemState(refOf("b"), AppModel::archivedState, AppModel::archivedText);
    f.model->toggleRead(refOf("b"));
    // Both edits must have reached the service before the sign-out; their refusals are still held
    // back by the delay.
    QVERIFY(f.service.waitForRequests(requests + 2));
    f.model->signOut();
    // Signed in again before the refusals come: nothing of the old edits may land here.
    AppModelSeed::setSignedIn(*f.model, true);
    // The new session starts with the sample sidebar and, below, with a list without "b". A late
    // reversal would show at once, as a third row or as shifted counts.
    AppModelSeed::setSidebar(*f.model, sampleSidebar());
    f.load(ViewID::everything(), {"a", "c"});
    // The refusals have been answered; a load after them lets them land before it ends.
    QVERIFY(f.service.waitForAnswers(f.service.requestCount()));
    f.load(ViewID::everything(), {"a", "c"});
    QVERIFY(!f.model->presentation().toast());
    QCOMPARE(idsOf(f.everything()), (QStringList {"a", "c"}));
    QCOMPARE(*f.model->sidebar(), sampleSidebar());
    QCOMPARE(AppModelSeed::sidebarStale(*f.model), QSet<Section>());
    // edits() and not pending(): the log of the old session is gone altogether, not just settled.
    QCOMPARE(AppModelSeed::countLog(*f.model).edits(), 0);
}

void TestAppModelEdits::modelGoneInBetweenWritesNothing()
{
    EditFixture f;
    f.answerEdits("b",
                  ScriptedResponse::json(409, refusal).withDelay(std::chrono::milliseconds(100)));
    const qsizetype requests = f.service.requestCount();
    f.model->setItemState(refOf("b"), AppModel::archivedState, AppModel::archivedText);
    QVERIFY(f.service.waitForRequests(requests + 1));
    // Destroys the model while the edit waits at the service, which aborts the request.
    f.model.reset();
    // The aborted request resumes its task, which must touch nothing of the model: the
    // sanitizers see to that once the task has run on, after the service's answer.
    QVERIFY(f.service.waitForAnswers(requests + 1));
    QCoreApplication::processEvents();
    // Deferred deletes are sent explicitly, since processEvents() alone may leave them queued
    // outside a running event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The resumed task sent nothing further, neither a retry nor a query for the item.
    QCOMPARE(f.service.requestCount(), requests + 1);
}

namespace {

// The edits that a copy read too early could overwrite. The archive is watched in recently viewed,
// because a list that drops the row would have no state left to compare.
enum class Edit { read, archiveWhereKept, addToFolder };

} // namespace

// Lets the enum be a test data column. The macro specialises a template in the global namespace,
// which is why the unnamed namespace is closed before it and opened again after.
Q_DECLARE_METATYPE(Edit)

namespace {

// The edit as the user makes it, and as the service's copy of the item says it once made.
void makeEdit(EditFixture &f, Edit edit)
{
    switch (edit) {
    case Edit::read:
        f.model->toggleRead(refOf("b"));
        break;
    case Edit::archiveWhereKept:
        f.model->setItemState(refOf("b"), AppModel::archivedState, AppModel::archivedText);
        break;
    case Edit::addToFolder:
        f.model->add(refOf("b"), sampleFolders().first());
        break;
    }
}

// Works on its own copy of the detail, so the caller's stays as it was before the edit. It must
// mirror makeEdit() case by case, down to the folder, as the results are compared field for field.
ItemDetail edited(ItemDetail detail, Edit edit, const QDateTime &now)
{
    switch (edit) {
    case Edit::read:
        detail.readAt = MavixDate::isoString(now);
        break;
    case Edit::archiveWhereKept:
        detail.state = AppModel::archivedState;
        break;
    case Edit::addToFolder:
        // Needs a folder list that is set, as detailOf() provides.
        detail.folders->append(
            ItemFolder {sampleFolders().first().id, sampleFolders().first().name});
        break;
    }
    return detail;
}

// Compares the method too, because the state edit is a PATCH to the same path. A query counts as
// soon as it is recorded, even while its answer is held back.
qsizetype itemQueries(const EditFixture &f)
{
    qsizetype count = 0;
    for (const RecordedRequest &request : f.service.requests())
        count += request.method == "GET" && request.path == "/api/items/b" ? 1 : 0;
    return count;
}

// What the row and the stored detail say of the edit.
QString shownEdit(EditFixture &f, Edit edit)
{
    // Requires a stored detail for "b" and a loaded recently viewed list with "b" as its first
    // row; both are dereferenced unasked.
    const std::optional<ItemDetail> detail = f.model->items().cached("b");
    const BrowseRow row = f.model->list(ViewID::viewed()).rows().at(0);
    switch (edit) {
    case Edit::read:
        return QString(row.readAt ? "read" : "unread") + " / "
            + (detail->readAt ? "read" : "unread");
    case Edit::archiveWhereKept:
        return row.state + " / " + detail->state;
    case Edit::addToFolder:
        // A folder edit is read from the detail alone, so the result has one part where the others
        // have row and detail.
        return QString::number(detail->folders->size()) + " folder(s)";
    }
    return {};
}

} // namespace

void TestAppModelEdits::copyReadBeforeAnEditKeepsTheEdit_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("shown");
    // The row comes first and the detail second, in the format of shownEdit().
    QTest::newRow("mark read") << Edit::read << "read / read";
    QTest::newRow("archive in a list that keeps the row")
        << Edit::archiveWhereKept << "archived / archived";
    QTest::newRow("add to a folder") << Edit::addToFolder << "1 folder(s)";
}

// The preview refreshes its copy of the item; the user edits the row before the service
// answers. That answer, read before the edit, must not put the row or the detail back; the
// copy fetched after it is taken.
void TestAppModelEdits::copyReadBeforeAnEditKeepsTheEdit()
{
    QFETCH(Edit, edit);
    QFETCH(QString, shown);
    EditFixture f;
    f.answerEdits("b");
    f.service.route("POST", "/api/folders/" + sampleFolders().first().id.toUtf8() + "/items",
                    ScriptedResponse::json(200, QByteArray("{}")));
    f.load(ViewID::viewed(), {"b"});
    const ItemDetail before = detailOf("b");
    ItemDetail after = edited(before, edit, f.now);
    // Apart from the title this copy equals the edited item, so the title is what tells that it
    // was taken and not just the local edit still showing.
    after.title = QStringLiteral("B, read after the edit");
    // Answer 0 is the item before the edit and answer 1 the item after it; each waits at the
    // service until it is released by its index.
    HeldAnswers held({ScriptedResponse::json(200, QJsonValue(before.toJson())),
                      ScriptedResponse::json(200, QJsonValue(after.toJson()))});
    f.service.route("GET", "/api/items/b", held.handler());
    f.model->items().put(before);
    // The stored copy stays usable but counts as old, so ensure() asks the service for a new one.
    f.model->items().markStale("b");
    f.model->items().ensure("b", true);
    // The query has to be at the service before the edit is made; otherwise its answer would not
    // be older than the edit.
    QTRY_COMPARE(itemQueries(f), 1);

    makeEdit(f, edit);
    QTRY_VERIFY(f.model->presentation().toast());
    QCOMPARE(shownEdit(f, edit), shown);
    const QJsonObject editedHere = f.model->items().cached("b")->toJson();
    // The whole detail is compared, so the edit must have changed its own field and no other.
    QCOMPARE(editedHere, edited(before, edit, f.now).toJson());

    // Read before the release, so that the wait below is for exactly the answer let go.
    const qsizetype answered = f.service.answerCount();
    held.release(0);
    QVERIFY(f.service.waitForAnswers(answered + 1));
    // waitForAnswers() speaks for the service alone. The round trip gives the model time to take
    // the old copy in, without which the checks that nothing changed would pass too early.
    f.roundTrip();
    QCOMPARE(shownEdit(f, edit), shown);
    QCOMPARE(f.model->items().cached("b")->toJson(), editedHere);

    // Asked again, after the edit: that copy is the item as it is now.
    QTRY_COMPARE(itemQueries(f), 2);
    // The second query was sent after the edit was confirmed, so its copy may replace the local
    // one, title included.
    held.release(1);
    QTRY_COMPARE(f.model->items().cached("b")->title, after.title);
    QCOMPARE(shownEdit(f, edit), shown);
    QCOMPARE(f.model->list(ViewID::viewed()).rows().at(0).title, after.title);
}

// The service as it is: its copies of the item say "active" until it has taken the archive.
// The first copy and the archive each wait until the test lets them go.
class HeldArchive
{
public:
    HeldArchive(EditFixture &f, const ItemDetail &before)
    {
        ItemDetail after = before;
        after.state = AppModel::archivedState;
        m_state->before = QJsonValue(before.toJson());
        m_state->after = QJsonValue(after.toJson());
        // A promise gives out its future once; sharing it lets any number of requests wait for the
        // same release.
        m_state->copyReleased = m_copy.get_future().share();
        m_state->patchReleased = m_patch.get_future().share();
        // The handlers hold the state by shared pointer and not through this object, so one that
        // is still running keeps what it reads alive.
        f.service.route("GET", "/api/items/b", [state = m_state](const RecordedRequest &) {
            // exchange() returns true to the first query alone. That one waits for releaseCopy(),
            // and later ones are answered at once.
            if (state->firstCopy.exchange(false))
                state->copyReleased.wait_for(std::chrono::seconds(10));
            // The choice is made after the wait, so a copy released before the archive still says
            // "active", however long it was held.
            return ScriptedResponse::json(200, state->taken ? state->after : state->before);
        });
        f.service.route("PATCH", "/api/items/b", [state = m_state](const RecordedRequest &) {
            // The limit keeps a test that fails before the release from blocking the service for
            // good.
            state->patchReleased.wait_for(std::chrono::seconds(10));
            // Set before the answer is returned, so a query sent after the archive was confirmed
            // is sure to get the archived copy.
            state->taken = true;
            return ScriptedResponse::json(200, QByteArray("{}"));
        });
    }
    // Lets go of whatever is still held, so a test that returns early leaves no handler waiting
    // out its ten seconds.
    ~HeldArchive()
    {
        releaseCopy();
        releasePatch();
    }
    void releaseCopy() { release(m_copy); }
    void releasePatch() { release(m_patch); }

private:
    struct State
    {
        QJsonValue before;
        QJsonValue after;
        // Atomic, as handlers wait here while the test goes on, so more than one thread is at work
        // on the state.
        std::atomic<bool> firstCopy = true;
        std::atomic<bool> taken = false;
        std::shared_future<void> copyReleased;
        std::shared_future<void> patchReleased;
    };
    // May be called twice for the same promise, by the test and again by the destructor. The
    // second set_value() throws, and the exception is swallowed because the promise is already
    // kept.
    static void release(std::promise<void> &promise)
    {
        try {
            promise.set_value();
        } catch (const std::future_error &) { // let go already
        }
    }

    std::promise<void> m_copy;
    std::promise<void> m_patch;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// A copy asked for before the archive is answered, and any copy asked for while it is on its
// way, are read before the service took the archive: none may put the row back to "active".
// The item is asked for again once the archive is taken.
void TestAppModelEdits::copyReadWhileTheEditIsOnItsWayKeepsTheEdit()
{
    EditFixture f;
    f.load(ViewID::viewed(), {"b"});
    const ItemDetail before = detailOf("b");
    // Routes both the query and the PATCH itself, so answerEdits() is not called here: a later
    // route for the same path would take the place of the held one.
    HeldArchive service(f, before);
    f.model->items().put(before);
    f.model->items().markStale("b");
    f.model->items().ensure("b", true);
    QTRY_COMPARE(itemQueries(f), 1);

    const qsizetype requests = f.service.requestCount();
    f.model->setItemState(refOf("b"), AppModel::archivedState, AppModel::archivedText);
    // The archive has arrived but is held, so the service's copy still says "active" when the
    // first query is let go.
    QVERIFY(f.service.waitForRequests(requests + 1));
    const qsizetype answered = f.service.answerCount();
    service.releaseCopy();
    QVERIFY(f.service.waitForAnswers(answered + 1));
    f.roundTrip();
    QCOMPARE(shownEdit(f, Edit::archiveWhereKept), QStringLiteral("archived / archived"));
    QCOMPARE(itemQueries(f), 1); // not asked again while the archive is on its way

    service.releasePatch();
    QTRY_COMPARE(toastText(*f.model), AppModel::archivedText);
    // The copy dropped above is made up for by one new query, sent after the archive has been
    // confirmed.
    QTRY_COMPARE(itemQueries(f), 2);
    // Waits until nothing is left unanswered, so the last comparison is made with the new copy
    // delivered.
    QTRY_COMPARE(f.service.answerCount(), f.service.requestCount());
    f.roundTrip();
    QCOMPARE(shownEdit(f, Edit::archiveWhereKept), QStringLiteral("archived / archived"));
}

namespace {

// What the service's copy of the item tells after the time-out: the edit is in it, the edit is not
// in it, or the query itself fails and there is no copy.
enum class CopySays { taken, notTaken, nothing };

} // namespace

Q_DECLARE_METATYPE(CopySays)

void TestAppModelEdits::timedOutEditAsksWhatTheServiceDid_data()
{
    QTest::addColumn<bool>("read");
    QTest::addColumn<CopySays>("copy");
    QTest::addColumn<bool>("rolledBack");
    QTest::addColumn<QString>("toast");
    const QString timedOut = QStringLiteral("The request timed out.");
    const QString mayHave = timedOut + QStringLiteral(" It may have gone through all the same.");
    QTest::newRow("archive taken") << false << CopySays::taken << false << "Archived";
    QTest::newRow("archive not taken") << false << CopySays::notTaken << true << timedOut;
    // Without a copy the edit can be neither confirmed nor ruled out, so it stays on screen and
    // the toast goes on saying that it may have gone through.
    QTest::newRow("archive, no copy") << false << CopySays::nothing << false << mayHave;
    QTest::newRow("read taken") << true << CopySays::taken << false << "Marked as read";
    QTest::newRow("read not taken") << true << CopySays::notTaken << true << timedOut;
}

// The edit's answer does not come in time. Nothing goes back before the service's copy of
// the item says what it did; without a copy the edit stays and its counts load again.
void TestAppModelEdits::timedOutEditAsksWhatTheServiceDid()
{
    QFETCH(bool, read);
    QFETCH(CopySays, copy);
    QFETCH(bool, rolledBack);
    QFETCH(QString, toast);
    // Short enough for the held edit to time out well within the ten seconds allowed for the toast
    // further down.
    EditFixture f(std::chrono::milliseconds(1500));
    // Never released, so the edit itself gets no answer in time in any of the rows.
    HeldAnswers edit({ScriptedResponse::json(200, QByteArray("{}"))});
    f.answerEdits("b");
    // Comes after answerEdits() on purpose: the later route replaces the accepting one for the
    // edit under test.
    f.service.route(read ? "POST" : "PATCH", read ? "/api/items/b/read" : "/api/items/b",
                    edit.handler());
    ItemDetail detail = detailOf("b");
    // Unless the edit was taken, the copy is the item as it stood before it, active and unread.
    if (copy == CopySays::taken) {
        detail.state = read ? detail.state : AppModel::archivedState;
        if (read)
            detail.readAt = MavixDate::isoString(f.now);
    }
    HeldAnswers copies({copy == CopySays::nothing
                            ? ScriptedResponse::json(500, refusal)
                            : ScriptedResponse::json(200, QJsonValue(detail.toJson()))});
    f.service.route("GET", "/api/items/b", copies.handler());
    const Sidebar before = *f.model->sidebar();
    if (read)
        f.model->toggleRead(refOf("b"));
    else
        f.model->setItemState(refOf("b"), AppModel::archivedState, AppModel::archivedText);
    // Captured right after the call, so these are the optimistic rows and counts that must outlast
    // the time-out.
    const Sidebar edited = *f.model->sidebar();
    const QStringList editedRows = idsOf(f.everything());

    // Timed out: the service is asked, and the edit stays on screen meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(
        toastText(*f.model),
        QStringLiteral("The request timed out. It may have gone through all the same."), 10000);
    QTRY_COMPARE(itemQueries(f), 1);
    QCOMPARE(idsOf(f.everything()), editedRows);
    QCOMPARE(*f.model->sidebar(), edited);

    const qsizetype answered = f.service.answerCount();
    copies.release(0);
    QVERIFY(f.service.waitForAnswers(answered + 1));
    QTRY_COMPARE(toastText(*f.model), toast);
    // In the row without a copy the expected toast is the one already showing, so the comparison
    // above is met at once. After the round trip the same check tells whether the copy's failure
    // has changed it.
    f.roundTrip();
    QCOMPARE(toastText(*f.model), toast);
    QCOMPARE(AppModelSeed::countLog(*f.model).pending(), 0);
    if (rolledBack) {
        QCOMPARE(idsOf(f.everything()), (QStringList {"a", "b", "c"}));
        QCOMPARE(*f.model->sidebar(), before);
        return;
    }
    QCOMPARE(idsOf(f.everything()), editedRows);
    // The counts alone are compared, where the rolled back case above compares the whole sidebar.
    QCOMPARE(f.model->sidebar()->counts, edited.counts);
    if (copy == CopySays::nothing)
        QCOMPARE(AppModelSeed::sidebarStale(*f.model), everySection());
    else
        QVERIFY(f.model->presentation().toast()->undo);
}

namespace {

// One edit with the list that the item moves to, bundled so that a test row needs a single column.
struct EditAndList
{
    QString state;
    QString toast;
    ViewID view;
};

} // namespace

Q_DECLARE_METATYPE(EditAndList)

void TestAppModelEdits::undoTakesTheRowOutOfListsLoadedSince_data()
{
    QTest::addColumn<EditAndList>("edit");
    QTest::newRow("archive, then the Archive")
        << EditAndList {AppModel::archivedState, AppModel::archivedText, ViewID::archived()};
    QTest::newRow("trash, then the Trash")
        << EditAndList {AppModel::trashedState, AppModel::trashedText, ViewID::trash()};
}

// The user goes to the list the item went to before pressing undo: that list, loaded after
// the edit, lists the item; the undo takes it out, so the list's total and the sidebar's count
// agree again.
void TestAppModelEdits::undoTakesTheRowOutOfListsLoadedSince()
{
    QFETCH(EditAndList, edit);
    EditFixture f;
    f.answerEdits("b");
    const Sidebar before = *f.model->sidebar();
    f.model->setItemState(refOf("b"), edit.state, edit.toast);
    QTRY_VERIFY(f.model->presentation().toast());
    AppModelSeed::setPlace(*f.model, Place::view(edit.view));
    // Stands for a list fetched after the edit, so it holds "b" although the model never put it
    // there. The undo therefore cannot rely on the lists that were loaded when the edit was made.
    f.load(edit.view, {"b", "x"});
    ListModel &gone = f.model->list(edit.view);
    QCOMPARE(gone.total(), 2);

    f.model->presentation().toast()->undo();
    QCOMPARE(idsOf(gone), QStringList {"x"});
    // The total falls from 2 to 1 with the row, in step with the sidebar's count.
    QCOMPARE(gone.total(), 1);
    QCOMPARE(idsOf(f.everything()), (QStringList {"a", "b", "c"}));
    QCOMPARE(f.model->sidebar()->counts, before.counts);
    QTRY_COMPARE(f.lastRequestLine(), QStringLiteral("PATCH /api/items/b {\"state\":\"active\"}"));
    f.roundTrip();
    // Checked again after the undo has been answered, as the confirmation must not bring the row
    // back.
    QCOMPARE(idsOf(gone), QStringList {"x"});
    QCOMPARE(AppModelSeed::countLog(*f.model).pending(), 0);
}

// An undo in the list the row left selects it again, so the preview shows the item again; a
// selection moved on since stays where the user put it.
void TestAppModelEdits::undoSelectsTheRestoredRow()
{
    EditFixture f;
    f.answerEdits("b");
    // Both rounds share one fixture. This works because the first undo puts "b" back in its place,
    // ready to be selected and archived again.
    for (const bool movedOn : {false, true}) {
        f.everything().setSelection(QStringLiteral("b"));
        f.model->setItemState(refOf("b"), AppModel::archivedState, AppModel::archivedText);
        // Removing the selected row moves the selection to the next one: in a, b, c that is "c"
        // after "b".
        QCOMPARE(f.everything().selection(), QStringLiteral("c"));
        QTRY_VERIFY(f.model->presentation().toast());
        if (movedOn)
            f.everything().setSelection(QStringLiteral("a"));
        f.model->presentation().toast()->undo();
        // In the first round the selection is still the "c" the model chose, so the undo may move
        // it to "b". In the second the user chose "a", and it stays.
        QCOMPARE(f.everything().selection(), movedOn ? QStringLiteral("a") : QStringLiteral("b"));
        QTRY_COMPARE(AppModelSeed::countLog(*f.model).pending(), 0);
        // Without this the next round's wait for a toast could be met by the one left from this
        // round.
        f.model->presentation().setToast(std::nullopt);
    }
}

// Runs on a QCoreApplication: the model is tested without a window or a display.
QTEST_GUILESS_MAIN(TestAppModelEdits)
#include "tst_appmodeledits.moc"
