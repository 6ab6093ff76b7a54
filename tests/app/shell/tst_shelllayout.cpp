// The shell's two columns: where the content panel starts and how far its titles keep clear of
// the toggle cluster for each width of the sidebar column, and the sidebar's width handle
// bound to the app model.

#include "shellfixture.h"

#include "core/settings.h"
#include "shell/contentpanel.h"
#include "shell/shelllayout.h"
#include "ui/paneltopbar.h"
#include "ui/resizehandle.h"

#include <QLayout>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// Sends press, half-way move, full move and release in global coordinates. The start point is
// taken once, before the press, because the handle travels with the column's edge: points worked
// out again from the moved handle would add its own travel to the drag. With `by` 40 the moves
// land at +20 and +40.
void drag(ResizeHandle *handle, double by)
{
    const QPointF start = handle->mapToGlobal(QPointF(handle->rect().center()));
    sendLeftButton(handle, QEvent::MouseButtonPress, start);
    sendLeftButton(handle, QEvent::MouseMove, start + QPointF(by / 2, 0));
    sendLeftButton(handle, QEvent::MouseMove, start + QPointF(by, 0));
    sendLeftButton(handle, QEvent::MouseButtonRelease, start + QPointF(by, 0));
}

// The leading padding of the first top bar in the content panel: the bar's side padding plus
// the title clearance it was given.
int titleInset(ContentPanel *panel)
{
    // Gives −1 when the page has no top bar, so a missing bar fails the caller's comparison
    // instead of being dereferenced.
    auto *bar = panel->placePage()->findChild<PanelTopBar *>();
    return bar ? bar->layout()->contentsMargins().left() : -1;
}

} // namespace

// QTest runs the private slots; one ending in `_data` fills the table for the test it is named
// after, which then runs once per row. Each test builds its own ShellStage, so a width changed in
// one is not the starting point of the next.
class TestShellLayout : public QObject
{
    Q_OBJECT

private slots:
    void panelFollowsTheColumn_data()
    {
        QTest::addColumn<double>("visible");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("leading");
        QTest::addColumn<double>("clearance");

        // The panel starts at the column's visible width but never left of its 8 px inset, so 0
        // and 5 both give 8. The clearance is what the cluster still covers: it ends at 147 with
        // these window buttons, and 147 + 8 − 8 − 18 = 129.
        QTest::newRow("closed") << 0.0 << 240.0 << 8.0 << 129.0;
        QTest::newRow("open at 240") << 240.0 << 240.0 << 240.0 << 0.0;
        QTest::newRow("open at the narrowest") << 200.0 << 200.0 << 200.0 << 0.0;
        QTest::newRow("open at the widest") << 320.0 << 320.0 << 320.0 << 0.0;
        // Part-way the column has pushed the panel along and less clearance is needed: 147 + 8 −
        // 120 − 18 = 17, and at 60 it is 77.
        QTest::newRow("part-way, 120 of 240") << 120.0 << 240.0 << 120.0 << 17.0;
        QTest::newRow("part-way, 60 of 240") << 60.0 << 240.0 << 60.0 << 77.0;
        QTest::newRow("under the panel inset") << 5.0 << 240.0 << 8.0 << 129.0;
        // The first start at which nothing is left to clear: 147 + 8 − 137 − 18 = 0. Further right
        // the sum is negative and the clearance stays at 0.
        QTest::newRow("just past the cluster") << 137.0 << 240.0 << 137.0 << 0.0;
    }

    void panelFollowsTheColumn()
    {
        QFETCH(double, visible);
        QFETCH(double, width);
        QFETCH(double, leading);
        QFETCH(double, clearance);

        ShellStage stage;
        LibraryShell &shell = stage.show();
        ShellLayout *layout = shell.shellLayout();
        // The frame goes straight to the layout, so part-way widths can be checked at rest,
        // without catching an animation at the right moment.
        layout->setFrame({visible, width, visible > 0, wideLights});

        ContentPanel *panel = layout->contentPanel();
        // The panel keeps 8 px free above, below and to the right in the 1180 by 760 shell. Its
        // right edge stays put, so whatever the column takes comes off the panel's width.
        QCOMPARE(panel->geometry(), QRect(int(leading), 8, 1180 - int(leading) - 8, 760 - 16));
        QCOMPARE(PanelTopBar::titleClearance(panel->placePage()), clearance);
        // Checks the bar's real margin as well as the stored clearance, since a clearance that
        // never reached the bar's layout would leave the title under the buttons.
        QCOMPARE(titleInset(panel), PanelTopBar::sidePadding + int(clearance));
        // The pane keeps its full width and is cut off by the column.
        QCOMPARE(layout->sidebarColumn()->width(), int(visible));
        // The pane is `width` wide even when `visible` is less: at 120 of 240 the column is 120
        // and the pane 240, so its contents do not reflow while the column moves.
        QCOMPARE(layout->sidebarPane()->width(), int(width));
    }

    void theShellHandsItsGeometryDown()
    {
        ShellStage stage;
        LibraryShell &shell = stage.show();
        stage.model->layout().setSidebarOpen(false);
        // Motion is left on here, so the column takes time to close and its end has to be waited
        // for.
        QTRY_COMPARE(shell.frame().visible, 0.0);
        ContentPanel *panel = shell.shellLayout()->contentPanel();
        // Without window buttons in the content the cluster ends at 72: 72 + 8 − 8 − 18.
        QCOMPARE(PanelTopBar::titleClearance(panel), 54.0);

        // Only the window buttons' geometry changes, with the sidebar already closed. The shell
        // has to pass it on by itself: the clearance goes from 54 to 129 while the panel stays at
        // 8.
        shell.chrome().setGeometry(wideLights);
        QCOMPARE(shell.frame().geometry, wideLights);
        QCOMPARE(PanelTopBar::titleClearance(panel), 129.0);
        QCOMPARE(panel->x(), 8);
    }

