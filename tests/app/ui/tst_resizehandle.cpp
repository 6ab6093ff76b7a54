/*
 * Tests a narrow strip that turns horizontal pointer travel into a change of its value and returns
 * to a reset value on a double click. Tests place the handle in a small window of their own and
 * drive it with mouse events. Drags use screen positions, and the resulting value is the value at
 * the start plus travel times a direction factor. Images of the window show when the line is
 * drawn. One test switches animations on to follow the reset while it runs.
 */
#include "appearance/appearance.h"
#include "ui/resizehandle.h"
#include "uitest.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using namespace mavix;

namespace {

// Sends a left-button event to the handle at a horizontal screen position; the local position
// may lie outside the handle, as it does when the pointer leaves the strip during a drag.
void mouse(ResizeHandle *handle, QEvent::Type type, double globalX)
{
    // The height is the same for every event, so a drag differs only in its horizontal position.
    test::sendLeftButton(handle, type, QPointF(globalX, 100));
}

// The margins of 20 on both sides leave a strip 10 wide in a window 50 wide, so the local point
// (5, 30) used by the tests lies in its middle.
struct Stage
{
    QWidget window;
    // Owned by the window once the layout takes it in, so it is not deleted here.
    ResizeHandle *handle;
    Stage(double value, double grows, double reset = 240)
        : handle(new ResizeHandle(value, grows, reset, QStringLiteral("Sidebar width"),
                                  QStringLiteral("sidebar.resize")))
    {
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(20, 0, 20, 0);
        layout->addWidget(handle);
        window.resize(50, 60);
    }
};

} // namespace

class TestResizeHandle : public QObject
{
    Q_OBJECT

    test::StillMotion still;

private slots:
    // Runs after each test and each data row. The appearance is one shared instance, so a changed
    // setting would otherwise carry over.
    void cleanup() { Appearance::instance().setReduceMotion(false); }

    void drag_data()
    {
        QTest::addColumn<double>("value");
        // The direction factor: 1 grows the value with travel to the right, -1 shrinks it. A
        // travel of 37 gives 240 + 37 = 277 or 400 - 37 = 363.
        QTest::addColumn<double>("grows");
        QTest::addColumn<QList<double>>("moves");
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("right on a left pane")
            << 240.0 << 1.0 << QList<double> {37} << QList<double> {277};
        QTest::newRow("right on a right pane")
            << 400.0 << -1.0 << QList<double> {37} << QList<double> {363};
        // Moves are offsets from the press, not from the previous move: 240 - 50 = 190 although
        // the move before was at +30. The handle does not clamp, so -300 gives -60.
        QTest::newRow("back past the start")
            << 240.0 << 1.0 << QList<double> {30, -50, -300} << QList<double> {270, 190, -60};
        // There is no threshold to overcome: 2 pixels of travel already change the value by 2.
        QTest::newRow("no travel is no drag")
            << 240.0 << 1.0 << QList<double> {0, 2} << QList<double> {240, 242};
    }
    void drag()
    {
        QFETCH(double, value);
        QFETCH(double, grows);
        QFETCH(QList<double>, moves);
        QFETCH(QList<double>, values);
        Stage stage(value, grows);
        test::render(&stage.window, false);
        const double pressX = stage.handle->mapToGlobal(QPointF(5, 30)).x();
        mouse(stage.handle, QEvent::MouseButtonPress, pressX);
        for (int i = 0; i < moves.size(); ++i) {
            mouse(stage.handle, QEvent::MouseMove, pressX + moves[i]);
            QCOMPARE(stage.handle->value(), values[i]);
        }
        // The release comes at the last move's position and must not change the value again.
        mouse(stage.handle, QEvent::MouseButtonRelease, pressX + moves.last());
        QVERIFY(!stage.handle->isDragging());
        QCOMPARE(stage.handle->value(), values.last());
    }

    // The start is taken at each drag's first change: a second drag starts from where the
    // first one left the value, also when the caller changed it in between.
    void eachDragStartsFromTheCurrentValue()
    {
        Stage stage(240, 1);
        test::render(&stage.window, false);
        const double x = stage.handle->mapToGlobal(QPointF(5, 30)).x();
        mouse(stage.handle, QEvent::MouseButtonPress, x);
        mouse(stage.handle, QEvent::MouseMove, x + 10);
        mouse(stage.handle, QEvent::MouseButtonRelease, x + 10);
        QCOMPARE(stage.handle->value(), 250.0);
        stage.handle->setValue(300); // the caller clamped or changed it
        // The press is at the same place as before, but the start is now 300, so a travel of 5
        // gives 305. A start kept from the first drag would give 245.
        mouse(stage.handle, QEvent::MouseButtonPress, x);
        mouse(stage.handle, QEvent::MouseMove, x + 5);
        QCOMPARE(stage.handle->value(), 305.0);
        mouse(stage.handle, QEvent::MouseButtonRelease, x + 5);
    }

