// Session loads, the sidebar load with its stale marks, refreshes on activation and sign-out,
// against the stand-in service with a settable date.

#include "appmodelfixture.h"
#include "appmodelseed.h"
#include "awaittask.h"
#include "gatedsessionstore.h"
#include "heldanswers.h"
#include "planservice.h"

#include "appcore/planmodel.h"
#include "appcore/savedraft.h"
#include "client/apierror.h"
#include "insights/insightsmodel.h"
#include "state/listmodel.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

using Section = CountDelta::Section;

// Runs five passes of the event loop so that work queued by one pass gets its turn in the next. It
// does not wait for the network: processEvents() returns once nothing is pending, so a test that
// needs an answer adds a round trip or a QTRY check.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Work of the model and of the plan model it owns, each awaiting one answer.
enum class SessionWork { account, plan };

} // namespace

// The macro specialises a template of the global namespace, so it stands between the two anonymous
// namespaces. With it the enum can travel through a QVariant, which addColumn() and QFETCH rely
// on.
Q_DECLARE_METATYPE(SessionWork)

namespace {

// Gives both kinds of work one task type for the data-driven test. A QCoro task runs as soon as it
// is called, up to its first suspension, so the request is under way when this returns. The model
// is held by reference across the suspension and has to outlive the task.
QCoro::Task<> startWork(AppModel &model, SessionWork work)
{
    if (work == SessionWork::account)
        co_await model.loadMe({});
    else
        co_await model.plan().loadSummary();
}

// The answer that ends a session. The tests route it to one path at a time to show that a 401
// signs out wherever it arrives.
ScriptedResponse unauthorised()
{
    return ScriptedResponse::json(401, QByteArray(R"({"error":"unauthorized"})"));
}

} // namespace

// The tests put a real model before a scripted service, seed its private state through
// AppModelSeed, run one operation and compare what the model, the session store and the desktop
// hold afterwards. Time comes from the fixture's own date, so ages are exact. Qt Test pairs a slot
// with the one of the same name ending in _data and runs it once per row, with a new fixture each
// time.
class TestAppModelSession : public QObject
{
    Q_OBJECT

private slots:
    void loadSessionAppliesWhatCame();
    void loadSessionWithoutANetworkKeepsTheSession();
    void accountAnswered401SignsOut();
    void sidebarLoadStaleMarks_data();
    void sidebarLoadStaleMarks();
    void refreshStale_data();
    void refreshStale();
    void refreshStaleBeforeTheFirstSidebar();
    void reloadMarksTheOpenItem();
    void unauthorisedAnswersSignOutOnce_data();
    void unauthorisedAnswersSignOutOnce();
    void signOutForgetsTheSession();
    void answersAfterSignOutChangeNothing();
    void anAnswerOfAnEndedSessionChangesNothing_data();
    void anAnswerOfAnEndedSessionChangesNothing();
    void startSignedOutEmptiesTheDesktopIndex_data();
    void startSignedOutEmptiesTheDesktopIndex();
    void aHungKeyringStartsSignedIn();
};

// A complete load stores account, sidebar and folders, stamps the time of the sidebar request and
// clears the stale marks. One mark is seeded first, since an empty set at the end would otherwise
// prove nothing.
void TestAppModelSession::loadSessionAppliesWhatCame()
{
    AppModelFixture fixture;
    fixture.serveSession();
    fixture.service.route("GET", "/api/browse", pageAnswer({"a"}, 1));
    AppModel &model = fixture.make();
    AppModelSeed::setSidebarStale(model, {Section::recent});

    await(model.loadSession());
    QCOMPARE(model.me(), std::optional(sampleMe()));
    QCOMPARE(model.sidebar(), std::optional(sampleSidebar()));
    QCOMPARE(model.folders(), sampleFolders());
    QCOMPARE(AppModelSeed::lastSidebarRefresh(model), std::optional(fixture.now));
    QCOMPARE(AppModelSeed::sidebarStale(model), QSet<Section>());
    QCOMPARE(fixture.requestsTo("/api/me"), 1);
    QCOMPARE(fixture.requestsTo("/api/sidebar"), 1);
    QCOMPARE(fixture.requestsTo("/api/folders"), 1);
    // Recently added loads for the widgets.
    QVERIFY(fixture.service.waitForRequests(4));
    // The three session requests are already counted above, so the fourth is the list load that
    // follows them. Nothing awaits that load, hence the wait before its query is read.
    QVERIFY(fixture.service.lastRequest().query.startsWith("view=recent"));
}

