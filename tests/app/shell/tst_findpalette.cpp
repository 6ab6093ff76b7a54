// The find palette over the library shell offscreen: where the panel goes, what a click on the
// backdrop and on the panel does, how it comes and goes (and only fades under reduce motion),
// what screen readers see, and renders of the shell with find open.

#include "shellfixture.h"

#include "appearance/appearance.h"
#include "find/findview.h"
#include "shell/findpalette.h"
#include "ui/motion.h"

#include <QAccessible>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

// The tests open and close find through the model's presentation state and read the palette,
// except for the clicks, which start at the palette and are read back from the model. Only the
// animation test runs without StillMotion; the others that show a shell need the final state at
// once.
class TestFindPalette : public QObject
{
    Q_OBJECT

private slots:
    void thePanelsPlace_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("panel");
        // The full size of 720 by 560, centred across: (1180 - 720) / 2 = 230. The top stays at 56
        // in all three rows.
        QTest::newRow("wide window") << QSize(1180, 760) << QRect(230, 56, 720, 560);
        // Too narrow for 720, so the panel keeps 24 free on each side: 600 - 2 * 24 = 552.
        QTest::newRow("narrow window") << QSize(600, 760) << QRect(24, 56, 552, 560);
        // Too low for 560, so the height gives way and leaves 24 below: 480 - 56 - 24 = 400.
        QTest::newRow("low window") << QSize(1180, 480) << QRect(230, 56, 720, 400);
    }

    void thePanelsPlace()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, panel);
        // The place follows from the window size alone, so no shell is needed here.
        QCOMPARE(FindPalette::panelRect(size), panel);
    }

    void theBackdropClosesAndThePanelDoesNot()
    {
        StillMotion still;
        ShellStage stage;
        LibraryShell &shell = stage.show();
        FindPalette *palette = shell.findPalette();
        QVERIFY(palette->isHidden());
        stage.model->presentation().setFindOpen(true);
        QVERIFY(palette->isVisible());
        QCOMPARE(palette->geometry(), shell.rect());
        QCOMPARE(palette->panel()->geometry(), FindPalette::panelRect(shell.size()));
        // Full presence with no wait in between, which holds only because motion is stilled.
        QCOMPARE(palette->presence(), 1.0);

        // The point is in the panel's own coordinates. The click must stay with the panel: if it
        // went on to the backdrop, find would close.
        QTest::mouseClick(palette->panel(), Qt::LeftButton, {}, QPoint(30, 30));
        QVERIFY(stage.model->presentation().findOpen());
        // At x = 10 the click is left of the panel, whose smallest left edge in the rows above is
        // 24.
        QTest::mouseClick(palette->backdrop(), Qt::LeftButton, {}, QPoint(10, 700));
        QVERIFY(!stage.model->presentation().findOpen());
        QVERIFY(palette->isHidden());
    }

    void itComesOnThePaletteSpringAndOnlyFadesUnderReduceMotion()
    {
        ShellStage stage;
        LibraryShell &shell = stage.show();
        FindPalette *palette = shell.findPalette();
        stage.model->presentation().setFindOpen(true);
        QVERIFY(palette->isAnimating());
        QCOMPARE(*palette->animation(), Motion::palette());
        // The live panel is there at once, so typing is never lost.
        QVERIFY(palette->panel()->isVisible());
        QTRY_VERIFY(!palette->isAnimating());
        QCOMPARE(palette->presence(), 1.0);

        // Changed between opening and closing, so one palette is seen with both animations: the
        // spring on the way in, the plain fade on the way out.
        Appearance::instance().setReduceMotion(true);
        stage.model->presentation().setFindOpen(false);
        QVERIFY(palette->isAnimating());
        QCOMPARE(*palette->animation(), Motion::reduced());
        // Closing mirrors opening: the live panel goes at once, while the palette itself stays
        // until the fade ends.
        QVERIFY(palette->panel()->isHidden());
        QTRY_VERIFY(palette->isHidden());
        Appearance::instance().setReduceMotion(false);
    }

    void screenReadersSkipTheBackdrop()
    {
        StillMotion still;
        ShellStage stage;
        LibraryShell &shell = stage.show();
        stage.model->presentation().setFindOpen(true);
        QAccessibleInterface *backdrop
            = QAccessible::queryAccessibleInterface(shell.findPalette()->backdrop());
        QVERIFY(backdrop);
        // The backdrop is on screen, yet it reports itself as invisible to the accessibility tree,
        // which is what makes readers pass over it.
        QVERIFY(backdrop->state().invisible);
        QAccessibleInterface *panel
            = QAccessible::queryAccessibleInterface(shell.findPalette()->panel());
        QVERIFY(!panel->state().invisible);
    }

    void renders_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void renders()
    {
        QFETCH(bool, dark);
        StillMotion still;
        ShellStage stage;
        LibraryShell &shell = stage.show(dark);
        // Taken from the same shell and in the same colours, so the open palette is the only
        // change made between the two pictures.
        const QImage closed = grab(&shell);
        stage.model->presentation().setFindOpen(true);
        const QImage open = grab(&shell);
        // Saved before the comparison, so there is a picture to look at even when the check fails.
        savePng(open,
                dark ? QStringLiteral("findpalette-dark") : QStringLiteral("findpalette-light"));
        QVERIFY(open != closed);
    }
};

QTEST_MAIN(TestFindPalette)
#include "tst_findpalette.moc"
