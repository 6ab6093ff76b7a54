/*
 * Draws widgets into images and judges their pixels, sends them pointer events, records their
 * paints and sets application-wide motion and font for a scope. Most images come from grab(),
 * which the two render functions call once the window is shown. It raises a flag that PaintCount
 * reads, so that a grab's own paints are not counted. Images and sheets are written only when
 * MAVIX_TEST_PNG_DIR names a folder; without it the tests run the same and save nothing.
 */
#include "uitest.h"

#include "ui/motion.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/tileview.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEnterEvent>
#include <QHash>
#include <QLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace mavix::test {

namespace {

// A grab is drawing: the paints it sends are not the widgets' own (see PaintCount).
bool grabbing = false;

// What render() gives for an empty widget of the image's size: the window colour alone.
QImage blankRender(const QImage &image, bool dark)
{
    // Takes the same palette and background fill as render(), so that any difference left is
    // content. The widget is sized in logical units: an image of 400x300 at ratio 2 gives a widget
    // of 200x150, drawn into 400x300 pixels again.
    QWidget blank;
    blank.setPalette(qtPalette(dark));
    blank.setAutoFillBackground(true);
    blank.resize(image.deviceIndependentSize().toSize());
    QImage drawn(image.size(), QImage::Format_ARGB32);
    drawn.setDevicePixelRatio(image.devicePixelRatio());
    drawn.fill(Qt::transparent);
    blank.render(&drawn);
    return drawn;
}

// Whether a pixel of the render differs from the blank render's.
bool somethingDrawn(const QImage &image, bool dark)
{
    const QImage blank = blankRender(image, dark);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!closeTo(image.pixelColor(x, y), blank.pixelColor(x, y)))
                return true;
        }
    }
    return false;
}

} // namespace

QImage render(QWidget *window, bool dark)
{
    // The offscreen pointer rests where new windows appear; keep it off them so that nothing
    // starts out hovered.
    QCursor::setPos(QPoint(5000, 5000));
    window->setPalette(qtPalette(dark));
    window->setAutoFillBackground(true);
    // Settles the layout before the window appears, so that changes made just before the call are
    // in place when it is shown.
    if (window->layout())
        window->layout()->activate();
    window->show();
    // A window that is not exposed in time only warns; the caller still gets an image.
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("window not exposed");
    return grab(window);
}

QImage renderInDesktopPalette(QWidget *window, bool dark)
{
    QCursor::setPos(QPoint(5000, 5000));
    // QPalette derives its other roles from this one button colour, so the window starts from a
    // plain desktop palette instead of qtPalette()'s colours.
    window->setPalette(QPalette(dark ? QColor(0x35, 0x35, 0x35) : QColor(0xef, 0xef, 0xef)));
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("window not exposed");
    return grab(window);
}

