#pragma once

#include "records/browserow.h"
#include "records/calendar.h"
#include "records/listsort.h"
#include "records/rowgroup.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace mavix {

// Where the date headings of a list fall: the label and first row of each group and the group
// of each row, judged at one date and calendar. It grows with the list (extend() labels only
// the rows it has not seen), so paging never regroups the rows before; the RowGroups themselves,
// which copy every row, are built only when asked for, and grow the same way.
//
// The rows handed in must be the rows seen before plus any appended since, and the rows taken
// out or put back through removeRow() and insertRow(); after any other change of the rows,
// start a new index.
class RowGroupIndex
{
public:
    RowGroupIndex(std::optional<ListSort> sort, QDateTime now, Calendar calendar);

    // Labels rows[rowCount()...]; each joins the group before it when their labels agree, as
    // grouping all rows at once would.
    void extend(const QList<BrowseRow> &rows);
    qsizetype rowCount() const { return m_groupOfRow.size(); }
    // The row at `row` went out of the list: an emptied group goes, and the groups on either
    // side of it join when their labels agree.
    void removeRow(qsizetype row);
    // `added` came into the list at `row`: it joins a neighbouring group with its label or
    // starts one, splitting the group it lands in.
    void insertRow(qsizetype row, const BrowseRow &added);

    qsizetype groupOfRow(qsizetype row) const { return m_groupOfRow.value(row, 0); }
    QString labelOfRow(qsizetype row) const;
    bool startsGroup(qsizetype row) const;

    // groupByWhen() of the rows at this index's date and calendar. Extend first.
    const QList<RowGroup> &groups(const QList<BrowseRow> &rows);

private:
    // Drops groups without rows, joins neighbours with one label and numbers each row's group.
    void settleGroups(qsizetype rowCount);

    RowGroupLabeller m_labeller;
    QList<QString> m_labels; // per group
    QList<qsizetype> m_firstRows; // per group
    QList<qsizetype> m_groupOfRow; // per row
    QList<RowGroup> m_groups;
    qsizetype m_rowsInGroups = 0;
};

} // namespace mavix
