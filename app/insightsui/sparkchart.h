#pragma once

#include "insightsui/insightswords.h"
#include "ui/chartwidget.h"

#include <QList>
#include <QPair>

namespace mavix {

class BarPlot;

// A low bar chart of one count per year. One accessibility element whose label reads every
// year's count with the noun of what is counted.
class SparkChart : public ChartWidget
{
    Q_OBJECT

public:
    using Values = QList<QPair<QString, qint64>>;

    explicit SparkChart(QWidget *parent = nullptr);

    void setValues(const Values &values, const CountNoun &noun);
    const Values &values() const { return m_values; }
    const BarPlot *plot() const { return m_plot; }

private:
    Values m_values;
    BarPlot *m_plot;
};

} // namespace mavix
