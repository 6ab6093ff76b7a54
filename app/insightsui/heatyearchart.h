#pragma once

#include "insightsui/chartpicking.h"
#include "insightsui/heatdata.h"
#include "ui/chartwidget.h"

#include <optional>

class QScrollArea;

namespace mavix {

class ElidedText;
class SquareGrid;

// Every day of one year as a square, a column per week and a row per weekday (Monday at the
// top), coloured by the day's saves. The day under the pointer, or the last one clicked, is
// named under the grid beside a legend of the colour steps. On the compact layout the grid is
// 560 wide and scrolls sideways. One accessibility element with the year's totals.
class HeatYearChart : public ChartWidget
{
    Q_OBJECT

public:
    static constexpr int compactWidth = 560;
    static constexpr int placeholderHeight = 110;

    explicit HeatYearChart(QWidget *parent = nullptr);

    // The year the page shows, and the data it has built; the data may still be the previous
    // year's while the page rebuilds it.
    void setYear(const QString &year);
    void setData(const HeatData &data);
    void setCompact(bool compact);

    // The day under the pointer or last clicked.
    std::optional<HeatData::Cell> picked() const { return m_picked; }
    // The day of the data at a square of the grid; none outside it and before 1 January or
    // after 31 December.
    static std::optional<HeatData::Cell> dayAt(const HeatData &data,
                                               std::optional<ChartPicking::GridSpot> spot);

    const SquareGrid *grid() const { return m_grid; }
    const QScrollArea *scrollArea() const { return m_scroll; }
    QString caption() const;

private:
    void setPicked(const std::optional<HeatData::Cell> &day);
    void refresh();
    void placeGrid();

    QString m_year;
    HeatData m_data;
    bool m_compact = false;
    std::optional<HeatData::Cell> m_picked;

    QWidget *m_placeholder;
    ElidedText *m_empty;
    SquareGrid *m_grid;
    QScrollArea *m_scroll;
    QWidget *m_legend;
    ElidedText *m_caption;
};

} // namespace mavix
