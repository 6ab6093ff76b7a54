// The toast offscreen over an app model: its text and Undo, Ctrl+Z while it can undo, its
// place at the bottom of the window, its motion and its replacement by a newer toast.

#include "appmodelfixture.h"
#include "uitest.h"

#include "appearance/appearance.h"
#include "shell/rootview.h"
#include "shell/toastview.h"
#include "ui/mavixbutton.h"
#include "ui/motion.h"

#include <QLayout>
#include <QShortcut>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// Reduce motion on for the life of the object.
class ReducedMotion
{
public:
    // Appearance is one object for the whole process, so the setting reaches every widget at once.
    // Tying it to an object's life clears it even when a failed check returns early from the test.
    ReducedMotion() { Appearance::instance().setReduceMotion(true); }
    // Sets the value to off rather than back to what it was, so two of these must not overlap: the
    // first to go would end reduced motion for both.
    ~ReducedMotion() { Appearance::instance().setReduceMotion(false); }
};

} // namespace

// Toasts are put into the model and read back from the ToastView that RootView owns, so each test
// covers the way between them. Tests that check a resting state hold a StillMotion; those about
// the motion itself leave it out.
class TestToastView : public QObject
{
    Q_OBJECT

private slots:
    void nothingShowsWithoutAToast();
    void layoutFollowsTheUndo_data();
    void layoutFollowsTheUndo();
    void restsAboveTheBottomCentre();
    void ctrlZUndoesOnce();
    void ctrlZDoesNothingWithoutUndo();
    void undoTakesOnlyItsOwnToast();
    void newToastReplacesTheShownOne();
    void movesInUnlessMotionIsReduced_data();
    void movesInUnlessMotionIsReduced();
    void renders();
};

void TestToastView::nothingShowsWithoutAToast()
{
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    QVERIFY(!root.toast()->isVisible());
    // A disabled QShortcut does not catch its keys, so with no toast up Ctrl+Z stays free for
    // other users of it.
    QVERIFY(!root.toast()->undoShortcut()->isEnabled());
}

void TestToastView::layoutFollowsTheUndo_data()
{
    QTest::addColumn<bool>("undoable");
    QTest::addColumn<int>("trailing");
    // The trailing margin shrinks from 16 to 8 when the Undo button stands at that end; the other
    // three margins are the same in both rows.
    QTest::newRow("plain") << false << 16;
    QTest::newRow("with undo") << true << 8;
}

void TestToastView::layoutFollowsTheUndo()
{
    QFETCH(bool, undoable);
    QFETCH(int, trailing);
    StillMotion still;
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    // An empty std::function is what makes a toast plain. The lambda does nothing when run; it
    // only has to be there for Undo to show.
    model.showToast(Toast::make(QStringLiteral("Archived"), undoable ? [] {} : std::function<void()>()));
    ToastView *toast = root.toast();
    QVERIFY(toast->isVisible());
    QCOMPARE(toast->objectName(), QStringLiteral("toast"));
    QCOMPARE(toast->text(), QStringLiteral("Archived"));
    QCOMPARE(toast->undoButton()->isVisible(), undoable);
    QCOMPARE(toast->undoButton()->objectName(), QStringLiteral("toast.undo"));
    QCOMPARE(toast->undoShortcut()->isEnabled(), undoable);
    QCOMPARE(toast->layout()->contentsMargins(), QMargins(16, 8, trailing, 8));
}

void TestToastView::restsAboveTheBottomCentre()
{
    StillMotion still;
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    RootView root(model);
    root.resize(800, 500);
    root.show();
    model.showToast(Toast::make(QStringLiteral("Folder Work made")));
    const QRect place = root.toast()->geometry();
    // QRect::bottom() is the last pixel inside, so + 1 gives the edge: 476 in a window 500 high,
    // 24 above its bottom.
    QCOMPARE(place.bottom() + 1, 500 - 24);
    // An odd difference between the window's and the toast's width cannot be split evenly, so the
    // centre may be one pixel off.
    QVERIFY(qAbs(place.center().x() - 400) <= 1);
    root.resize(1000, 600);
    // The toast has to follow a resize while it is showing. The wait leaves room for the new place
    // to be set in a later pass of the event loop: 600 − 24 = 576.
    QTRY_COMPARE(root.toast()->geometry().bottom() + 1, 600 - 24);
}

