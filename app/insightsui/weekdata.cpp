/*
 * Flattens the grid day by day into cells, each with a colour level measured against the largest
 * count. A grid of the wrong shape is dropped whole and leaves the default values.
 */
#include "insightsui/weekdata.h"

#include <algorithm>
#include <limits>

namespace mavix {

namespace {

bool hasWeekShape(const QList<QList<qint64>> &grid)
{
    return grid.size() == WeekData::days
        && std::all_of(grid.begin(), grid.end(),
                       [](const QList<qint64> &row) { return row.size() == WeekData::hours; });
}

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!qAddOverflow(a, b, &sum))
        return sum;
    // Only numbers of the same sign can overflow, so b's sign tells which limit was passed.
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace

WeekData::WeekData(const QList<QList<qint64>> &grid)
{
    if (!hasWeekShape(grid))
        return;
    // The shape check ensures that no row is empty, so max_element has a value to point to.
    qint64 largest = 0;
    for (const QList<qint64> &row : grid)
        largest = std::max(largest, *std::max_element(row.begin(), row.end()));

    cells.reserve(days * hours);
    for (int day = 0; day < days; ++day) {
        for (int hour = 0; hour < hours; ++hour) {
            const qint64 n = grid[day][hour];
            // Tuesday 5:00 gets the id 1 * 24 + 5 = 29.
            cells.append({day * hours + hour, hour, day, InsightsMath::weekLevel(n, largest), n});
            total = saturatingAdd(total, n);
        }
    }
    peak = InsightsMath::weekPeak(grid);
}

} // namespace mavix
