// HandleScrollBar: a value change repaints only the handle's way, and whatever series of changes
// came before, what the window shows of the bar is what the bar draws afresh at its last value.
// Checked in Qt's two built-in styles.

#include "ui/handlescrollbar.h"
#include "uitest.h"

#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace mavix;
using namespace mavix::test;

namespace {

// A bar of 400 pixels in a window of its own, drawn in one of Qt's styles, over 0..maximum.
struct BarWindow
{
    BarWindow(const QString &styleName, int maximum, int pageStep)
        : style(QStyleFactory::create(styleName))
        , bar(new HandleScrollBar(Qt::Vertical))
    {
        bar->setStyle(style.get());
        bar->setRange(0, maximum);
        bar->setPageStep(pageStep);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addWidget(bar);
        window.resize(40, 408);
        window.show();
    }

    // The handle's place as the style gives it (the bar's own style option is not public).
    QRect handle() const
    {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        return style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                     bar);
    }

    // Whether the window shows the bar as a fresh paint draws it; when not, says when and at
    // which value, and saves both images (MAVIX_TEST_PNG_DIR).
    bool showsFreshPaint(const QString &when) const
    {
        const QImage shown = drawnInWindow(bar);
        const QImage fresh = bar->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        if (shown == fresh)
            return true;
        savePng(shown, QStringLiteral("handlescrollbar-shown"));
        savePng(fresh, QStringLiteral("handlescrollbar-fresh"));
        qWarning("%s: the window shows the bar otherwise than a fresh paint at %d",
                 qPrintable(when), bar->value());
        return false;
    }

    // Sets each value in a turn of its own, its repaint done before the next.
    void walk(const QList<int> &values)
    {
        for (const int value : values) {
            bar->setValue(value);
            paintPending();
        }
    }

    std::unique_ptr<QStyle> style; // outlives the bar, which does not own it
    QWidget window;
    HandleScrollBar *bar;
};

QList<int> range(int from, int to, int by)
{
    QList<int> values;
    for (int value = from; by > 0 ? value <= to : value >= to; value += by)
        values << value;
    return values;
}

QStringList builtInStyles()
{
    return {QStringLiteral("Fusion"), QStringLiteral("Windows")};
}

// One row for each of builtInStyles(), in the column "style".
void addStyleRows()
{
    QTest::addColumn<QString>("style");
    for (const QString &style : builtInStyles())
        QTest::newRow(qPrintable(style)) << style;
}

// A list of 4,000,000 pixels shown 700 at a time: the handle has the style's least length.
constexpr int longList = 4'000'000;

} // namespace

class TestHandleScrollBar : public QObject
{
    Q_OBJECT

private slots:
    void walksLeaveWhatAFreshPaintDraws_data();
    void walksLeaveWhatAFreshPaintDraws();
    void changesBetweenStepsRepaintTheBar_data();
    void changesBetweenStepsRepaintTheBar();
    void aPagePressedBesideTheHandle_data();
    void aPagePressedBesideTheHandle();
    void thePointerOverTheBar_data();
    void thePointerOverTheBar();
    void aStepRepaintsTheHandlesWayOnly_data();
    void aStepRepaintsTheHandlesWayOnly();
};

void TestHandleScrollBar::walksLeaveWhatAFreshPaintDraws_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("pageStep");
    QTest::addColumn<QList<int>>("values");
    for (const QString &style : builtInStyles()) {
        const auto row = [&style](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", qPrintable(style), name) << style;
        };
        row("single steps down a long handle") << 1000 << 400 << range(0, 1000, 7);
        row("single steps up a long handle") << 1000 << 400 << range(1000, 0, -7);
        row("single steps with the shortest handle") << longList << 700 << range(0, 38 * 300, 38);
        row("steps that move the shortest handle")
            << longList << 700 << range(longList, longList - 3001 * 300, -3001);
        row("page steps") << 5000 << 400 << range(0, 5000, 400);
        row("to the end and back") << 1000 << 400 << QList<int> {0, 7, 1000, 993, 0};
        row("to the end of a long list and back")
            << longList << 700 << QList<int> {0, 38, longList, longList - 38, 0};
    }
}

void TestHandleScrollBar::walksLeaveWhatAFreshPaintDraws()
{
    QFETCH(QString, style);
    QFETCH(int, maximum);
    QFETCH(int, pageStep);
    QFETCH(QList<int>, values);
    BarWindow stage(style, maximum, pageStep);
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
    QVERIFY(stage.showsFreshPaint(QStringLiteral("first shown")));
    // Compared after every value, so that a failure names the step.
    for (const int value : values) {
        stage.walk({value});
        QVERIFY(stage.showsFreshPaint(QStringLiteral("after a step")));
    }
}

// Whatever else changes, the bar is repainted whole and later steps start from where the handle
// was drawn then.
void TestHandleScrollBar::changesBetweenStepsRepaintTheBar_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("change");
    for (const QString &style : builtInStyles()) {
        for (const char *change : {"resize", "range", "pageStep", "palette", "style"})
            QTest::addRow("%s, %s", qPrintable(style), change) << style << change;
    }
}