QImage grab(QWidget *widget)
{
    // Runs before the flag is raised: paints already due belong to the widgets and PaintCount
    // should count them. Only those that the grab below causes are left out.
    QCoreApplication::processEvents();
    const QScopedValueRollback<bool> drawing(grabbing, true);
    // One fixed format, so that pixels from different renders can be compared directly.
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

void paintPending()
{
    // Delivers posted events only, such as layout requests and updates; timers do not fire here.
    // Repeated because handling one event can post another.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents();
}

// Reads back what the window has already drawn, where grab() makes the widget paint afresh. A
// change that never asked for a repaint therefore shows here as old pixels. Pending paints are
// delivered first so that requested ones are included.
QImage drawnInWindow(QWidget *widget)
{
    paintPending();
    QWidget *window = widget->window();
    const QRect area(widget->mapTo(window, QPoint()), widget->size());
    return widget->screen()
        ->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

void savePng(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("MAVIX_TEST_PNG_DIR");
    if (folder.isEmpty())
        return;
    // Saving an image does not create missing folders.
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Each channel is compared by itself, alpha included: with a tolerance of 2, a red of 100 matches
// 102 but not 103, however close the others are.
bool closeTo(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

// Takes the most frequent exact colour in the widget's area as its background, which holds while
// text and icons cover less than the fill does.
QColor backgroundOf(const QImage &image, const QWidget *window, const QWidget *widget)
{
    const qreal ratio = image.devicePixelRatio();
    const QRect area(widget->mapTo(window, QPoint()), widget->size());
    // Widget geometry is logical and the image is in device pixels: at ratio 1.5, a widget at
    // 10,20 sized 30x40 covers 15,30 sized 45x60. The intersection keeps pixel() from being asked
    // for points outside the image.
    const QRect pixels = QRect(QPoint(qRound(area.left() * ratio), qRound(area.top() * ratio)),
                               QSize(qRound(area.width() * ratio), qRound(area.height() * ratio)))
                             .intersected(image.rect());
    QHash<QRgb, qint64> counts;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb most = 0;
    // Below any real count, so the first colour is always taken. With no pixels in the area the
    // result stays fully transparent black. Between equally frequent colours the hash's order
    // decides, which is not fixed.
    qint64 mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return QColor::fromRgba(most);
}

bool drawnIn(const QImage &image, bool dark)
{
    // A bare window in the right colour would pass the brightness test below, so content is asked
    // for first. The null check also keeps the count below from being zero.
    if (image.isNull() || !somethingDrawn(image, dark))
        return false;
    qint64 sum = 0;
    qint64 count = 0;
    // Every fourth pixel each way, about a sixteenth of the image, is enough for a mean.
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            sum += qGray(image.pixel(x, y));
            ++count;
        }
    }
    const double mean = double(sum) / double(count) / 255;
    // On the 0 to 255 scale, dark must average below 85 and light above 170. A mean of 60 passes
    // as dark, and one of 128 fails for both.
    return dark ? mean < 1.0 / 3 : mean > 2.0 / 3;
}

QString describe(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3×%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

void Sheet::add(const QImage &image, const QString &caption)
{
    m_cells.append({image, caption});
}

void Sheet::save(const QString &name, int columns) const
{
    if (m_cells.isEmpty() || qEnvironmentVariable("MAVIX_TEST_PNG_DIR").isEmpty())
        return;
    constexpr int scale = 2;
    constexpr int captionHeight = 18;
    constexpr int gap = 8;
    int cellWidth = 0;
    int cellHeight = 0;
    for (const auto &[image, caption] : m_cells) {
        cellWidth = std::max(cellWidth, image.width() * scale);
        cellHeight = std::max(cellHeight, image.height() * scale);
    }
    // A least width, so that captions under small images have room.
    cellWidth = std::max(cellWidth, 180);
    // Rounds up: five cells in two columns give (5 + 1) / 2 = 3 rows. The column count is a
    // divisor here and below, so it must be at least 1.
    const int rows = (int(m_cells.size()) + columns - 1) / columns;
    QImage sheet(columns * (cellWidth + gap) + gap, rows * (cellHeight + captionHeight + gap) + gap,
                 QImage::Format_ARGB32);
    sheet.fill(QColor(128, 128, 128));
    QPainter painter(&sheet);
    QFont font = QApplication::font();
    font.setPixelSize(11);
    painter.setFont(font);
    for (int i = 0; i < m_cells.size(); ++i) {
        // With two columns and cells 180 wide and 100 high, cell 3 falls in column 1 and row 1, at
        // x = 8 + 188 = 196 and y = 8 + 126 = 134.
        const int x = gap + (i % columns) * (cellWidth + gap);
        const int y = gap + (i / columns) * (cellHeight + captionHeight + gap);
        painter.setPen(Qt::white);
        painter.drawText(QRect(x, y, cellWidth, captionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         m_cells[i].second);
        const QImage &image = m_cells[i].first;
        // The target rectangle is in sheet pixels, so each pixel of the image becomes a 2x2 block
        // whatever its device pixel ratio.
        painter.drawImage(
            QRect(x, y + captionHeight, image.width() * scale, image.height() * scale), image);
    }
    painter.end();
    savePng(sheet, name);
}

// Goes straight to the given widget, without the search for the widget under the pointer that a
// real click goes through.
void sendLeftButton(QWidget *widget, QEvent::Type type, const QPointF &global)
{
    const QPointF local = widget->mapFromGlobal(global);
    // Qt reports the buttons still down after the event, so a release of the only button carries
    // none.
    const Qt::MouseButtons held
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, local, local, global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Gives each data row an address of its own. The tag is percent-encoded: "signed in, dark" becomes
// "?row=signed%20in%2C%20dark".
QString rowAddress(const QString &address)
{
    const QByteArray tag = QUrl::toPercentEncoding(QString::fromUtf8(QTest::currentDataTag()));
    return address + QStringLiteral("?row=") + QString::fromLatin1(tag);
}

std::optional<QString> rowAddress(const std::optional<QString> &address)
{
    return address ? std::optional<QString>(rowAddress(*address)) : std::nullopt;
}

bool remoteIconsShown(const QWidget *root)
{
    const QList<TileView *> tiles = root->findChildren<TileView *>();
    // A tile without a remote icon counts as done, and so does a root with no tiles: true does not
    // prove that an icon exists.
    return std::all_of(tiles.cbegin(), tiles.cend(), [](const TileView *tile) {
        return !tile->usesRemoteIcon() || tile->showsIcon();
    });
}

void enter(QWidget *widget)
{
    // The real pointer does not move; the widget is only told of one at its centre, in its own,
    // the window's and the screen's coordinates.
    const QPointF inside = QRectF(widget->rect()).center();
    QEnterEvent event(inside, widget->mapTo(widget->window(), inside), widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &event);
}

QList<DrawnItem> drawnItems(const QWidget *root, const QRegularExpression &identifier)
{
    QList<DrawnItem> found;
    // findChildren() looks below the root only, so a chart passed as the root is not searched
    // itself.
    for (ChartWidget *chart : root->findChildren<ChartWidget *>()) {
        for (const ChartWidget::AccessibleItem &item : chart->accessibleItems()) {
            // The pattern may match anywhere in the identifier: "row1" also finds "row12" unless
            // it is anchored. Items without an identifier are left out even if the pattern would
            // match an empty string.
            if (!item.identifier.isEmpty() && identifier.match(item.identifier).hasMatch())
                found.append({chart, item});
        }
    }
    return found;
}

void click(const DrawnItem &drawn)
{
    QTest::mouseClick(drawn.chart, Qt::LeftButton, {}, drawn.item.rect.center());
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

PaintedRegion::PaintedRegion(QWidget *widget)
{
    widget->installEventFilter(this);
}

// Adds up the areas of all paints the widget gets, those caused by grab() included. Returning
// false lets the event go on, so the widget still paints.
bool PaintedRegion::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint)
        region += static_cast<QPaintEvent *>(event)->region();
    return false;
}

PaintCount::PaintCount(QWidget *widget)
{
    widget->installEventFilter(this);
    // Covers the widgets that exist now; children added later are not counted.
    for (QWidget *inside : widget->findChildren<QWidget *>())
        inside->installEventFilter(this);
}

int PaintCount::drawn()
{
    // Updates asked for just before the call are still queued, so they are delivered first. The
    // count runs on from construction and is not reset by reading it.
    paintPending();
    return m_paints;
}

bool PaintCount::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint && !grabbing)
        ++m_paints;
    return false;
}

StillMotion::StillMotion()
{
    Motion::setAnimationsEnabled(false);
}

StillMotion::~StillMotion()
{
    Motion::setAnimationsEnabled(true);
}

ScopedTextScale::ScopedTextScale(qreal scale)
    : m_old(QApplication::font())
{
    // In points, like a desktop's setting, so that fractional sizes stay exact.
    QFont font = m_old;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // Pixels to points: a body size of 16 at scale 1.5 on a 96 dpi screen gives 16 * 1.5 * 72 / 96
    // = 18 points.
    font.setPointSizeF(painting::designBodySize * scale * 72.0 / dpi);
    QApplication::setFont(font);
}

ScopedTextScale::~ScopedTextScale()
{
    QApplication::setFont(m_old);
}

QMap<qreal, QImage> renderAtTextScales(const QString &name,
                                       const std::function<QImage(qreal scale, bool dark)> &draw)
{
    Sheet sheet;
    QMap<qreal, QImage> light;
    for (const qreal scale : textScalesRendered) {
        for (const bool dark : {false, true}) {
            // Lives for one pass only, so the old font is back before the next scale is set and
            // scales do not build on each other. It must be in place before draw() runs.
            const ScopedTextScale textScale(scale);
            const QImage image = draw(scale, dark);
            // For the name "card" at scale 1.5 in dark this gives "card-1.5x-dark", used both as
            // file name and as caption.
            const QString caption
                = QStringLiteral("%1-%2x-%3")
                      .arg(name)
                      .arg(scale)
                      .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            savePng(image, caption);
            sheet.add(image, caption);
            if (!dark)
                light[scale] = image;
        }
    }
    // The inner loop adds light before dark, so two columns put each scale on a row of its own,
    // light on the left.
    sheet.save(QStringLiteral("sheet-%1-textscale").arg(name), 2);
    return light;
}

} // namespace mavix::test
