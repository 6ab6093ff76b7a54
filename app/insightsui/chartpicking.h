#pragma once

#include "insightsui/plotmapper.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace mavix {

// Which mark of a chart lies under a point. Pure functions of the plot's geometry, shared by
// hover and click handling, the accessibility rectangles and the tests.
namespace ChartPicking {

// A square of a weekday grid: `col` counts from the left, `row` from the top (0 is Monday).
struct GridSpot
{
    qint64 col = 0;
    qint64 row = 0;

    friend bool operator==(const GridSpot &, const GridSpot &) = default;
};

// Grids draw weekday rows from y value 6 (Monday, at the top) down to 0 (Sunday).
inline constexpr int weekdayRows = 7;

// The nearest whole number, halves away from zero; clamped far outside any chart's range so
// that huge or infinite values stay defined.
qint64 roundHalfAway(double value);

// The square whose centre is nearest to `point`: the column is the x value rounded, the row
// 6 minus the y value rounded (both halves away from zero). None without a valid plot. The
// spot may lie outside the grid; the caller looks it up among its cells.
std::optional<GridSpot> gridSpotAt(const PlotMapper &mapper, const QPointF &point);

// The first of `cells` whose place (a GridSpot that `place` reads from a cell) is the spot; none
// without a spot or with no such cell.
template<typename Cell, typename Place>
std::optional<Cell> firstCellAt(const QList<Cell> &cells, std::optional<GridSpot> spot, Place place)
{
    if (!spot)
        return std::nullopt;
    for (const Cell &cell : cells) {
        if (place(cell) == *spot)
            return cell;
    }
    return std::nullopt;
}

// The month under x for a chart of `entries` months (at most 12 drawn): the plot is divided into
// equal slots and the slot index truncated toward zero. None outside the drawn months.
std::optional<int> monthAt(const QRectF &plot, double x, qsizetype entries);

// The hit areas of `count` category bars: each band's full height, one slot wide (the plot's
// width divided by the count), centred on the band.
QList<QRectF> barSlots(const QRectF &plot, qsizetype count);

} // namespace ChartPicking

} // namespace mavix
