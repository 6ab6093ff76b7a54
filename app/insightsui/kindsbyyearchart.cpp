/*
 * Turns yearly summaries into stacked bars of equal height, where a segment's height is a kind's
 * share of its year. Data runs one way: setYears asks slices for a flat list, slices folds each
 * year's counts through foldKinds, and the slices are then gathered back into one bar per year
 * text for the plot to draw.
 */
#include "insightsui/kindsbyyearchart.h"

#include "insights/insightsmath.h"
#include "insightsui/barplot.h"
#include "insightsui/charttexts.h"
#include "ui/palette.h"

#include <QVBoxLayout>

namespace mavix {

namespace {

BarPlot::Style plotStyle()
{
    BarPlot::Style style;
    style.height = 160;
    style.widthRatio = 0.8;
    style.radius = 2;
    style.corners = BarPlot::Corners::All;
    style.normalised = true;
    return style;
}

QList<InsightsMath::KindCount> kindCounts(const QMap<QString, qint64> &kinds)
{
    // The map yields its kinds in key order, not by count, so foldKinds gets them alphabetically.
    QList<InsightsMath::KindCount> counts;
    counts.reserve(kinds.size());
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
        counts.append({it.key(), it.value()});
    return counts;
}

} // namespace

KindsByYearChart::KindsByYearChart(QWidget *parent)
    : ChartWidget(AccessibleShape::Element, parent)
    , m_plot(new BarPlot(plotStyle(), this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Kinds saved each year, as shares"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);
}

QList<KindsByYearChart::Slice>
KindsByYearChart::slices(const QList<InsightsMain::YearSummary> &years)
{
    QList<Slice> slices;
    for (const InsightsMain::YearSummary &year : years) {
        for (const InsightsMath::KindCount &kind : InsightsMath::foldKinds(kindCounts(year.kinds)))
            slices.append({year.y + QLatin1Char('-') + kind.kind, year.y, kind.kind, kind.n});
    }
    return slices;
}

void KindsByYearChart::setYears(const QList<InsightsMain::YearSummary> &years)
{
    // The axis holds the years that have slices, in order; slices of one year text stack
    // together. Each slice keeps its slot's colour.
    QList<BarPlot::Bar> bars;
    // Holds the year text of each bar at the same index as in bars, so both lists must grow
    // together. Slices for 2023, 2023 and 2024 give two bars, the first with two segments; a year
    // without slices gets no bar.
    QStringList shown;
    for (const Slice &slice : slices(years)) {
        qsizetype index = shown.indexOf(slice.year);
        if (index < 0) {
            index = shown.size();
            shown.append(slice.year);
            bars.append({ChartTexts::axisYear(slice.year, years.size()), {}, std::nullopt});
        }
        bars[index].segments.append({slice.n, kindColor(slice.kind)});
    }
    // The bars are normalised, so the scale ends at 1, the whole of a year.
    m_plot->setBars(bars, 1);
}

} // namespace mavix
