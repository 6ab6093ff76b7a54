#include "rowgroupindex.h"

#include <algorithm>

namespace mavix {

RowGroupIndex::RowGroupIndex(std::optional<ListSort> sort, QDateTime now, Calendar calendar)
    : m_labeller(sort, std::move(now), std::move(calendar))
{
}

void RowGroupIndex::extend(const QList<BrowseRow> &rows)
{
    for (qsizetype row = m_groupOfRow.size(); row < rows.size(); ++row) {
        QString label = m_labeller.label(rows.at(row));
        if (m_labels.isEmpty() || m_labels.last() != label) {
            m_labels.append(std::move(label));
            m_firstRows.append(row);
        }
        m_groupOfRow.append(m_labels.size() - 1);
    }
}

void RowGroupIndex::removeRow(qsizetype row)
{
    if (row < 0 || row >= rowCount())
        return;
    for (qsizetype &first : m_firstRows) {
        if (first > row)
            --first;
    }
    settleGroups(rowCount() - 1);
}

void RowGroupIndex::insertRow(qsizetype row, const BrowseRow &added)
{
    if (row < 0 || row > rowCount())
        return;
    QString label = m_labeller.label(added);
    const qsizetype before = row > 0 ? m_groupOfRow.at(row - 1) : -1;
    const qsizetype at = row < rowCount() ? m_groupOfRow.at(row) : -1;
    for (qsizetype &first : m_firstRows) {
        if (first >= row)
            ++first;
    }
    if (before >= 0 && m_labels.at(before) == label) {
        // The row above has its label: the new row ends that group.
    } else if (at >= 0 && at != before && m_labels.at(at) == label) {
        m_firstRows[at] = row; // it opens the group below, which had started here
    } else {
        // A group of its own after the row above, and the rest of a split group after it.
        const qsizetype group = before + 1;
        if (at >= 0 && at == before) {
            m_labels.insert(group, m_labels.at(before));
            m_firstRows.insert(group, row + 1);
        }
        m_labels.insert(group, std::move(label));
        m_firstRows.insert(group, row);
    }
    settleGroups(rowCount() + 1);
}

void RowGroupIndex::settleGroups(qsizetype rowCount)
{
    for (qsizetype group = 0; group < m_labels.size();) {
        const qsizetype end = group + 1 < m_firstRows.size() ? m_firstRows.at(group + 1) : rowCount;
        const bool empty = m_firstRows.at(group) >= end;
        const bool joinsAbove = group > 0 && m_labels.at(group - 1) == m_labels.at(group);
        if (empty || joinsAbove) {
            m_labels.removeAt(group);
            m_firstRows.removeAt(group);
            if (group > 0)
                --group; // the group above may now meet one with its label
        } else {
            ++group;
        }
    }
    m_groupOfRow.resize(rowCount);
    for (qsizetype group = 0; group < m_labels.size(); ++group) {
        const qsizetype end = group + 1 < m_firstRows.size() ? m_firstRows.at(group + 1) : rowCount;
        std::fill(m_groupOfRow.begin() + m_firstRows.at(group), m_groupOfRow.begin() + end, group);
    }
    // The copied groups are built again when next asked for.
    m_groups.clear();
    m_rowsInGroups = 0;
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
