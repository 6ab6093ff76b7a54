#pragma once

#include "insights/insightsmath.h"

#include <QList>

namespace mavix {

// The weekday-by-hour grid as the week-grid chart draws it: built once when the insights arrive,
// so that drawing and hovering never recount.
struct WeekData
{
    static constexpr int days = 7;
    static constexpr int hours = 24;

    struct Cell
    {
        int id = 0; // day × 24 + hour
        int hour = 0; // 0…23
        int day = 0; // 0 Monday … 6 Sunday
        int level = 0; // colour step 0…5
        qint64 n = 0; // saves in that weekday and hour

        friend bool operator==(const Cell &, const Cell &) = default;
    };

    // Empty, or exactly 168 cells: Monday 0:00, Monday 1:00 … Sunday 23:00.
    QList<Cell> cells;
    qint64 total = 0;
    // The first busiest cell; (0, 0, 0) when no cell has a save.
    InsightsMath::WeekPeak peak;

    WeekData() = default;
    // A grid of any other shape than 7 rows of 24 counts gives no cells.
    explicit WeekData(const QList<QList<qint64>> &grid);

    // The peak follows from the cells, so it is left out.
    friend bool operator==(const WeekData &a, const WeekData &b)
    {
        return a.total == b.total && a.cells == b.cells;
    }
};

} // namespace mavix
