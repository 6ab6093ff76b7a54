#include "rowgroupindex.h"

namespace mavix {

RowGroupIndex::RowGroupIndex(std::optional<ListSort> sort, QDateTime now, Calendar calendar)
    : m_sort(sort)
    , m_now(std::move(now))
    , m_calendar(std::move(calendar))
{
}

void RowGroupIndex::extend(const QList<BrowseRow> &rows)
{
    for (qsizetype row = m_groupOfRow.size(); row < rows.size(); ++row) {
        QString label = rowGroupLabel(rows.at(row), m_sort, m_now, m_calendar);
        if (m_labels.isEmpty() || m_labels.last() != label) {
            m_labels.append(std::move(label));
            m_firstRows.append(row);
        }
        m_groupOfRow.append(m_labels.size() - 1);
    }
}

QString RowGroupIndex::labelOfRow(qsizetype row) const
{
    return m_labels.value(groupOfRow(row));
}

bool RowGroupIndex::startsGroup(qsizetype row) const
{
    const qsizetype group = m_groupOfRow.value(row, -1);
    return group >= 0 && m_firstRows.at(group) == row;
}

const QList<RowGroup> &RowGroupIndex::groups(const QList<BrowseRow> &rows)
{
    // Copy in the rows that are in no group yet, group by group.
    const qsizetype count = std::min(rows.size(), m_groupOfRow.size());
    for (qsizetype row = m_rowsInGroups; row < count;) {
        const qsizetype group = m_groupOfRow.at(row);
        const qsizetype end = group + 1 < m_firstRows.size() ? m_firstRows.at(group + 1) : count;
        if (group == m_groups.size()) {
            m_groups.append(RowGroup {m_labels.at(group), {}});
            m_groups.last().rows.reserve(end - row);
        }
        QList<BrowseRow> &groupRows = m_groups[group].rows;
        for (; row < end; ++row)
            groupRows.append(rows.at(row));
    }
    m_rowsInGroups = count;
    return m_groups;
}

} // namespace mavix
