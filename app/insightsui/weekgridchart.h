#pragma once

#include "insightsui/chartpicking.h"
#include "insightsui/weekdata.h"
#include "ui/chartwidget.h"

#include <optional>

namespace mavix {

class ElidedText;
class SquareGrid;

// When the user saves: 7 weekday rows (Monday at the top) by 24 hour columns, each square
// coloured by the saves made in that weekday and hour. The square under the pointer, or the
// last one clicked, is named under the grid, above a sentence naming the busiest hour. One
// accessibility element.
class WeekGridChart : public ChartWidget
{
    Q_OBJECT

public:
    explicit WeekGridChart(QWidget *parent = nullptr);

    void setData(const WeekData &data);
    QString accessibleValue() const override;

    std::optional<WeekData::Cell> picked() const { return m_picked; }
    // The square of the data at a spot of the grid; none outside the grid.
    static std::optional<WeekData::Cell> squareAt(const WeekData &data,
                                                  std::optional<ChartPicking::GridSpot> spot);

    const SquareGrid *grid() const { return m_grid; }
    QString caption() const;

private:
    void setPicked(const std::optional<WeekData::Cell> &square);
    void refresh();

    WeekData m_data;
    std::optional<WeekData::Cell> m_picked;
    SquareGrid *m_grid;
    ElidedText *m_caption;
    ElidedText *m_sentence;
    ElidedText *m_empty;
};

} // namespace mavix