// A connection that fails says nothing about the session, unlike a 401, so the model stays signed
// in. The seeded account is still dropped, because this load could not confirm it.
void TestAppModelSession::loadSessionWithoutANetworkKeepsTheSession()
{
    AppModelFixture fixture;
    AppModelSetup setup = fixture.setup();
    // The origin is changed in the setup before the model is built from it, so that all its
    // requests fail to connect. That is why this test does not use fixture.make().
    setup.origin = closedServiceURL();
    AppModel model(setup, fixture.settings);
    AppModelSeed::setMe(model, sampleMe());
    AppModelSeed::setSidebarStale(model, {Section::topics});

    await(model.loadSession());
    QVERIFY(model.signedIn());
    QCOMPARE(model.me(), std::nullopt);
    // The stamp records that a sidebar was asked for, not that one came.
    QCOMPARE(AppModelSeed::lastSidebarRefresh(model), std::optional(fixture.now));
    // Nothing came, so the marks stay for the next load.
    QCOMPARE(AppModelSeed::sidebarStale(model), QSet<Section> {Section::topics});
}

// The sidebar and folders answer well here, but the 401 on the account outweighs them: no sidebar
// is left, and the token is gone from the store. No toast appears, as ending the session is the
// whole reaction.
void TestAppModelSession::accountAnswered401SignsOut()
{
    AppModelFixture fixture;
    fixture.serveSession();
    // Set after serveSession(), whose good answer for the same path it has to replace.
    fixture.service.route("GET", "/api/me", unauthorised());
    AppModel &model = fixture.make();
    QSignalSpy signedIn(&model, &AppModel::signedInChanged);

    await(model.loadSession());
    QVERIFY(!model.signedIn());
    QCOMPARE(signedIn.size(), 1);
    QCOMPARE(model.sidebar(), std::nullopt);
    QCOMPARE(fixture.sessionStore->load(), std::nullopt);
    QCOMPARE(model.presentation().toast(), std::nullopt);
}

// Old marks go only if both sidebar and folders came; an edit in flight during the load adds the
// raced mark in either case. In "folders failed, raced" the seeded kinds mark stays and raced
// joins it, giving {kinds, raced}; with both answers in, the same race leaves just {raced}.
void TestAppModelSession::sidebarLoadStaleMarks_data()
{
    QTest::addColumn<bool>("session"); // loadSession() instead of loadSidebar()
    QTest::addColumn<bool>("foldersFail");
    QTest::addColumn<bool>("editDuringLoad");
    QTest::addColumn<QSet<Section>>("expected");

    // Has to equal the marks the test seeds, as a load without folders is expected to leave them
    // untouched.
    const QSet<Section> before {Section::kinds};
    QTest::newRow("both came") << false << false << false << QSet<Section>();
    QTest::newRow("both came, raced") << false << false << true << QSet<Section> {Section::raced};
    QTest::newRow("folders failed") << false << true << false << before;
    QTest::newRow("folders failed, raced")
        << false << true << true << QSet<Section> {Section::kinds, Section::raced};
    QTest::newRow("session, raced") << true << false << true << QSet<Section> {Section::raced};
    QTest::newRow("session, folders failed") << true << true << false << before;
}