void TestHandleScrollBar::changesBetweenStepsRepaintTheBar()
{
    QFETCH(QString, style);
    QFETCH(QString, change);
    BarWindow stage(style, 1000, 400);
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
    stage.walk(range(0, 300, 7));
    // The other style, kept until the end of the test.
    const std::unique_ptr<QStyle> other(
        QStyleFactory::create(style == u"Fusion" ? QStringLiteral("Windows") : "Fusion"));
    if (change == u"resize") {
        stage.window.resize(40, 250);
    } else if (change == u"range") {
        stage.bar->setRange(0, 3000);
    } else if (change == u"pageStep") {
        stage.bar->setPageStep(100);
    } else if (change == u"palette") {
        QPalette palette = stage.bar->palette();
        palette.setColor(QPalette::Button, Qt::darkRed);
        palette.setColor(QPalette::Window, Qt::darkGreen);
        stage.bar->setPalette(palette);
    } else {
        stage.bar->setStyle(other.get());
    }
    QVERIFY(stage.showsFreshPaint(QStringLiteral("after the change")));
    stage.walk(range(stage.bar->value(), stage.bar->value() + 300, 7));
    QVERIFY(stage.showsFreshPaint(QStringLiteral("after the steps that followed")));
    // A change and a step in the same turn, painted together.
    stage.window.resize(40, 330);
    stage.bar->setValue(stage.bar->value() + 7);
    QVERIFY(stage.showsFreshPaint(QStringLiteral("after a resize and a step in one turn")));
}

// A page pressed beside the handle is drawn sunken up to the handle (Windows) while it pages: the
// way between the handle's places changes too.
void TestHandleScrollBar::aPagePressedBesideTheHandle_data()
{
    addStyleRows();
}

void TestHandleScrollBar::aPagePressedBesideTheHandle()
{
    QFETCH(QString, style);
    BarWindow stage(style, 5000, 400);
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
    stage.walk({0});
    // Below the handle, near the bottom: the page under the press stays under the pointer.
    const QPoint below(stage.bar->width() / 2, stage.bar->height() - 30);
    QTest::mousePress(stage.bar, Qt::LeftButton, {}, below);
    QVERIFY(stage.bar->value() > 0);
    QVERIFY(stage.showsFreshPaint(QStringLiteral("a page pressed")));
    stage.bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QVERIFY(stage.showsFreshPaint(QStringLiteral("paging on while it is pressed")));
    QTest::mouseRelease(stage.bar, Qt::LeftButton, {}, below);
    QVERIFY(stage.showsFreshPaint(QStringLiteral("released")));
    stage.walk({stage.bar->value() + 7});
    QVERIFY(stage.showsFreshPaint(QStringLiteral("a step after the release")));
}

// The pointer over the handle or a page: steps move the handle away from it and under it. (Qt
// repaints the control the pointer left where that control was when the pointer came, so the handle
// can keep its hover look until it next moves: not checked right after the pointer moves.)
void TestHandleScrollBar::thePointerOverTheBar_data()
{
    addStyleRows();
}

void TestHandleScrollBar::thePointerOverTheBar()
{
    QFETCH(QString, style);
    BarWindow stage(style, 1000, 400);
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
    stage.walk({0});
    QTest::mouseMove(stage.bar, stage.handle().center());
    QVERIFY(stage.showsFreshPaint(QStringLiteral("the pointer over the handle")));
    stage.walk(range(7, 300, 7));
    QVERIFY(stage.showsFreshPaint(QStringLiteral("steps away from the pointer")));
    QTest::mouseMove(stage.bar, QPoint(stage.bar->width() / 2, stage.bar->height() - 30));
    stage.walk(range(300, 1000, 7));
    QVERIFY(stage.showsFreshPaint(QStringLiteral("steps under the pointer")));
}

// What a step draws: the span from the handle's old place to its new one, and a few pixels beside
// for what the style draws around the handle; nothing when the handle stays where it was drawn (a
// list so long that a step moves it by less than a pixel).
void TestHandleScrollBar::aStepRepaintsTheHandlesWayOnly_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("pageStep");
    QTest::addColumn<int>("step");
    QTest::newRow("a long handle") << 1000 << 400 << 7;
    QTest::newRow("the shortest handle, moving") << longList << 700 << 20'000;
    QTest::newRow("the shortest handle, staying") << longList << 700 << 38;
}

void TestHandleScrollBar::aStepRepaintsTheHandlesWayOnly()
{
    QFETCH(int, maximum);
    QFETCH(int, pageStep);
    QFETCH(int, step);
    BarWindow stage(QStringLiteral("Fusion"), maximum, pageStep);
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
    stage.walk({0});
    PaintedRegion painted(stage.bar);
    for (int value = step; value <= 50 * step; value += step) {
        painted.region = {};
        const QRect from = stage.handle();
        stage.bar->setValue(value);
        const QRect to = stage.handle();
        paintPending();
        if (from == to) {
            QVERIFY2(painted.region.isEmpty(), qPrintable(describe(painted.region.boundingRect())));
            continue;
        }
        const QRect way = from.united(to);
        QVERIFY((QRegion(way) - painted.region).isEmpty());
        QVERIFY2(way.adjusted(0, -4, 0, 4).contains(painted.region.boundingRect()),
                 qPrintable(describe(painted.region.boundingRect()) + " for " + describe(way)));
    }
}

QTEST_MAIN(TestHandleScrollBar)
#include "tst_handlescrollbar.moc"