void TestToastView::ctrlZUndoesOnce()
{
    StillMotion still;
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    // A QShortcut answers only in the active window, so a key sent before this point could be lost
    // and the count would stay 0.
    QVERIFY(QTest::qWaitForWindowActive(&root));
    int undone = 0;
    model.showToast(Toast::make(QStringLiteral("Archived"), [&undone] { ++undone; }));
    QTest::keyClick(&root, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(undone, 1);
    QVERIFY(!model.presentation().toast());
    QVERIFY(!root.toast()->isVisible());
    // The first Ctrl+Z took the toast away along with its undo. The second must find nothing to
    // run, so the count stays 1.
    QTest::keyClick(&root, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(undone, 1);
}

void TestToastView::ctrlZDoesNothingWithoutUndo()
{
    StillMotion still;
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    QVERIFY(QTest::qWaitForWindowActive(&root));
    const Toast shown = Toast::make(QStringLiteral("Marked as read"));
    model.showToast(shown);
    QTest::keyClick(&root, Qt::Key_Z, Qt::ControlModifier);
    // Without an undo the key must not dismiss the toast either: the model still holds the one
    // that was put up.
    QCOMPARE(model.presentation().toast(), shown);
}

// An undo that shows its own message keeps that message on screen.
void TestToastView::undoTakesOnlyItsOwnToast()
{
    StillMotion still;
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    // The undo itself calls showToast, so by the time it returns the model holds a different toast
    // from the one clicked.
    model.showToast(Toast::make(QStringLiteral("Moved to trash"), [&model] {
        model.showToast(Toast::make(QStringLiteral("Couldn't restore")));
    }));
    root.toast()->undoButton()->click();
    // Clearing whatever toast the model holds after the undo would wipe the new message. Only the
    // toast whose Undo was pressed may go.
    QVERIFY(model.presentation().toast());
    QCOMPARE(model.presentation().toast()->text, QStringLiteral("Couldn't restore"));
    QCOMPARE(root.toast()->text(), QStringLiteral("Couldn't restore"));
}

// No StillMotion here: the change-over is seen through `presence`, which runs between 0 and 1 and
// has to be caught on its way.
void TestToastView::newToastReplacesTheShownOne()
{
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    model.showToast(Toast::make(QStringLiteral("Archived")));
    // Waits until the first toast is fully in. Otherwise the low presence looked for below could
    // be the first one still arriving.
    QTRY_COMPARE(root.toast()->presence(), 1.0);
    // The same text but a toast of its own, told apart by its id. A view that compared texts would
    // see no change and presence would stay at 1.
    const Toast second = Toast::make(QStringLiteral("Archived"));
    model.showToast(second);
    // The first goes out before the second comes in, even with the same text.
    QTRY_VERIFY(root.toast()->presence() < 0.5);
    QTRY_COMPARE(root.toast()->shownID(), std::optional<QUuid>(second.id));
    QTRY_COMPARE(root.toast()->presence(), 1.0);

    // Taking the toast away also runs through the motion, so hiding is waited for. The shown id is
    // cleared by then, leaving nothing of the old toast behind.
    model.presentation().setToast(std::nullopt);
    QTRY_VERIFY(!root.toast()->isVisible());
    QVERIFY(!root.toast()->shownID());
}

void TestToastView::movesInUnlessMotionIsReduced_data()
{
    QTest::addColumn<bool>("reduced");
    QTest::newRow("full motion") << false;
    QTest::newRow("reduce motion") << true;
}

void TestToastView::movesInUnlessMotionIsReduced()
{
    QFETCH(bool, reduced);
    // Emplaced only for the reduced row, and before the toast is shown, because that is when its
    // way in is chosen. Being declared first, it outlives the model and the window.
    std::optional<ReducedMotion> reduce;
    if (reduced)
        reduce.emplace();
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    model.showToast(Toast::make(QStringLiteral("Archived")));
    // No events run between showToast and this line, so the toast is still near its start.
    // Presence is below 1 in both rows: reduced motion drops the travel but keeps the fade.
    QVERIFY(root.toast()->presence() < 1);
    QCOMPARE(root.toast()->travel() > 0, !reduced);
    QTRY_COMPARE(root.toast()->presence(), 1.0);
    // Either way the toast ends at its resting place, with no offset left over.
    QCOMPARE(root.toast()->travel(), 0);
}

void TestToastView::renders()
{
    StillMotion still;
    Sheet sheet;
    QImage shots[2];
    // Each kind gets a fresh model and window, so the second toast does not have to replace the
    // first. Each window is then drawn light and dark, four images in all.
    for (const bool undoable : {false, true}) {
        AppModelFixture fixture(std::nullopt);
        AppModel &model = fixture.make();
        RootView root(model);
        root.resize(520, 160);
        root.show();
        model.showToast(Toast::make(undoable ? QStringLiteral("Moved to trash")
                                             : QStringLiteral("Added. The librarian will read it in a moment."),
                                    undoable ? [] {} : std::function<void()>()));
        for (const bool dark : {false, true}) {
            const QImage image = render(&root, dark);
            const QString name
                = QStringLiteral("toast-%1-%2")
                      .arg(undoable ? QStringLiteral("undo") : QStringLiteral("plain"),
                           dark ? QStringLiteral("dark") : QStringLiteral("light"));
            savePng(image, name);
            sheet.add(image, name);
            if (!dark)
                shots[undoable ? 1 : 0] = image;
        }
    }
    // The two light images differ in text and in the Undo button, so equal ones would mean that
    // the toast was not drawn.
    QVERIFY(shots[0] != shots[1]);
    sheet.save(QStringLiteral("sheet-toast"), 2);
}

QTEST_MAIN(TestToastView)
#include "tst_toastview.moc"
