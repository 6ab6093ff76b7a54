// The library shell in a window: the window's state reaches its chrome, a new sidebar width
// lands at once, closing find hands the keyboard back, and renders of the whole shell.

#include "shellfixture.h"

#include "shell/contentpanel.h"
#include "shell/shelllayout.h"
#include "shell/togglecluster.h"
#include "shell/windowchromereader.h"
#include "state/listmodel.h"
#include "ui/chromeenvironment.h"
#include "ui/iconbutton.h"

#include <QTest>

using namespace mavix;
using namespace mavix::test;

// Each test builds its own ShellStage and changes the chrome, the layout or the model, then reads
// the result from the shell's frame, its widgets or the model's pane.
class TestLibraryShell : public QObject
{
    Q_OBJECT

private slots:
    void fullScreenReachesTheChrome()
    {
        ShellStage stage;
        LibraryShell &shell = stage.show();
        shell.chrome().setGeometry(wideLights);
        shell.showFullScreen();
        QVERIFY(shell.chrome().isFullScreen());
        // In full screen a geometry set on the chrome does not move the frame, which keeps the one
        // from before.
        shell.chrome().setGeometry(ChromeGeometry::pad);
        QCOMPARE(shell.frame().geometry, wideLights);
        shell.showNormal();
        QVERIFY(!shell.chrome().isFullScreen());
    }

    // Inside another window the shell reads that window's state; moved out, it lets go of it.
    void theReaderFollowsTheWindow()
    {
        ShellStage stage;
        QWidget window;
        // The window owns the shell until setParent(nullptr) below. The stage is declared before
        // the window, so the model outlives the shell even when a check fails and the test returns
        // early.
        auto *shell = new LibraryShell(*stage.model, &window);
        window.resize(900, 600);
        render(&window, false);
        window.setWindowState(Qt::WindowFullScreen);
        QVERIFY(shell->chrome().isFullScreen());
        window.setWindowState(Qt::WindowNoState);
        QVERIFY(!shell->chrome().isFullScreen());

        // On its own it is its own window, and the old one no longer reaches it.
        shell->setParent(nullptr);
        QCOMPARE(shell->findChild<WindowChromeReader *>()->window(), shell);
        // The old window was back in its normal state, so this is a real change of state that a
        // reader still following it would pick up.
        window.setWindowState(Qt::WindowFullScreen);
        QVERIFY(!shell->chrome().isFullScreen());
        // Without a parent the shell belongs to the test, so it has to be deleted here, while the
        // stage's model still exists.
        delete shell;
    }

    void theGeometryReachesEverythingInside()
    {
        ShellStage stage;
        LibraryShell &shell = stage.show();
        QWidget *pane = shell.shellLayout()->sidebarPane();
        // Read from a widget deep inside before the change too, so that the comparison after it
        // shows the new geometry arriving.
        QCOMPARE(chromeGeometry(pane), ChromeGeometry::pad);
        shell.chrome().setGeometry(wideLights);
        QCOMPARE(chromeGeometry(pane), wideLights);
        // The button's place depends on the geometry: 87 belongs to wideLights and has to change
        // along with it.
        QCOMPARE(shell.toggleCluster()->sidebarButton()->x(), 87);
    }

    void aNewWidthWhileOpenLandsAtOnce()
    {
        ShellStage stage;
        LibraryShell &shell = stage.show();
        // No StillMotion is set here, unlike in the tests that open and close the sidebar, so the
        // check below speaks for the width change itself.
        stage.model->layout().setSidebarWidth(300);
        QVERIFY(!shell.sidebarMotion().isAnimating());
        QCOMPARE(shell.frame().visible, 300.0);
        QCOMPARE(shell.shellLayout()->sidebarColumn()->width(), 300);
    }

    void aNewWidthWhileClosedWaits()
    {
        StillMotion still;
        ShellStage stage;
        LibraryShell &shell = stage.show();
        stage.model->layout().setSidebarOpen(false);
        stage.model->layout().setSidebarWidth(300);
        // While closed, the frame takes the new width as its sidebarWidth but keeps 0 visible.
        // Opening then brings the column out at 300, with no second change of width.
        QCOMPARE(shell.frame().visible, 0.0);
        QCOMPARE(shell.frame().sidebarWidth, 300.0);
        stage.model->layout().setSidebarOpen(true);
        QCOMPARE(shell.shellLayout()->sidebarColumn()->width(), 300);
    }

    void closingFindHandsTheKeyboardToTheList_data()
    {
        QTest::addColumn<Pane>("pane");
        QTest::addColumn<bool>("itemOpen");
        QTest::addColumn<Pane>("after");

        QTest::newRow("from the preview") << Pane::preview << false << Pane::list;
        QTest::newRow("from the list") << Pane::list << false << Pane::list;
        QTest::newRow("the sidebar keeps it") << Pane::sidebar << false << Pane::sidebar;
        QTest::newRow("an open item keeps it") << Pane::item << true << Pane::item;
    }

    void closingFindHandsTheKeyboardToTheList()
    {
        QFETCH(Pane, pane);
        QFETCH(bool, itemOpen);
        QFETCH(Pane, after);

        StillMotion still;
        ShellStage stage;
        stage.show();
        if (itemOpen)
            stage.model->open(QStringLiteral("r1"));
        stage.model->setPane(pane);
        stage.model->presentation().setFindOpen(true);
        // Opening find must leave the pane alone. Otherwise the pane after closing would not show
        // what closing did.
        QCOMPARE(stage.model->pane(), pane);
        stage.model->presentation().setFindOpen(false);
        QCOMPARE(stage.model->pane(), after);
    }

    void renders()
    {
        StillMotion still;
        Sheet sheet;
        // Indexed by the bool of the loop: 0 holds the light image and 1 the dark one.
        QImage open[2];
        QImage closed[2];
        for (const bool dark : {false, true}) {
            ShellStage stage(8);
            LibraryShell &shell = stage.show(dark);
            // The rows arrive after the window is shown, and a grab before that could catch the
            // list half filled.
            QTRY_COMPARE(stage.model->list(ViewID::everything()).rows().size(), 8);
            open[dark] = grab(&shell);
            stage.model->layout().setSidebarOpen(false);
            closed[dark] = grab(&shell);
            const QString appearance = dark ? QStringLiteral("dark") : QStringLiteral("light");
            savePng(open[dark], QStringLiteral("shell-open-") + appearance);
            savePng(closed[dark], QStringLiteral("shell-closed-") + appearance);
            sheet.add(open[dark], QStringLiteral("sidebar open, ") + appearance);
            sheet.add(closed[dark], QStringLiteral("sidebar closed, ") + appearance);

            // The window background shows beside the panel when the column is closed, and the
            // panel's own background inside it (here its top bar).
            const QColor window = Palette::panel.resolved(dark);
            // The first point lies close to the left edge, where the sidebar would be if it were
            // open; the second lies in the panel's top bar.
            MAVIX_COMPARE_COLOR(closed[dark].pixelColor(4, 400), window);
            MAVIX_COMPARE_COLOR(closed[dark].pixelColor(600, 30), Palette::canvas.resolved(dark));
        }
        sheet.save(QStringLiteral("sheet-shell"), 2);
        // The pictures have to differ by sidebar and by appearance, so a grab that ignored either
        // one fails.
        QVERIFY(open[0] != closed[0]);
        QVERIFY(open[0] != open[1]);
    }
};

QTEST_MAIN(TestLibraryShell)
#include "tst_libraryshell.moc"
