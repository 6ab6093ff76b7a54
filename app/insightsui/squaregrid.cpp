/*
 * Paints the grid through a pixmap: paintEvent compares the stored key with the current one, calls
 * render() only when they differ, and then copies the pixmap to the widget. New content raises a
 * generation number that is part of the key, so it causes a fresh drawing. Drawing and pointer
 * picking share mapper(), which keeps the reported spot in line with the square on screen.
 */
#include "insightsui/squaregrid.h"

#include "appearance/appearance.h"
#include "insightsui/chartwords.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace mavix {

SquareGrid::SquareGrid(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without tracking, move events would come only while a mouse button is held, and hovering
    // would pick nothing.
    setMouseTracking(true);
}

QList<SquareGrid::Label> SquareGrid::weekdayLabels(const QList<int> &rows)
{
    QList<Label> labels;
    for (int row : rows)
        labels.append({row, weekdayAbbreviations().value(row)});
    return labels;
}

void SquareGrid::setContent(const Content &content)
{
    m_content = content;
    // The number stands for the content in the cache key, so the lists of squares need not be
    // compared.
    ++m_generation;
    updateGeometry();
    update();
}

PlotMapper SquareGrid::mapper() const
{
    const QRectF plot(rowLabelWidth, columnLabelHeight, width() - rowLabelWidth,
                      height() - columnLabelHeight);
    // The half unit on each side puts column and row centres on whole numbers: 24 columns span
    // -0.5 to 23.5.
    return {plot, -0.5, m_content.columns - 0.5, -0.5, ChartPicking::weekdayRows - 0.5};
}

int SquareGrid::heightForWidth(int width) const
{
    // Guards the division below; a content without a width asks for no height.
    if (m_content.aspectWidth <= 0)
        return 0;
    // With an aspect of 536 to 165, a width of 268 gives 82.5, rounded to 83.
    return int(std::lround(width * m_content.aspectHeight / m_content.aspectWidth));
}

QSize SquareGrid::sizeHint() const
{
    const int width = int(std::lround(m_content.aspectWidth));
    return QSize(width, heightForWidth(width));
}

SquareGrid::CacheKey SquareGrid::cacheKey() const
{
    return {size(), devicePixelRatioF(), Appearance::isDark(palette()), m_generation};
}

QImage SquareGrid::squareSprite(const QSizeF &side, qreal ratio, const QColor &color) const
{
    // Rounding up keeps partly covered edge pixels: a side of 10.3 at ratio 2 needs 20.6, so 21.
    // At least one pixel avoids a null image, which cannot be painted on.
    const QSize pixels(std::max(1, int(std::ceil(side.width() * ratio))),
                       std::max(1, int(std::ceil(side.height() * ratio))));
    QImage sprite(pixels, QImage::Format_ARGB32_Premultiplied);
    sprite.setDevicePixelRatio(ratio);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing);
    painting::fillRounded(painter, QRectF(QPointF(0, 0), side), m_content.radius, color);
    return sprite;
}

void SquareGrid::render()
{
    const qreal ratio = devicePixelRatioF();
    m_pixmap = QPixmap(size() * ratio);
    m_pixmap.setDevicePixelRatio(ratio);
    m_pixmap.fill(Qt::transparent);

    QPainter painter(&m_pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const PlotMapper map = mapper();
    // Every square has the same size: each level's square is drawn once and then copied to
    // whole device pixels, which costs a fraction of filling hundreds of rounded paths.
    const double half = m_content.halfSide;
    const QSizeF side(2 * half * map.xUnit(), 2 * half * map.yUnit());
    QImage sprites[6];
    for (int level = 0; level < 6; ++level)
        sprites[level] = squareSprite(side, ratio, heatColor(level).resolved(this));
    for (const Square &square : std::as_const(m_content.squares)) {
        // Rows count downwards but y grows upwards, so row 0 gets the largest y and y + half is
        // the square's top edge.
        const double y = ChartPicking::weekdayRows - 1 - square.row;
        const QPointF corner(map.xPosition(square.col - half), map.yPosition(y + half));
        // Rounds in device pixels and converts back, so the sprite is not smeared across two
        // pixels: at ratio 2, 10.3 becomes 20.6, then 21, then 10.5.
        const QPointF snapped(std::round(corner.x() * ratio) / ratio,
                              std::round(corner.y() * ratio) / ratio);
        // A level outside 0 to 5 takes the nearest sprite instead of reading past the array.
        painter.drawImage(snapped, sprites[std::clamp(square.level, 0, 5)]);
    }

    painter.setFont(textFont(TextStyle::caption));
    painter.setPen(Palette::inkFaint.resolved(this));
    const QFontMetricsF metrics(painter.font());
    for (const Label &label : std::as_const(m_content.columnLabels)) {
        const QPointF bottomLeading(map.xPosition(label.at), map.plot.top() - 2);
        // drawText places the baseline, so the descent is taken off to keep letters such as "g"
        // above the plot.
        painter.drawText(bottomLeading - QPointF(0, metrics.descent()), label.text);
    }
    for (const Label &label : std::as_const(m_content.rowLabels)) {
        const double y = map.yPosition(ChartPicking::weekdayRows - 1 - label.at);
        const QRectF box(0, y - metrics.height() / 2, rowLabelWidth - 4, metrics.height());
        painter.drawText(box, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, label.text);
    }
    m_cached = cacheKey();
}

void SquareGrid::paintEvent(QPaintEvent *)
{
    // Before the first rendering m_cached is empty and equals no key, so the first paint always
    // renders.
    if (m_cached != cacheKey())
        render();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_pixmap);
}

void SquareGrid::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    emit picked(ChartPicking::gridSpotAt(mapper(), event->position()));
}

void SquareGrid::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit picked(ChartPicking::gridSpotAt(mapper(), event->position()));
}

void SquareGrid::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    emit picked(std::nullopt);
}

} // namespace mavix
