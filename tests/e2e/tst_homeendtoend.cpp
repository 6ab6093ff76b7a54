// The home page and the tray window at the sample service: home shows the seeded recent items
// and the lists; a link saved from the tray window heads "Recently added"; the tray's find
// brings the closed main window back and finds there.

#include "endtoendfixture.h"
#include "mainwindowstage.h"

#include "appcore/appmodel.h"
#include "find/traywindowview.h"
#include "home/cardgridlayout.h"
#include "home/homerecentsection.h"
#include "home/homeview.h"
#include "shell/mainwindow.h"
#include "shell/traywindow.h"
#include "state/listmodel.h"
#include "state/searchmodel.h"
#include "ui/mavixfield.h"
#include "ui/motion.h"
#include "ui/windowutils.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QUuid>

using namespace mavix;
using namespace mavix::test;

class TestHomeEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_fixture.signIn(QStringLiteral("home@example.com"));
        Motion::setAnimationsEnabled(false);
        // As with a tray icon: closing the main window keeps the program.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void homeShowsRecentItemsAndListsAndATraySaveHeadsThem()
    {
        AppModelSetup setup = m_fixture.setup();
        setup.desktop.showMainWindow = [] {
            showMainWindow();
        };
        MainWindowStage stage(std::make_unique<AppModel>(setup, m_fixture.settings));
        QVERIFY(stage.open());
        AppModel &model = stage.model();
        MainWindow &window = stage.window();
        QTRY_VERIFY_WITH_TIMEOUT(model.sidebar().has_value(), 10000);
        model.go(Place::home());
        HomeView *home = nullptr;
        QTRY_VERIFY((home = window.findChild<HomeView *>()) && home->isVisible());

        ListModel &recent = model.list(ViewID::recent());
        QTRY_VERIFY_WITH_TIMEOUT(!recent.rows().isEmpty(), 10000);
        QStringList firstSix;
        for (const BrowseRow &row : recent.rows().mid(0, HomeRecentSection::shownRows))
            firstSix << row.id;
        QTRY_COMPARE(home->recentSection()->shownIDs(), firstSix);
        QCOMPARE(home->listsGrid()->count(), int(model.sidebar()->lists.size()));
        QCOMPARE(home->listsSection()->isVisible(), !model.sidebar()->lists.isEmpty());

        // Saved from the tray window with its key.
        const QString mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
        TrayWindow tray(model);
        tray.popUp(QRect(600, 0, 24, 24));
        QVERIFY(QTest::qWaitForWindowExposed(&tray));
        auto *view = tray.findChild<TrayWindowView *>();
        QVERIFY(view);
        QTest::keyClicks(view->valueField()->lineEdit(),
                         QStringLiteral("https://example.com/tray-") + mark);
        QTest::keyClick(view->valueField()->lineEdit(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(view->outcome(), std::optional<QString>(QStringLiteral("Saved")),
                                  10000);
        QVERIFY(view->valueField()->text().isEmpty());

        // The home page asks again for what went stale when it shows again.
        model.go(Place::everything());
        model.go(Place::home());
        QTRY_VERIFY_WITH_TIMEOUT(
            !recent.rows().isEmpty()
                && recent.rows().first().canonicalUrl.value_or(QString()).contains(mark),
            10000);
        home = window.findChild<HomeView *>();
        QVERIFY(home);
        QTRY_COMPARE(home->recentSection()->shownIDs().first(), recent.rows().first().id);

        // Find from the tray with the main window closed: it comes back and finds there.
        window.close();
        QVERIFY(!window.isVisible());
        tray.popUp(QRect(600, 0, 24, 24));
        QVERIFY(QTest::qWaitForWindowExposed(&tray));
        QTest::keyClicks(view->queryField()->lineEdit(), mark);
        QTest::keyClick(view->queryField()->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(window.isVisible());
        QVERIFY(!tray.isVisible());
        QVERIFY(model.presentation().findOpen());
        QCOMPARE(model.search().text(), mark);
    }
};

QTEST_MAIN(TestHomeEndToEnd)
#include "tst_homeendtoend.moc"