void TestAppModelSession::sidebarLoadStaleMarks()
{
    QFETCH(bool, session);
    QFETCH(bool, foldersFail);
    QFETCH(bool, editDuringLoad);
    QFETCH(QSet<Section>, expected);

    AppModelFixture fixture;
    fixture.serveSession();
    // A 500 fails the folders without ending the session, so the sidebar of the same load can
    // still be checked.
    if (foldersFail)
        fixture.service.route("GET", "/api/folders", ScriptedResponse::json(500, QByteArray("{}")));
    AppModel &model = fixture.make();
    AppModelSeed::setSidebarStale(model, {Section::kinds});

    // The load is started but not awaited. No event loop runs between this line and began(), so
    // the edit is sure to be counted before the answer is handled. Awaiting first would turn the
    // raced rows into plain ones.
    QCoro::Task<> load = session ? model.loadSession() : AppModelSeed::loadSidebar(model);
    if (editDuringLoad)
        AppModelSeed::countLog(model)
            .began(); // an optimistic edit still in flight when the answer comes
    await(std::move(load));
    // The sidebar is applied in all rows, even when the folders failed or an edit raced it; what
    // differs is whether it still counts as stale.
    QCOMPARE(model.sidebar(), std::optional(sampleSidebar()));
    QCOMPARE(AppModelSeed::sidebarStale(model), expected);
}

// The sidebar is asked for again from an age of 300 seconds on, or at once when a section is
// marked stale. The list or the insights follow the place instead and ignore the age: everything
// asks for its list after 10 seconds as after 300, home asks for insights, and settings for
// neither.
void TestAppModelSession::refreshStale_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<int>("age"); // seconds since the last sidebar request
    QTest::addColumn<QSet<Section>>("stale");
    QTest::addColumn<bool>("sidebarAsked");
    QTest::addColumn<bool>("listAsked");
    QTest::addColumn<bool>("insightsAsked");

    const QSet<Section> none;
    QTest::newRow("299 s") << Place::everything() << 299 << none << false << true << false;
    QTest::newRow("300 s") << Place::everything() << 300 << none << true << true << false;
    // An age of -50 puts the last request 50 seconds into the future, as after a clock correction.
    // That does not count as old.
    QTest::newRow("clock went back")
        << Place::everything() << -50 << none << false << true << false;
    QTest::newRow("a stale section")
        << Place::everything() << 10 << QSet {Section::raced} << true << true << false;
    QTest::newRow("home") << Place::home() << 10 << none << false << false << true;
    QTest::newRow("settings") << Place::settings() << 10 << none << false << false << false;
}

void TestAppModelSession::refreshStale()
{
    QFETCH(Place, place);
    QFETCH(int, age);
    QFETCH(QSet<Section>, stale);
    QFETCH(bool, sidebarAsked);
    QFETCH(bool, listAsked);
    QFETCH(bool, insightsAsked);

    AppModelFixture fixture;
    fixture.serveSession();
    fixture.service.route("GET", "/api/browse", pageAnswer({"a"}, 1));
    AppModel &model = fixture.make();
    model.go(place);
    // A sidebar has to be there, because a missing one is itself a reason to ask, and the "299 s"
    // row would then see a request.
    AppModelSeed::setSidebar(model, sampleSidebar());
    AppModelSeed::lastSidebarRefresh(model) = fixture.now.addSecs(-age);
    AppModelSeed::setSidebarStale(model, stale);
    // Forgets the requests recorded during setup, so the counts below start from zero.
    fixture.service.clearRequests();

    model.refreshStale();
    settle();
    fixture.roundTrip(); // what refreshStale() asked for has reached the service by then
    // QTRY_COMPARE passes at the first match, so an expected 0 would succeed before a stray
    // request had arrived. The round trip above is what gives the zero counts their meaning.
    QTRY_COMPARE(fixture.requestsTo("/api/sidebar"), sidebarAsked ? 1 : 0);
    QTRY_COMPARE(fixture.requestsTo("/api/browse"), listAsked ? 1 : 0);
    QTRY_COMPARE(fixture.requestsTo("/api/insights"), insightsAsked ? 1 : 0);
}

