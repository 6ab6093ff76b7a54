#pragma once

#include "ui/chartwidget.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QString>

#include <functional>
#include <optional>

class QRegularExpression;
class QWidget;

namespace mavix::test {

// Gives a top-level widget the Qt palette of one appearance, shows it on the offscreen screen,
// lays it out and returns what it draws.
QImage render(QWidget *window, bool dark);
// Like render, in a desktop's own palette rather than the app's: its window colour is a grey
// of the appearance, not Palette::canvas, so a widget that should show a surface of the app's
// but fills with the window colour stands out.
QImage renderInDesktopPalette(QWidget *window, bool dark);
// What a shown widget draws now.
QImage grab(QWidget *widget);
// Runs the paints that updates have asked for (and the layouts that ask for more): posted events
// only, no timers.
void paintPending();
// What the window's backing store holds where a shown widget is, once the paints asked for have
// run: what its paints so far have left there, where grab() paints the widget anew. The two
// agree when every change repainted what it changed.
QImage drawnInWindow(QWidget *widget);
// Writes `image` as <name>.png into MAVIX_TEST_PNG_DIR when that is set.
void savePng(const QImage &image, const QString &name);
// A colour as drawn into an image: an opaque palette colour over the window background.
bool closeTo(const QColor &a, const QColor &b, int tolerance = 2);
QString describe(const QColor &color);
// A rectangle as "x,y w×h", for failure messages.
QString describe(const QRect &rect);
// Whether a render shows something in the appearance asked for: it differs from the render of
// an empty widget of the same size and palette, and its mean grey over every fourth pixel is
// below a third for dark, above two thirds for light.
bool drawnIn(const QImage &image, bool dark);

// The colour most pixels of `widget` have in `image`, the render of `window` that holds it: the
// background that shows where nothing is drawn.
QColor backgroundOf(const QImage &image, const QWidget *window, const QWidget *widget);

// A contact sheet of renders, each under its caption, drawn twice as large; written with
// savePng so that a person can compare the states of an element at a glance.
class Sheet
{
public:
    void add(const QImage &image, const QString &caption);
    void save(const QString &name, int columns = 3) const;

private:
    QList<QPair<QImage, QString>> m_cells;
};

// A left-button press, move (button held) or release at a screen position, sent straight to
// `widget` as the window system sends it during a drag, when the pointer may have left it.
void sendLeftButton(QWidget *widget, QEvent::Type type, const QPointF &global);

// `address` with the running test row's tag as its query ("…/icon.png?row=dark"). The icon
// loaders keep what they loaded for the life of the program, so a row that is to see a load
// asks for an address no earlier row asked for; the stand-in service routes on the path alone.
QString rowAddress(const QString &address);
std::optional<QString> rowAddress(const std::optional<QString> &address);
// Whether every tile in `root` that loads a remote icon shows it: what a user sees once the
// icons have come.
bool remoteIconsShown(const QWidget *root);

// Pointer over / off a widget, as the window system reports it.
void enter(QWidget *widget);
void leave(QWidget *widget);

// An element a chart draws itself (ChartWidget::accessibleItems), as assistive technology reads
// it, with the chart that draws it.
struct DrawnItem
{
    ChartWidget *chart = nullptr;
    ChartWidget::AccessibleItem item;
};
// The drawn elements of the charts in `root` whose identifiers match, in order.
QList<DrawnItem> drawnItems(const QWidget *root, const QRegularExpression &identifier);
// A left click at the middle of a drawn element, as the window system reports it.
void click(const DrawnItem &drawn);

// Where a widget's paints drew since it was made or its region was cleared. Grabs paint too.
class PaintedRegion : public QObject
{
public:
    explicit PaintedRegion(QWidget *widget);
    QRegion region;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Counts the paint events of a widget and of the widgets in it at the start: the drawing that
// its updates and the window system ask for. A grab (grab(), render()) draws every widget
// anew whatever changed, so its paints are not counted.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *widget);

    // The paints so far, once what waits has been laid out and drawn (a layout can ask for
    // more drawing, which asks for an update of the window).
    int drawn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_paints = 0;
};

// Makes every change land at once for the life of the object (animations back on after).
class StillMotion
{
public:
    StillMotion();
    ~StillMotion();
};

// The application font at `scale` times the design's body size for the life of the object, as
// a user's desktop font setting gives it (the old font back after). Make the widgets after it.
class ScopedTextScale
{
public:
    explicit ScopedTextScale(qreal scale);
    ~ScopedTextScale();

private:
    QFont m_old;
};

// The text scales a screen is rendered at: the design's size and a quarter larger.
inline constexpr qreal textScalesRendered[] = {1.0, 1.25};

// Renders a screen at each of textScalesRendered, light and dark: `draw` makes the screen (the
// application font is already at `scale`) and returns its render. Each is saved as
// <name>-<scale>x-<light|dark>.png and on one contact sheet. Returns the light renders by scale.
QMap<qreal, QImage> renderAtTextScales(const QString &name,
                                       const std::function<QImage(qreal scale, bool dark)> &draw);

} // namespace mavix::test

// Compares colours with a small tolerance and names both when they differ.
#define MAVIX_COMPARE_COLOR(actual, expected)                                                      \
    QVERIFY2(mavix::test::closeTo((actual), (expected)),                                           \
             qPrintable(mavix::test::describe(actual) + " != " + mavix::test::describe(expected)))