    void closedColumnIsOutOfTheWay()
    {
        // With motion stilled the close lands within the call, which is why the checks after it
        // compare directly instead of waiting.
        StillMotion still;
        ShellStage stage;
        LibraryShell &shell = stage.show();
        ShellLayout *layout = shell.shellLayout();
        QVERIFY(layout->resizeHandle()->isVisible());
        QVERIFY(!layout->sidebarColumn()->testAttribute(Qt::WA_TransparentForMouseEvents));

        stage.model->layout().setSidebarOpen(false);
        QCOMPARE(layout->sidebarColumn()->width(), 0);
        QVERIFY(!layout->sidebarColumn()->isVisible());
        QVERIFY(layout->sidebarColumn()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(!layout->resizeHandle()->isVisible());
    }

    // As the sidebar closes it no longer counts as shown: the column lets clicks through and
    // the handle goes at once.
    void closingColumnTakesNoClicks()
    {
        ShellStage stage;
        LibraryShell &shell = stage.show();
        ShellLayout *layout = shell.shellLayout();
        // Half of the column is still on screen, but the third value says the sidebar no longer
        // counts as shown. Clicks and the handle follow that value, not the width.
        layout->setFrame({120, 240, false, ChromeGeometry::pad});
        QVERIFY(layout->sidebarColumn()->isVisible());
        QVERIFY(layout->sidebarColumn()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(!layout->resizeHandle()->isVisible());
        // The point (60, 300) lies inside the 120 px still drawn. childAt passes over widgets that
        // are transparent for mouse events, so the pane must not be what it finds.
        QVERIFY(layout->childAt(60, 300) != layout->sidebarPane());
    }

    void handleStraddlesTheColumnsEdge()
    {
        ShellStage stage;
        LibraryShell &shell = stage.show();
        ResizeHandle *handle = shell.shellLayout()->resizeHandle();
        QCOMPARE(handle->objectName(), "sidebar.resize");
        QCOMPARE(handle->accessibleName(), "Sidebar width");
        QCOMPARE(handle->geometry().left(), 240 - 5);
        // QRect::right() is the last pixel inside, hence the + 1. The handle covers 235 up to 245,
        // five pixels on each side of the edge.
        QCOMPARE(handle->geometry().right() + 1, 240 + 5);
        // x = 243 is beyond the column, over the content panel, so this holds only while the
        // handle is stacked above the panel.
        QCOMPARE(shell.childAt(QPoint(243, 400)), handle);
    }

    void dragsStopAtTheBounds_data()
    {
        QTest::addColumn<double>("by");
        QTest::addColumn<double>("width");
        // Drags start from 240 and the result is held between 200 and 320: 240 + 200 = 440 comes
        // to 320, and 240 − 150 = 90 comes to 200.
        QTest::newRow("wider") << 40.0 << 280.0;
        QTest::newRow("narrower") << -25.0 << 215.0;
        QTest::newRow("past the widest") << 200.0 << 320.0;
        QTest::newRow("past the narrowest") << -150.0 << 200.0;
    }

    void dragsStopAtTheBounds()
    {
        QFETCH(double, by);
        QFETCH(double, width);

        StillMotion still;
        ShellStage stage;
        LibraryShell &shell = stage.show();
        ShellLayout *layout = shell.shellLayout();
        drag(layout->resizeHandle(), by);
        QCOMPARE(stage.model->layout().sidebarWidth(), width);
        // The stored width is the bounded one, so a drag past the limit cannot leave an
        // out-of-range value for the next start.
        QCOMPARE(stage.fixture.settings.number(WindowLayout::sidebarWidthKey), width);
        QCOMPARE(layout->sidebarColumn()->width(), int(width));
        QCOMPARE(layout->contentPanel()->x(), int(width));
        QCOMPARE(layout->resizeHandle()->value(), width);

        // The next drag starts from the width on screen, not from past the bound.
        const double back = by > 0 ? -10 : 10;
        // After the +200 row the width is 320 and this drag must give 310. Counted from the
        // unbounded 440 it would reach 430 and stay stuck at 320.
        drag(layout->resizeHandle(), back);
        QCOMPARE(stage.model->layout().sidebarWidth(), width + back);
    }

    void doubleClickResetsTheWidth()
    {
        StillMotion still;
        ShellStage stage;
        // Set before the shell is built, so the reset has a width other than the 240 it must
        // return to.
        stage.model->layout().setSidebarWidth(300);
        LibraryShell &shell = stage.show();
        ResizeHandle *handle = shell.shellLayout()->resizeHandle();
        QTest::mouseDClick(handle, Qt::LeftButton);
        QCOMPARE(stage.model->layout().sidebarWidth(), 240.0);
        QCOMPARE(shell.shellLayout()->sidebarColumn()->width(), 240);
    }

    void widthSurvivesARestart()
    {
        StillMotion still;
        ShellStage stage;
        LibraryShell &shell = stage.show();
        drag(shell.shellLayout()->resizeHandle(), 30);
        QCOMPARE(stage.model->layout().sidebarWidth(), 270.0);

        // The first shell goes before the second model is made. That model is given the same
        // settings object, and 270 has to come from there, as the default would be 240.
        stage.shell.reset();
        AppModel restarted(stage.fixture.setup(), stage.fixture.settings);
        LibraryShell again(restarted);
        again.resize(1180, 760);
        render(&again, false);
        QCOMPARE(again.shellLayout()->sidebarColumn()->width(), 270);
        QCOMPARE(again.shellLayout()->contentPanel()->x(), 270);
    }
};

QTEST_MAIN(TestShellLayout)
#include "tst_shelllayout.moc"