// With a closed service no request can be counted, so the time stamp serves as the sign that the
// sidebar was asked for.
void TestAppModelSession::refreshStaleBeforeTheFirstSidebar()
{
    AppModelFixture fixture;
    AppModelSetup setup = fixture.setup();
    setup.origin = closedServiceURL();
    AppModel model(setup, fixture.settings);

    // Nothing is asked while the first load has not ended.
    model.refreshStale();
    settle();
    QCOMPARE(AppModelSeed::lastSidebarRefresh(model), std::nullopt);

    // After a first load that brought no sidebar, the next activation asks for it.
    await(model.loadSession());
    // One second makes the new stamp differ from the first load's, yet is far below the 300
    // seconds of age. The missing sidebar is thus the reason for the request.
    fixture.now = fixture.now.addSecs(1);
    model.refreshStale();
    // Read without running the event loop: the stamp is set while refreshStale() is still on the
    // stack.
    QCOMPARE(AppModelSeed::lastSidebarRefresh(model), std::optional(fixture.now));
}

// A reload asks for the current list, the sidebar and the folders once each, and announces the
// item change a single time while an item is open.
void TestAppModelSession::reloadMarksTheOpenItem()
{
    AppModelFixture fixture;
    fixture.serveSession();
    fixture.service.route("GET", "/api/browse", pageAnswer({"a"}, 1));
    AppModel &model = fixture.make();
    model.setOpenItem(ItemRef {QStringLiteral("i1"), {}, {}, false, {}});
    QSignalSpy changes(&model, &AppModel::itemsChanged);

    await(model.reload());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(fixture.requestsTo("/api/browse"), 1);
    QCOMPARE(fixture.requestsTo("/api/sidebar"), 1);
    QCOMPARE(fixture.requestsTo("/api/folders"), 1);
    QCOMPARE(model.sidebar(), std::optional(sampleSidebar()));
}

// Four ways for a 401 to reach the model: through its own sidebar load, a list, the insights, or
// an error handed to showError(). The last has no request behind it and so no path.
void TestAppModelSession::unauthorisedAnswersSignOutOnce_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("how"); // 0 sidebar load, 1 list load, 2 insights load, 3 showError

    QTest::newRow("sidebar load") << QByteArray("/api/sidebar") << 0;
    QTest::newRow("list load") << QByteArray("/api/browse") << 1;
    QTest::newRow("insights load") << QByteArray("/api/insights") << 2;
    QTest::newRow("reported error") << QByteArray() << 3;
}

void TestAppModelSession::unauthorisedAnswersSignOutOnce()
{
    QFETCH(QByteArray, path);
    QFETCH(int, how);

    AppModelFixture fixture;
    fixture.serveSession();
    if (!path.isEmpty())
        fixture.service.route("GET", path, unauthorised());
    AppModel &model = fixture.make();
    // Seeded so that its absence at the end shows that the sign-out cleared it.
    AppModelSeed::setSidebar(model, sampleSidebar());
    QSignalSpy signedIn(&model, &AppModel::signedInChanged);

    switch (how) {
    case 0:
        await(AppModelSeed::loadSidebar(model));
        break;
    case 1:
        await(model.list(ViewID::everything()).refresh());
        break;
    case 2:
        await(model.insights().refresh());
        break;
    default:
        // showError() takes an exception pointer, so the error is wrapped without being thrown.
        model.showError(std::make_exception_ptr(APIError(401, QStringLiteral("Signed out"))));
    }
    // Gives a late second sign-out the chance to run before the signal is counted; the count has
    // to stay at 1.
    settle();
    QVERIFY(!model.signedIn());
    QCOMPARE(signedIn.size(), 1);
    QCOMPARE(model.presentation().toast(), std::nullopt);
    QCOMPARE(model.sidebar(), std::nullopt);
}