    void lineShowsWhileHoveredOrDragged()
    {
        for (bool dark : {false, true}) {
            Stage stage(240, 1);
            const QImage idle = test::render(&stage.window, dark);
            // The position is relative to the window, so it can be looked up directly in images of
            // the window.
            const QPoint middle = stage.handle->geometry().center();
            MAVIX_COMPARE_COLOR(idle.pixelColor(middle), Palette::canvas.resolved(dark));
            test::enter(stage.handle);
            const QImage hovered = test::grab(&stage.window);
            MAVIX_COMPARE_COLOR(hovered.pixelColor(middle), Palette::lineStrong.resolved(dark));
            test::Sheet sheet;
            sheet.add(idle, QStringLiteral("idle"));
            sheet.add(hovered, QStringLiteral("hovered"));
            sheet.save(QStringLiteral("sheet-resizehandle-%1").arg(dark ? "dark" : "light"), 2);

            // Dragged out of the strip: the pointer has left, the line stays for the drag.
            const double x = stage.handle->mapToGlobal(QPointF(5, 30)).x();
            mouse(stage.handle, QEvent::MouseButtonPress, x);
            mouse(stage.handle, QEvent::MouseMove, x + 40);
            // The button is still down, so the drag alone keeps the line visible. After the
            // release neither hover nor drag is left, and the canvas colour shows again.
            test::leave(stage.handle);
            QVERIFY(stage.handle->isLineShown());
            MAVIX_COMPARE_COLOR(test::grab(&stage.window).pixelColor(middle),
                                Palette::lineStrong.resolved(dark));
            mouse(stage.handle, QEvent::MouseButtonRelease, x + 40);
            QVERIFY(!stage.handle->isLineShown());
            MAVIX_COMPARE_COLOR(test::grab(&stage.window).pixelColor(middle),
                                Palette::canvas.resolved(dark));
        }
    }

    void doubleClickResets()
    {
        Stage stage(333, 1, 240);
        test::render(&stage.window, false);
        QSignalSpy changed(stage.handle, &ResizeHandle::valueChanged);
        // A single click has no travel, so it neither changes the value nor emits the signal. The
        // count of 1 further down therefore belongs to the double click alone.
        QTest::mouseClick(stage.handle, Qt::LeftButton, {}, QPoint(5, 30));
        QCOMPARE(stage.handle->value(), 333.0);
        QCOMPARE(changed.count(), 0);
        QTest::mouseDClick(stage.handle, Qt::LeftButton, {}, QPoint(5, 30));
        QCOMPARE(stage.handle->value(), 240.0);
        QCOMPARE(changed.count(), 1);
    }

    void resetRunsTheLayoutSpring()
    {
        // This setting is shared by all tests. While it is on, the reset takes time, so the target
        // is checked at once but the value is polled until it arrives. It is switched off again at
        // the end because other tests compare values right after an event.
        Motion::setAnimationsEnabled(true);
        Stage stage(333, 1, 240);
        QTest::mouseDClick(stage.handle, Qt::LeftButton, {}, QPoint(5, 30));
        QCOMPARE(stage.handle->resetAnimation().runningAnimation(),
                 std::optional(Motion::layout()));
        QCOMPARE(stage.handle->resetAnimation().target(), 240.0);
        QTRY_COMPARE(stage.handle->value(), 240.0);
        Motion::setAnimationsEnabled(false);
    }

    void describesItself()
    {
        Stage stage(240, 1);
        QCOMPARE(stage.handle->accessibleName(), QStringLiteral("Sidebar width"));
        QCOMPARE(stage.handle->objectName(), QStringLiteral("sidebar.resize"));
        QCOMPARE(stage.handle->cursor().shape(), Qt::SplitHCursor);
        QCOMPARE(stage.handle->sizeHint().width(), 10);
    }
};

QTEST_MAIN(TestResizeHandle)
#include "tst_resizehandle.moc"
