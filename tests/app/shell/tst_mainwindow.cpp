// The main window offscreen: its sizes, and the application's phases handed to the app model.

#include "appmodelfixture.h"
#include "testsupport.h"
#include "uitest.h"

#include "insights/insightsmodel.h"
#include "shell/mainwindow.h"
#include "shell/rootview.h"
#include "updates/appupdater.h"
#include "updates/widgets/checkforupdatesaction.h"

#include <QGuiApplication>
#include <QMenu>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

// The tests share one updater made from an empty setup, which leaves updates off; the test that
// needs them on makes its own. The model and its fixture are new in each test, so request counts
// start from zero.
class TestMainWindow : public QObject
{
    Q_OBJECT

    AppUpdater m_updater {AppUpdater::Setup {}};

private slots:
    void opensAtItsDefaultSize();
    void updatesFollowTheUpdater();
    void returningToActiveRefreshesOnce();
    void phasesBeforeTheFirstShowDoNothing();
    void leavingTheWindowPausesThePolling_data();
    void leavingTheWindowPausesThePolling();
};

void TestMainWindow::opensAtItsDefaultSize()
{
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    MainWindow window(model, m_updater);
    window.show();
    QVERIFY(window.objectName().startsWith(QStringLiteral("main")));
    QCOMPARE(window.size(), QSize(1180, 760));
    QCOMPARE(window.minimumSize(), QSize(760, 480));
    // A resize below the minimum is raised to it in both directions, so 300 by 200 becomes 760 by
    // 480.
    window.resize(300, 200);
    QCOMPARE(window.size(), QSize(760, 480));
    QCOMPARE(window.centralWidget(), window.rootView());
}

// The item sits right after About; with updates off it is there but disabled.
void TestMainWindow::updatesFollowTheUpdater()
{
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    MainWindow window(model, m_updater);
    const QList<QAction *> items = window.applicationMenu()->actions();
    QVERIFY(items.size() >= 2);
    QCOMPARE(items.at(0)->text(), QStringLiteral("About Mavix"));
    QCOMPARE(items.at(1), window.updatesAction());
    QCOMPARE(items.at(1)->text(), QStringLiteral("Check for Updates…"));
    // An announcement reaches the action through the event loop; off stays off.
    m_updater.announceCanCheck(true);
    // The queued calls must have run before the next check. Otherwise the action would still be
    // disabled merely because the announcement had not arrived yet.
    QVERIFY(queuedCallsRan(&m_updater));
    QVERIFY(!window.updatesAction()->isEnabled());

    StandInService feed;
    AppUpdater::Setup setup;
    setup.enabled = true;
    setup.feed = feed.baseURL();
    AppUpdater on(setup);
    MainWindow withUpdates(model, on);
    QTRY_VERIFY(withUpdates.updatesAction()->isEnabled());
    on.announceCanCheck(false);
    QTRY_VERIFY(!withUpdates.updatesAction()->isEnabled());
}

void TestMainWindow::returningToActiveRefreshesOnce()
{
    AppModelFixture fixture;
    fixture.serveSession();
    AppModel &model = fixture.make();
    MainWindow window(model, m_updater);
    window.show();
    QTRY_VERIFY(model.sidebar().has_value());
    // The first load is counted before the clock moves, so the requests that follow can be put
    // down to the changes of phase.
    QTRY_COMPARE(fixture.requestsTo("/api/sidebar"), 1);
    // Long enough that every refresh is due.
    fixture.now = fixture.now.addSecs(400);

    // From a phase the test sets, whatever the platform reports: back to active refreshes.
    window.applicationStateChanged(Qt::ApplicationInactive);
    window.applicationStateChanged(Qt::ApplicationActive);
    QTRY_COMPARE(fixture.requestsTo("/api/sidebar"), 2);
    // Two requests so far: the first load and the first return. Leaving must keep it at 2, coming
    // back must make it 3, and a second Active with no phase in between must leave it at 3.
    const qsizetype atShow = 2;

    window.applicationStateChanged(Qt::ApplicationInactive);
    // The round trip gives a stray request time to arrive. Checked at once, the count would be
    // right even if one were on its way.
    fixture.roundTrip();
    QCOMPARE(fixture.requestsTo("/api/sidebar"), atShow);
    fixture.now = fixture.now.addSecs(400);
    window.applicationStateChanged(Qt::ApplicationActive);
    QTRY_COMPARE(fixture.requestsTo("/api/sidebar"), atShow + 1);
    window.applicationStateChanged(Qt::ApplicationActive);
    fixture.roundTrip();
    QCOMPARE(fixture.requestsTo("/api/sidebar"), atShow + 1);
}

void TestMainWindow::phasesBeforeTheFirstShowDoNothing()
{
    AppModelFixture fixture;
    fixture.serveSession();
    AppModel &model = fixture.make();
    MainWindow window(model, m_updater);
    // The window has not been shown, so even a full change from inactive to active must send
    // nothing.
    window.applicationStateChanged(Qt::ApplicationInactive);
    window.applicationStateChanged(Qt::ApplicationActive);
    fixture.roundTrip();
    QCOMPARE(fixture.modelRequests(), 0);
}

void TestMainWindow::leavingTheWindowPausesThePolling_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("minimised") << QStringLiteral("minimise");
    QTest::newRow("closed") << QStringLiteral("close");
    QTest::newRow("application hidden") << QStringLiteral("hidden");
}

void TestMainWindow::leavingTheWindowPausesThePolling()
{
    QFETCH(QString, how);
    AppModelFixture fixture;
    fixture.serveSession();
    // The delay keeps the insights request running long enough for the window to be left in the
    // middle of it.
    fixture.service.route("GET", "/api/insights",
                          ScriptedResponse::json(200, QByteArray("{}")).withDelay(3s));
    AppModel &model = fixture.make();
    MainWindow window(model, m_updater);
    window.show();
    model.insights().refreshIfStale();
    // The model has to be busy first, or the last check would hold without the window having done
    // anything.
    QTRY_VERIFY(model.insights().busy());

    // The first two ways go through the window itself. The last hands it the phase directly, since
    // a test can't count on the platform to hide the application.
    if (how == QStringLiteral("minimise"))
        window.showMinimized();
    else if (how == QStringLiteral("close"))
        window.close();
    else
        window.applicationStateChanged(Qt::ApplicationHidden);
    QTRY_VERIFY(!model.insights().busy());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
