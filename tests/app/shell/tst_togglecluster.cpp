// The toggle cluster beside the window's title bar: what its buttons say and where they sit
// for each state of the sidebar, and the sidebar button driving a shell over an app model at
// the stand-in service.

#include "shellfixture.h"

#include "appearance/appearance.h"
#include "core/settings.h"
#include "shell/shelllayout.h"
#include "shell/togglecluster.h"
#include "ui/iconbutton.h"

#include <QGraphicsOpacityEffect>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// The opacity the button is really painted with, taken from its effect. A button with no opacity
// effect is painted in full, hence 1.
qreal drawnOpacity(const QWidget *button)
{
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(button->graphicsEffect());
    return effect ? effect->opacity() : 1;
}

// The widget that a click at the middle of `button` reaches.
QWidget *clickTarget(QWidget *host, const QWidget *button)
{
    // childAt takes the host's coordinates while geometry() is in those of the button's parent, so
    // the two must share an origin. Hidden and mouse-transparent widgets are passed over, which is
    // how an inactive button lets the click through.
    return host->childAt(button->geometry().center());
}

} // namespace

// Some tests give a bare cluster its frame directly, to check one state at rest. The others drive
// a whole shell, where a click changes the model and the frame comes back from the shell.
class TestToggleCluster : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this after each test row, failed ones too. Reduce motion is set for the whole
    // process and would otherwise carry over into the next row.
    void cleanup() { Appearance::instance().setReduceMotion(false); }

    void buttonsFollowTheFrame_data()
    {
        QTest::addColumn<double>("visible");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<bool>("active");

        // The add button's opacity is the hidden part of the sidebar, 1 − visible / width: 60 of
        // 240 gives 0.75 and 180 of 240 gives 0.25.
        QTest::newRow("open") << 240.0 << 240.0 << true << 0.0 << false;
        QTest::newRow("closed") << 0.0 << 240.0 << false << 1.0 << true;
        QTest::newRow("closing, a quarter left") << 60.0 << 240.0 << false << 0.75 << true;
        // The button becomes active only above half opacity, so exactly 0.5 is still inactive.
        QTest::newRow("closing, exactly half") << 120.0 << 240.0 << false << 0.5 << false;
        QTest::newRow("opening, three quarters") << 180.0 << 240.0 << true << 0.25 << false;
        // Nearly opaque at 1 − 12 / 240 = 0.95, yet inactive, because the sidebar already counts
        // as shown. Opacity alone does not decide it.
        QTest::newRow("opening, barely begun") << 12.0 << 240.0 << true << 0.95 << false;
        // A width of 0 cannot be divided by; it counts as fully closed, with the add button fully
        // there.
        QTest::newRow("no sidebar width") << 0.0 << 0.0 << false << 1.0 << true;
    }

    void buttonsFollowTheFrame()
    {
        QFETCH(double, visible);
        QFETCH(double, width);
        QFETCH(bool, shown);
        QFETCH(qreal, opacity);
        QFETCH(bool, active);

        AppModelFixture fixture;
        AppModel &model = fixture.make();
        QWidget host;
        host.resize(400, 100);
        ToggleCluster cluster(model, &host);
        cluster.setFrame({visible, width, shown, wideLights});
        // isVisible() is false for children of a hidden window, so the host has to be shown before
        // the buttons are asked.
        host.show();

        IconButton *toggle = cluster.sidebarButton();
        IconButton *add = cluster.addButton();
        // The name, the label and the tip say what a click will do, so they turn with `shown` and
        // not with how much of the column is visible.
        QCOMPARE(toggle->objectName(), shown ? "sidebar.hide" : "sidebar.show");
        QCOMPARE(toggle->accessibleName(), shown ? "Hide sidebar" : "Show sidebar");
        QCOMPARE(toggle->toolTip(), shown ? "Hide sidebar (Ctrl+0)" : "Show sidebar (Ctrl+0)");
        QCOMPARE(add->objectName(), "chrome.add");
        QCOMPARE(add->accessibleName(), "Add");
        QCOMPARE(add->toolTip(), "Add (C)");

        QCOMPARE(cluster.addOpacity(), opacity);
        // The opacity worked out by the cluster and the one on the button's effect are checked
        // apart, as the second could lag behind the first.
        QCOMPARE(drawnOpacity(add), opacity);
        QCOMPARE(cluster.addActive(), active);
        // Visible is wider than active: at 0.25 the button is drawn, but it takes no focus and the
        // click goes past it.
        QCOMPARE(add->isVisible(), opacity > 0);
        QCOMPARE(add->focusPolicy(), active ? Qt::TabFocus : Qt::NoFocus);
        QCOMPARE(clickTarget(&host, add) == add, active);
        QCOMPARE(clickTarget(&host, toggle), toggle);
    }

    // Both buttons centre on the window buttons' middle line, one gap after them.
    void placedByTheGeometry_data()
    {
        QTest::addColumn<ChromeGeometry>("geometry");
        QTest::addColumn<QRect>("toggle");
        QTest::addColumn<QRect>("add");
        // The second button starts 4 px after the first: 12 + 28 + 4 = 44, so the cluster ends at
        // 72. Both have their middle at y = 28.
        QTest::newRow("no window buttons")
            << ChromeGeometry::pad << QRect(12, 14, 28, 28) << QRect(44, 14, 28, 28);
        // 79 + 8 = 87 for the first button and 87 + 28 + 4 = 119 for the second, ending at 147.
        // The middle line is now y = 26.
        QTest::newRow("buttons ending at 79")
            << wideLights << QRect(87, 12, 28, 28) << QRect(119, 12, 28, 28);
    }

    void placedByTheGeometry()
    {
        QFETCH(ChromeGeometry, geometry);
        QFETCH(QRect, toggle);
        QFETCH(QRect, add);

        AppModelFixture fixture;
        QWidget host;
        ToggleCluster cluster(fixture.make(), &host);
        // The host is never shown, so the places have to be set by setFrame itself and not by a
        // later layout pass.
        cluster.setFrame({0, 240, false, geometry});
        QCOMPARE(cluster.sidebarButton()->geometry(), toggle);
        QCOMPARE(cluster.addButton()->geometry(), add);
    }

    void sidebarButtonHidesAndShowsTheColumn()
    {
        StillMotion still;
        ShellStage stage;
        LibraryShell &shell = stage.show();
        ToggleCluster *cluster = shell.toggleCluster();
        QWidget *column = shell.shellLayout()->sidebarColumn();
        QCOMPARE(column->width(), 240);
        QVERIFY(!cluster->addButton()->isVisible());

        QTest::mouseClick(cluster->sidebarButton(), Qt::LeftButton);
        QVERIFY(!stage.model->layout().sidebarOpen());
        QCOMPARE(stage.fixture.settings.boolean(WindowLayout::sidebarKey), false);
        QCOMPARE(column->width(), 0);
        QVERIFY(!column->isVisible());
        QCOMPARE(cluster->sidebarButton()->accessibleName(), "Show sidebar");
        QCOMPARE(cluster->sidebarButton()->objectName(), "sidebar.show");
        QVERIFY(cluster->addButton()->isVisible());
        // QTest::mouseClick hands the event straight to the widget it is given, whatever lies over
        // it. This line shows that a click at that spot would really arrive there.
        QCOMPARE(clickTarget(&shell, cluster->addButton()), cluster->addButton());

        QTest::mouseClick(cluster->addButton(), Qt::LeftButton);
        QVERIFY(stage.model->presentation().saveDraft().has_value());
        QCOMPARE(stage.model->presentation().saveDraft()->value, QString());
        QCOMPARE(stage.model->presentation().saveDraft()->note, QString());
        // Takes away the draft that Add opened, so the way back starts from a plain closed
        // sidebar.
        stage.model->presentation().setSaveDraft(std::nullopt);

        QTest::mouseClick(cluster->sidebarButton(), Qt::LeftButton);
        QVERIFY(stage.model->layout().sidebarOpen());
        QCOMPARE(stage.fixture.settings.boolean(WindowLayout::sidebarKey), true);
        QCOMPARE(column->width(), 240);
        QVERIFY(column->isVisible());
        QCOMPARE(cluster->sidebarButton()->accessibleName(), "Hide sidebar");
        QVERIFY(!cluster->addButton()->isVisible());
    }

    void hidingTheSidebarThatHasTheKeyboardHandsItToTheList()
    {
        StillMotion still;
        ShellStage stage;
        LibraryShell &shell = stage.show();
        stage.model->setPane(Pane::sidebar);
        QTest::mouseClick(shell.toggleCluster()->sidebarButton(), Qt::LeftButton);
        // A hidden pane cannot keep the keyboard, so closing moves it to the list. Showing the
        // sidebar again does not hand it back.
        QCOMPARE(stage.model->pane(), Pane::list);
        QTest::mouseClick(shell.toggleCluster()->sidebarButton(), Qt::LeftButton);
        QCOMPARE(stage.model->pane(), Pane::list);
    }

    // The column's width and the add button's fade move together with the layout spring;
    // under reduce motion each change lands in one step.
    void togglingMovesWithTheSpringOrAtOnce_data()
    {
        QTest::addColumn<bool>("reduce");
        QTest::newRow("motion") << false;
        QTest::newRow("reduce motion") << true;
    }

    void togglingMovesWithTheSpringOrAtOnce()
    {
        QFETCH(bool, reduce);
        Appearance::instance().setReduceMotion(reduce);
        ShellStage stage;
        LibraryShell &shell = stage.show();
        const AnimatedValue &motion = shell.sidebarMotion();

        stage.model->layout().setSidebarOpen(false);
        // No events run between the change and these checks. With motion on, the column is still
        // at 240 and the add button at 0; with it reduced, both are already at their ends.
        QCOMPARE(motion.isAnimating(), !reduce);
        // The shown state turns at once in both rows; only the width and the fade take time.
        QCOMPARE(shell.frame().sidebarShown, false);
        if (reduce) {
            QCOMPARE(shell.frame().visible, 0.0);
            QCOMPARE(shell.toggleCluster()->addOpacity(), 1.0);
        } else {
            // The running animation may be dereferenced because the check above has just found one
            // running.
            QCOMPARE(*motion.runningAnimation(), Motion::layout());
            QCOMPARE(shell.toggleCluster()->addOpacity(), 0.0);
            QTRY_COMPARE(shell.frame().visible, 0.0);
            QCOMPARE(shell.toggleCluster()->addOpacity(), 1.0);
        }

        stage.model->layout().setSidebarOpen(true);
        QCOMPARE(shell.frame().sidebarShown, true);
        // Checked before any frame has passed, with the add button still fully opaque in the
        // motion row. It must stop taking clicks as soon as the sidebar starts to open.
        QVERIFY(!shell.toggleCluster()->addActive());
        QCOMPARE(motion.isAnimating(), !reduce);
        QTRY_COMPARE(shell.frame().visible, 240.0);
    }
};

QTEST_MAIN(TestToggleCluster)
#include "tst_togglecluster.moc"
