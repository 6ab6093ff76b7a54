#pragma once

#include "records/insightsmain.h"
#include "ui/chartwidget.h"

#include <QList>
#include <QStringList>

namespace mavix {

class BarPlot;

// One full-height bar per year, stacked by kind as shares of that year. One accessibility
// element.
class KindsByYearChart : public ChartWidget
{
    Q_OBJECT

public:
    // One stacked segment: a kind slot's count in one year.
    struct Slice
    {
        QString id; // "2024-videos"
        QString year;
        QString kind;
        qint64 n = 0;

        friend bool operator==(const Slice &, const Slice &) = default;
    };

    explicit KindsByYearChart(QWidget *parent = nullptr);

    void setYears(const QList<InsightsMain::YearSummary> &years);

    // Every year's kinds folded into the chart's slots, in year order and slot order.
    static QList<Slice> slices(const QList<InsightsMain::YearSummary> &years);

    const BarPlot *plot() const { return m_plot; }

private:
    BarPlot *m_plot;
};

} // namespace mavix