// Nearly all state the session can leave behind is filled first, so that each empty value
// afterwards is the work of signOut(). The place and the save draft are filled as well, but to
// prove that they survive.
void TestAppModelSession::signOutForgetsTheSession()
{
    AppModelFixture fixture;
    fixture.service.route("GET", "/api/browse", pageAnswer({"a"}, 1));
    AppModel &model = fixture.make();
    // Fills the cache with a page, which the next line confirms; otherwise the empty cache after
    // sign-out would prove nothing. This load also causes the first of the two widget reloads
    // counted below.
    await(model.list(ViewID::recent()).refresh());
    QVERIFY(!fixture.cacheIsEmpty());
    const Place topic = Place::view(ViewID::topic("T1"));
    model.go(topic);
    AppModelSeed::setSidebar(model, sampleSidebar());
    AppModelSeed::setFolders(model, sampleFolders());
    AppModelSeed::setMe(model, sampleMe());
    const SaveDraft draft = SaveDraft::make(QStringLiteral("typed"));
    model.presentation().setSaveDraft(draft);
    const ItemRef item {QStringLiteral("i1"), QStringLiteral("Soup"), {}, false, {}};
    model.showToast(Toast::make(QStringLiteral("Archived"), [] {}));
    model.setOpenItem(item);
    model.presentation().setActionsFor(item);
    model.presentation().setFolderPickerFor(item);
    model.presentation().setNamingFolder(true);
    model.presentation().setNamingFolderFor(item);
    model.presentation().setMenuFor(QStringLiteral("i1"));
    model.presentation().setMenuAttached(true);
    model.open(QStringLiteral("i1"));
    model.presentation().setItemMenuOpen(true);
    // Leaves one edit pending without an end, so the log has something to forget.
    AppModelSeed::countLog(model).began();
    AppModelSeed::setSidebarStale(model, {Section::kinds});
    AppModelSeed::lastSidebarRefresh(model) = fixture.now;

    model.signOut();
    QVERIFY(!model.signedIn());
    // The client's reads queue behind the removal: once one answers, the store is empty.
    QVERIFY(!model.api().isSignedIn());
    QCOMPARE(fixture.sessionStore->load(), std::nullopt);
    QVERIFY(fixture.cacheIsEmpty());
    QVERIFY(model.lists().isEmpty());
    QCOMPARE(fixture.desktop.domainRemovals, 1);
    QCOMPARE(fixture.desktop.widgetReloads, 2); // the first page's, then sign-out's
    QCOMPARE(model.me(), std::nullopt);
    QCOMPARE(model.sidebar(), std::nullopt);
    QCOMPARE(model.folders(), QList<Folder>());
    QCOMPARE(model.itemPath(), QStringList());
    QCOMPARE(model.presentation().toast(), std::nullopt);
    QCOMPARE(model.openItem(), std::nullopt);
    QCOMPARE(model.presentation().actionsFor(), std::nullopt);
    QCOMPARE(model.presentation().folderPickerFor(), std::nullopt);
    QVERIFY(!model.presentation().namingFolder());
    QCOMPARE(model.presentation().namingFolderFor(), std::nullopt);
    QCOMPARE(model.presentation().menuFor(), std::nullopt);
    QVERIFY(!model.presentation().menuAttached());
    QVERIFY(!model.presentation().itemMenuOpen());
    QCOMPARE(AppModelSeed::countLog(model).pending(), 0);
    QCOMPARE(AppModelSeed::countLog(model).edits(), 0);
    QVERIFY(AppModelSeed::viewedHere(model).isEmpty());
    QCOMPARE(AppModelSeed::sidebarStale(model), QSet<Section>());
    QCOMPARE(AppModelSeed::lastSidebarRefresh(model), std::nullopt);
    // What the user was doing stays.
    QCOMPARE(model.place(), std::optional(topic));
    QCOMPARE(model.presentation().saveDraft(), std::optional(draft));
}

// The sidebar answer is delayed by 200 ms, which leaves time to sign out once all three requests
// are at the service. The load then finishes in the signed-out model and must store nothing.
void TestAppModelSession::answersAfterSignOutChangeNothing()
{
    AppModelFixture fixture;
    fixture.serveSession();
    fixture.service.route("GET", "/api/sidebar",
                          ScriptedResponse::json(200, QJsonValue(sampleSidebar().toJson()))
                              .withDelay(std::chrono::milliseconds(200)));
    AppModel &model = fixture.make();
    QCoro::Task<> load = model.loadSession();
    QVERIFY(fixture.service.waitForRequests(3));
    model.signOut();
    await(std::move(load));
    QCOMPARE(model.me(), std::nullopt);
    QCOMPARE(model.sidebar(), std::nullopt);
    // The load had stamped this when it began. Sign-out empties it, and the late answer must not
    // set it again.
    QCOMPARE(AppModelSeed::lastSidebarRefresh(model), std::nullopt);
    QVERIFY(!model.signedIn());
}

