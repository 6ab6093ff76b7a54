#pragma once

#include "records/browserow.h"
#include "records/calendar.h"
#include "records/listsort.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace mavix {

// One date heading of a list and the rows under it, in the order they were given.
struct RowGroup
{
    QString label; // "This week", a month name, a year, or empty
    QList<BrowseRow> rows;

    // The label followed by the first row's id, so that two groups with the same label (a
    // month that comes back after another heading) still differ.
    QString id() const { return rows.isEmpty() ? label : label + rows.first().id; }
};

// The date a row is dated by under the sort: its first save for the added orders, its last
// save for last saved, else when it was first added anywhere (its original date, or its first
// save). No sort dates like savedDesc.
std::optional<QString> rowDate(const BrowseRow &row, std::optional<ListSort> sort);

// Cuts rows into date groups for the sort. Undated orders (title, opened) give one group with
// an empty label; dated orders, and no sort, label each row "This week" (less than seven days
// before now, or after it), else the month's stand-alone name in now's year, else the year,
// judged in the calendar. A row whose date does not read gets an empty label. Only
// neighbouring rows with the same label share a group.
QList<RowGroup> groupByWhen(const QList<BrowseRow> &rows, std::optional<ListSort> sort,
                            const QDateTime &now, const Calendar &calendar);

// The heading groupByWhen gives each row, at one date and calendar: empty for the undated
// orders. Grouping a list row by row with this (neighbours with equal labels together) gives
// the same groups. Now's year is judged once, not once a row: a long list labels every row.
class RowGroupLabeller
{
public:
    RowGroupLabeller(std::optional<ListSort> sort, QDateTime now, Calendar calendar);

    QString label(const BrowseRow &row) const;

private:
    std::optional<ListSort> m_sort;
    QDateTime m_now;
    Calendar m_calendar;
    std::optional<std::pair<int, int>> m_nowYear; // era and year; none for an invalid now
};

} // namespace mavix
