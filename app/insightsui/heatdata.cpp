#include "insightsui/heatdata.h"

#include "insights/insightsmath.h"
#include "insightsui/chartwords.h"

#include <limits>

namespace mavix {

namespace {

// The month of a "YYYY-MM-DD" date text, read from its end so that years of any width work.
int monthOf(const QString &date)
{
    return date.size() >= 5 ? date.mid(date.size() - 5, 2).toInt() : 0;
}

} // namespace

HeatData::HeatData(const QString &year, const QMap<QString, qint64> &days)
    : year(year)
{
    const QList<InsightsMath::HeatCell> heat = InsightsMath::heatCells(year, days);
    if (heat.isEmpty())
        return;
    const QList<qint64> steps = InsightsMath::heatSteps(heat);

    cells.reserve(heat.size());
    int previousMonth = 0;
    for (const InsightsMath::HeatCell &day : heat) {
        const int id = int(cells.size());
        cells.append({id, int(day.col), int(day.row), InsightsMath::heatLevel(day.n, steps),
                      day.date, day.n});
        // Cells come in date order: the first cell of a new month is its 1st.
        const int month = monthOf(day.date);
        if (month != previousMonth && month >= 1 && month <= 12)
            months.insert(int(day.col), monthAbbreviations().at(month - 1));
        previousMonth = month;
        if (qAddOverflow(total, day.n, &total))
            total = day.n > 0 ? std::numeric_limits<qint64>::max()
                              : std::numeric_limits<qint64>::min();
        if (day.n > 0)
            ++activeDays;
    }
    cols = cells.last().col + 1;
}

} // namespace mavix
