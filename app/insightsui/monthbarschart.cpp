/*
 * Draws a year's monthly counts as bars and names the one under the pointer in a caption below.
 * Mouse events lead to setHover, which retargets twelve colour transitions and rewrites the
 * caption; each step of a transition calls refreshBars, which hands the plot a complete new set of
 * bars. setMonths replaces the data and goes through the same two refreshes, so both always read
 * the stored year, counts and hover.
 */
#include "insightsui/monthbarschart.h"

#include "insightsui/barplot.h"
#include "insightsui/captionbubble.h"
#include "insightsui/chartpicking.h"
#include "insightsui/chartwords.h"
#include "ui/accessiblehiding.h"
#include "ui/animatedvalue.h"
#include "ui/motion.h"
#include "ui/palette.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int months = 12;
constexpr double headroom = 1.1;

BarPlot::Style monthPlotStyle()
{
    BarPlot::Style style;
    style.height = 140;
    style.widthRatio = 0.7;
    style.radius = 4;
    style.baseline = true;
    return style;
}

PaletteColor barColour(bool hovered)
{
    return hovered ? heatColor(5) : kindColor(QStringLiteral("articles"));
}

} // namespace

MonthBarsChart::MonthBarsChart(QWidget *parent)
    : ChartWidget(AccessibleShape::Container, parent)
    , m_plot(new BarPlot(monthPlotStyle(), this))
    , m_caption(new CaptionBubble(this))
{
    setObjectName(QStringLiteral("insights.year.monthbars"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
    makeInvisibleToAccessibility(m_plot);
    makeInvisibleToAccessibility(m_caption);
    // The pointer over the caption is off the chart: the chart sees it and ends the hover.
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption->hide();
    // One transition per month, whether or not the data has that many, so a month's index is
    // always valid in this list.
    for (int i = 0; i < months; ++i) {
        auto *colour = new ColorTransition(barColour(false), this);
        connect(colour, &ColorTransition::changed, this, &MonthBarsChart::refreshBars);
        m_colours.append(colour);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_plot);
    layout->addWidget(m_caption);
}

void MonthBarsChart::setMonths(const QString &year, const QList<qint64> &months)
{
    m_year = year;
    m_months = months;
    // A hovered month the new data lacks is dropped before the caption is refreshed, because the
    // caption indexes the counts by the hover.
    if (m_hover && *m_hover >= drawnMonths())
        setHover(std::nullopt);
    refreshBars();
    refreshCaption();
}

qsizetype MonthBarsChart::drawnMonths() const
{
    return std::min<qsizetype>(m_months.size(), months);
}

QString MonthBarsChart::captionText(const QString &year, int month, qint64 n)
{
    // The month counts from 0, so 2 stands for March.
    return monthAbbreviations()[month] + QLatin1Char(' ') + year + QStringLiteral(": ")
        + QString::number(n) + QStringLiteral(" saved");
}

void MonthBarsChart::setHover(std::optional<int> month)
{
    if (month == m_hover)
        return;
    m_hover = month;
    // An empty hover equals no index, so when the pointer leaves, all bars head back to the
    // resting colour.
    for (int i = 0; i < months; ++i)
        m_colours[i]->setTarget(barColour(m_hover == i), Motion::hover(), MotionPolicy::Substitute);
    refreshCaption();
}

void MonthBarsChart::refreshBars()
{
    // Starting at 1 keeps the scale above zero when all counts are 0 or the list is empty. A
    // highest count of 50 gives a scale up to 55, so the tallest bar stays clear of the top.
    qint64 top = 1;
    for (qint64 n : std::as_const(m_months))
        top = std::max(top, n);
    QList<BarPlot::Bar> bars;
    for (int i = 0; i < drawnMonths(); ++i)
        bars.append(
            {monthAbbreviations()[i], {{m_months[i], m_colours[i]->current()}}, std::nullopt});
    m_plot->setBars(bars, double(top) * headroom);
}

void MonthBarsChart::refreshCaption()
{
    if (m_hover)
        m_caption->setText(captionText(m_year, *m_hover, m_months[*m_hover]));
    m_caption->setVisible(m_hover.has_value());
}

QList<ChartWidget::AccessibleItem> MonthBarsChart::accessibleItems() const
{
    QList<AccessibleItem> items;
    const QList<QRectF> areas = ChartPicking::barSlots(m_plot->mapper().plot, drawnMonths());
    for (int i = 0; i < drawnMonths(); ++i) {
        // The slots are in the plot's coordinates; adding its position turns them into the
        // chart's.
        items.append({monthAbbreviations()[i] + QLatin1Char(' ') + m_year,
                      QString::number(m_months[i]) + QStringLiteral(" saved"),
                      areas[i].translated(m_plot->pos()).toAlignedRect()});
    }
    return items;
}

void MonthBarsChart::mouseMoveEvent(QMouseEvent *event)
{
    ChartWidget::mouseMoveEvent(event);
    const QPointF point = event->position();
    // The caption's strip lies outside the plot, so moving down onto it ends the hover.
    if (!m_plot->geometry().contains(point.toPoint())) {
        setHover(std::nullopt);
        return;
    }
    const QRectF plot = m_plot->mapper().plot.translated(m_plot->pos());
    setHover(ChartPicking::monthAt(plot, point.x(), m_months.size()));
}

void MonthBarsChart::leaveEvent(QEvent *event)
{
    ChartWidget::leaveEvent(event);
    setHover(std::nullopt);
}

} // namespace mavix
