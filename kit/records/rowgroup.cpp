/*
 * Cuts a list of rows into runs under date headings. groupByWhen() builds one RowGroupLabeller for
 * the whole list and compares each row's label only with the last group's, so a single pass keeps
 * the row order. The label comes from the date text that rowDate() picks for the sort.
 */
#include "rowgroup.h"

#include "records/dateformattercache.h"
#include "records/mavixdate.h"

namespace mavix {

namespace {

constexpr qint64 weekMilliseconds = 7LL * 24 * 60 * 60 * 1000;

} // namespace

QList<RowGroup> groupByWhen(const QList<BrowseRow> &rows, std::optional<ListSort> sort,
                            const QDateTime &now, const Calendar &calendar)
{
    if (rows.isEmpty())
        return {};
    if (sort && !sort->isDated())
        return {RowGroup {QString(), rows}};

    const RowGroupLabeller labeller(sort, now, calendar);
    QList<RowGroup> groups;
    for (const BrowseRow &row : rows) {
        const QString label = labeller.label(row);
        if (!groups.isEmpty() && groups.last().label == label)
            groups.last().rows.append(row);
        else
            groups.append(RowGroup {label, {row}});
    }
    return groups;
}

// The year is computed from the members, not the parameters, which have been moved from by then.
// This relies on m_now and m_calendar being declared before m_nowYear.
RowGroupLabeller::RowGroupLabeller(std::optional<ListSort> sort, QDateTime now, Calendar calendar)
    : m_sort(sort)
    , m_now(std::move(now))
    , m_calendar(std::move(calendar))
    , m_nowYear(m_now.isValid() ? std::optional(m_calendar.eraAndYear(m_now)) : std::nullopt)
{
}

QString RowGroupLabeller::label(const BrowseRow &row) const
{
    if (m_sort && !m_sort->isDated())
        return {};
    const auto date = MavixDate::parse(rowDate(row, m_sort));
    if (!date)
        return {};
    // A date after now gives a negative difference and so passes too; exactly seven days
    // (604,800,000 ms) does not.
    if (date->msecsTo(m_now) < weekMilliseconds)
        return QStringLiteral("This week");
    // Era and year are compared together, so equal year numbers of different eras do not match.
    // With now at 10 March 2025, 20 February 2025 gets its month name and 20 December 2024 gets
    // "2024".
    const std::pair<int, int> year = m_calendar.eraAndYear(*date);
    if (date->isValid() && year == m_nowYear)
        return DateFormatterCache::format(DateFormatterCache::Form::Pattern, QStringLiteral("LLLL"),
                                          m_calendar, *date);
    return QString::number(year.second);
}

std::optional<QString> rowDate(const BrowseRow &row, std::optional<ListSort> sort)
{
    switch (sort.value_or(ListSort::savedDesc).value()) {
    case ListSort::addedDesc:
    case ListSort::addedAsc:
        return row.firstSavedAt;
    case ListSort::lastSaved:
        return row.lastSavedAt;
    default:
        return row.originalAddedAt ? row.originalAddedAt : row.firstSavedAt;
    }
}

} // namespace mavix