void TestAppModelSession::anAnswerOfAnEndedSessionChangesNothing_data()
{
    QTest::addColumn<SessionWork>("work");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("account") << SessionWork::account << QByteArray("/api/me");
    QTest::newRow("plan") << SessionWork::plan << plan::summaryPath;
}

// The answer is held at the service while the session ends and the next one begins; once it
// is out and a round trip begun after it is back, the new session holds none of it.
void TestAppModelSession::anAnswerOfAnEndedSessionChangesNothing()
{
    QFETCH(SessionWork, work);
    QFETCH(QByteArray, path);
    AppModelFixture fixture;
    // One held answer, chosen to be a good one for the work at hand: if the model took it, the
    // account or summary would show up below.
    HeldAnswers held({work == SessionWork::account
                          ? ScriptedResponse::json(200, QJsonValue(sampleMe().toJson()))
                          : plan::summaryAnswer()});
    fixture.service.route("GET", path, held.handler());
    AppModel &model = fixture.make();
    QCoro::Task<> running = startWork(model, work);
    QVERIFY(fixture.service.waitForRequests(1));

    fixture.signOutAndIn();
    held.releaseAll();
    await(std::move(running));
    QVERIFY(fixture.service.waitForAnswers(1));
    fixture.roundTrip();

    QVERIFY(model.signedIn());
    QCOMPARE(model.me(), std::nullopt);
    QCOMPARE(model.plan().summary(), std::nullopt);
    // A dropped answer is not a failed load, so the new session shows no error for it either.
    QVERIFY(!model.plan().failed());
    QCOMPARE(model.presentation().toast(), std::nullopt);
}

// A sign-out made by another program leaves the desktop index behind: a start without a
// session empties it.
void TestAppModelSession::startSignedOutEmptiesTheDesktopIndex_data()
{
    QTest::addColumn<std::optional<QString>>("token");
    QTest::addColumn<int>("removals");
    QTest::newRow("signed out") << std::optional<QString>() << 1;
    QTest::newRow("signed in") << std::optional(QStringLiteral("tok")) << 0;
}

void TestAppModelSession::startSignedOutEmptiesTheDesktopIndex()
{
    QFETCH(std::optional<QString>, token);
    QFETCH(int, removals);
    AppModelFixture fixture(token);
    // Nothing is called on the model before the removals are read, so the index is emptied while
    // the model is being made.
    const AppModel &model = fixture.make();
    QCOMPARE(model.signedIn(), token.has_value());
    QCOMPARE(fixture.desktop.domainRemovals, removals);
}

// The session is read before any window within the keyring's limit: a daemon that does not
// answer starts the app signed in, and a slow keyring signs nobody out.
void TestAppModelSession::aHungKeyringStartsSignedIn()
{
    AppModelFixture fixture;
    AppModelSetup setup = fixture.setup();
    // The calls of this store stay stuck until open(), as with a daemon that does not answer. The
    // test keeps its own pointer to watch them and to release them at the end.
    auto store = std::make_shared<GatedSessionStore>(QStringLiteral("tok"));
    setup.sessionStore = store;
    // A limit of zero runs out at once, so the test spends no time waiting for the keyring.
    setup.keyringLimit = KeyringLimit {std::chrono::milliseconds(0), fixture.clock};
    {
        AppModel model(setup, fixture.settings);
        QVERIFY(model.signedIn());
        // One call started and none done shows that the signed-in state was reached without an
        // answer. An unknown session must not empty the desktop index either, which is why the
        // removals stay at 0.
        QTRY_COMPARE(store->callsStarted(), 1);
        QCOMPARE(store->callsDone(), 0);
        QCOMPARE(fixture.desktop.domainRemovals, 0);

        await(model.loadSession());
        QVERIFY(model.signedIn());
    }
    // The model is already destroyed by the end of the block, with its call still stuck; opening
    // the store now lets that call end before the test does.
    store->open();
}

QTEST_GUILESS_MAIN(TestAppModelSession)
#include "tst_appmodelsession.moc"
