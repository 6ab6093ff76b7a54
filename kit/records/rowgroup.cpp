#include "rowgroup.h"

#include "records/dateformattercache.h"
#include "records/mavixdate.h"

namespace mavix {

namespace {

constexpr qint64 weekMilliseconds = 7LL * 24 * 60 * 60 * 1000;

QString labelFor(const std::optional<QString> &dateText, const QDateTime &now,
                 const Calendar &calendar)
{
    const auto date = MavixDate::parse(dateText);
    if (!date)
        return {};
    if (date->msecsTo(now) < weekMilliseconds)
        return QStringLiteral("This week");
    if (calendar.sameYear(*date, now))
        return DateFormatterCache::format(DateFormatterCache::Form::Pattern, QStringLiteral("LLLL"),
                                          calendar, *date);
    return QString::number(calendar.year(*date));
}

} // namespace

QList<RowGroup> groupByWhen(const QList<BrowseRow> &rows, std::optional<ListSort> sort,
                            const QDateTime &now, const Calendar &calendar)
{
    if (rows.isEmpty())
        return {};
    if (sort && !sort->isDated())
        return {RowGroup {QString(), rows}};

    QList<RowGroup> groups;
    for (const BrowseRow &row : rows) {
        const QString label = rowGroupLabel(row, sort, now, calendar);
        if (!groups.isEmpty() && groups.last().label == label)
            groups.last().rows.append(row);
        else
            groups.append(RowGroup {label, {row}});
    }
    return groups;
}

QString rowGroupLabel(const BrowseRow &row, std::optional<ListSort> sort, const QDateTime &now,
                      const Calendar &calendar)
{
    if (sort && !sort->isDated())
        return {};
    return labelFor(rowDate(row, sort), now, calendar);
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
