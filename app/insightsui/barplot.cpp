/*
 * Paints stacked bars from plain data. setBars() stores the bars and the upper end of the scale;
 * the geometry is not stored but worked out from the widget's current size on each use. mapper()
 * sets aside the strip for the labels and gives the scales, barRect() places a whole bar on them,
 * and paintBar() stacks the segments inside that rectangle. A caller of barRect() therefore gets
 * the same rectangle that painting uses.
 */
#include "insightsui/barplot.h"

#include "ui/painting.h"
#include "ui/textstyle.h"

#include <QPainter>
#include <QPainterPath>

namespace mavix {

namespace {

// Counted twice: mapper() reserves it below the plot and paintLabels() starts the text that far
// down.
constexpr int labelGap = 4;

QFont labelFont()
{
    return textFont(TextStyle::caption);
}

QFont annotationFont()
{
    return textFont(TextStyle::subheadline, QFont::DemiBold);
}

// A rectangle with its two top corners rounded and square bottom corners.
QPainterPath topRounded(const QRectF &rect, qreal radius)
{
    // Half the width keeps the two arcs from overlapping, and the height keeps them above the
    // bottom edge: a 10 by 3 rectangle with radius 4 gets min(4, 5, 3) = 3.
    const qreal r = std::min({radius, rect.width() / 2, rect.height()});
    QPainterPath path;
    path.moveTo(rect.bottomLeft());
    path.lineTo(rect.left(), rect.top() + r);
    // Angles run counter-clockwise from three o'clock, so this goes clockwise from the left side
    // to the top.
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * r, 2 * r), 180, -90);
    path.lineTo(rect.right() - r, rect.top());
    path.arcTo(QRectF(rect.right() - 2 * r, rect.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(rect.bottomRight());
    path.closeSubpath();
    return path;
}

} // namespace

BarPlot::BarPlot(const Style &style, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BarPlot::setBars(const QList<Bar> &bars, double top)
{
    m_bars = bars;
    // A zero, negative, infinite or NaN top becomes 1, so that the scale has a usable range.
    m_top = top > 0 && std::isfinite(top) ? top : 1;
    update();
}

PlotMapper BarPlot::mapper() const
{
    const int labels = QFontMetrics(labelFont()).height() + labelGap;
    const QRectF plot(0, 0, width(), std::max(1, height() - labels));
    return PlotMapper::bands(plot, int(m_bars.size()), 0, m_style.normalised ? 1.0 : m_top);
}

qint64 BarPlot::barTotal(const Bar &bar) const
{
    qint64 total = 0;
    // Negative counts add nothing here, matching paintBar(), which skips them; otherwise the
    // shares would not fill the bar.
    for (const Segment &segment : bar.segments)
        total += std::max<qint64>(segment.n, 0);
    return total;
}

QRectF BarPlot::barRect(qsizetype i) const
{
    if (i < 0 || i >= m_bars.size())
        return {};
    const PlotMapper map = mapper();
    const qint64 total = barTotal(m_bars[i]);
    const double value = m_style.normalised ? (total > 0 ? 1.0 : 0.0) : double(total);
    const double width = map.xUnit() * m_style.widthRatio;
    const double centre = map.xPosition(double(i));
    // A total above the top of the scale is cut off at the upper edge of the plot.
    const double top = std::max(map.plot.top(), map.yPosition(value));
    return QRectF(centre - width / 2, top, width, map.plot.bottom() - top);
}

QSize BarPlot::sizeHint() const
{
    return QSize(320, m_style.height);
}

QSize BarPlot::minimumSizeHint() const
{
    return QSize(40, m_style.height);
}

void BarPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PlotMapper map = mapper();
    for (qsizetype i = 0; i < m_bars.size(); ++i)
        paintBar(painter, map, i);
    // Drawn after the bars, so the line covers their lowest pixel row.
    if (m_style.baseline) {
        painter.fillRect(QRectF(map.plot.left(), map.plot.bottom() - 1, map.plot.width(), 1),
                         Palette::lineStrong.resolved(this));
    }
    paintLabels(painter, map);
}

void BarPlot::paintBar(QPainter &painter, const PlotMapper &map, qsizetype i) const
{
    const Bar &bar = m_bars[i];
    const QRectF whole = barRect(i);
    const qint64 total = barTotal(bar);
    if (whole.height() > 0 && total > 0) {
        double bottom = whole.bottom();
        for (const Segment &segment : bar.segments) {
            if (segment.n <= 0)
                continue;
            // Segments stack upwards in list order: counts 2 and 1 in a bar 90 high take the lower
            // 60 and the upper 30. Each segment is rounded by itself, not just the topmost.
            const double height = whole.height() * double(segment.n) / double(total);
            const QRectF rect(whole.left(), bottom - height, whole.width(), height);
            bottom -= height;
            const QPainterPath path = m_style.corners == Corners::Top
                ? topRounded(rect, m_style.radius)
                : painting::roundedRect(rect, m_style.radius);
            painter.fillPath(path, segment.color.resolved(this));
        }
    }
    if (bar.annotation) {
        painter.setFont(annotationFont());
        painter.setPen(Palette::inkSecondary.resolved(this));
        const QFontMetricsF metrics(painter.font());
        // A bar without height has its annotation just above the bottom of the plot instead.
        const double top = (whole.height() > 0 ? whole.top() : map.plot.bottom()) - 3;
        // Two bands wide and centred on the bar, so a long annotation can reach half a band into
        // each neighbour.
        const QRectF box(map.xPosition(double(i)) - map.xUnit(), top - metrics.height(),
                         2 * map.xUnit(), metrics.height());
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                         *bar.annotation);
    }
}

void BarPlot::paintLabels(QPainter &painter, const PlotMapper &map) const
{
    painter.setFont(labelFont());
    painter.setPen(Palette::inkFaint.resolved(this));
    const double top = map.plot.bottom() + labelGap;
    for (qsizetype i = 0; i < m_bars.size(); ++i) {
        // Positions are band centres, so half a unit less is the band's left edge.
        const QRectF band(map.xPosition(double(i) - 0.5), top, map.xUnit(), height() - top);
        painter.drawText(band, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         m_bars[i].label);
    }
}

} // namespace mavix
