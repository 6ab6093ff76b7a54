/*
 * Turns counts per year into bars of one segment each, scaled to the largest count, and hands them
 * to a child BarPlot; the spoken label is made from the same values.
 */
#include "insightsui/sparkchart.h"

#include "insightsui/barplot.h"
#include "insightsui/charttexts.h"
#include "ui/palette.h"

#include <QVBoxLayout>

namespace mavix {

namespace {

BarPlot::Style sparkPlotStyle()
{
    BarPlot::Style style;
    style.height = 84;
    style.widthRatio = 0.7;
    style.radius = 3;
    return style;
}

} // namespace

SparkChart::SparkChart(QWidget *parent)
    : ChartWidget(AccessibleShape::Element, parent)
    , m_plot(new BarPlot(sparkPlotStyle(), this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);
}

void SparkChart::setValues(const Values &values, const CountNoun &noun)
{
    m_values = values;
    // Starting at 1 keeps the scale above zero when the list is empty or holds only zeros; counts
    // of 3, 9 and 4 give a top of 9.
    qint64 top = 1;
    QList<BarPlot::Bar> bars;
    bars.reserve(values.size());
    for (const auto &[year, n] : values) {
        top = std::max(top, n);
        bars.append({ChartTexts::axisYear(year, values.size()),
                     {{n, kindColor(QStringLiteral("articles"))}},
                     std::nullopt});
    }
    m_plot->setBars(bars, double(top));
    setAccessibleName(ChartTexts::sparkLabel(values, noun));
}

} // namespace mavix
