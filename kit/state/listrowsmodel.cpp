/*
 * Serves the rows of a ListModel to Qt views straight from the list, keeping no copy, so the list
 * must bracket each change of its rows with the begin and end calls. Data flows out through
 * data(), and a view's wish for more rows flows back through fetchMore() to loadMore(). Selection
 * arrives by signal and repaints just the rows it touches.
 */
#include "listrowsmodel.h"

#include "state/listmodel.h"

#include <QDateTime>
#include <QLocale>

namespace mavix {

ListRowsModel::ListRowsModel(ListModel *list)
    : QAbstractListModel(list)
    , m_list(list)
{
    connect(list, &ListModel::selectionChanged, this, &ListRowsModel::selectionMoved);
}

QString ListRowsModel::accessibleText(const BrowseRow &row)
{
    QStringList parts {row.displayTitle()};
    if (row.siteKey && !row.siteKey->isEmpty())
        parts << *row.siteKey;
    // The day is the reader's local one: "2024-03-01T02:00:00Z" reads as February 29, 2024 at five
    // hours behind UTC. A text that does not parse leaves the date out.
    const QDateTime saved = QDateTime::fromString(row.lastSavedAt, Qt::ISODate);
    if (saved.isValid())
        parts << QLocale().toString(saved.toLocalTime().date(), QStringLiteral("MMMM d, yyyy"));
    return parts.join(QStringLiteral(", "));
}

int ListRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_list->rows().size());
}

QVariant ListRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const qsizetype row = index.row();
    const BrowseRow &item = m_list->rows().at(row);
    switch (role) {
    case Qt::DisplayRole:
        return item.displayTitle();
    case Qt::AccessibleTextRole:
        return accessibleText(item);
    case IdRole:
        return item.id;
    case RowRole:
        return QVariant::fromValue(item);
    case SelectedRole:
        return m_list->selection() == item.id;
    case GroupLabelRole:
        return m_list->groupLabelOfRow(row);
    case GroupStartRole:
        return m_list->startsGroup(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> ListRowsModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "id");
    names.insert(RowRole, "row");
    names.insert(SelectedRole, "selected");
    names.insert(GroupLabelRole, "groupLabel");
    names.insert(GroupStartRole, "groupStart");
    return names;
}

void ListRowsModel::rowsChanged(int first, int last, const QList<int> &roles)
{
    emit dataChanged(index(first), index(last), roles);
}

bool ListRowsModel::canFetchMore(const QModelIndex &parent) const
{
    // A standing nextPageError answers false here, so a view resting at the end of the list does
    // not repeat the failed request.
    return !parent.isValid() && m_list->hasMore() && !m_list->loading() && !m_list->loadingMore()
        && !m_list->nextPageError();
}

void ListRowsModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        (void)m_list->loadMore();
}

// Repaints the rows whose selected flag changed: the one left and the one now selected.
void ListRowsModel::selectionMoved()
{
    // The signal does not carry the old id, so m_shownSelection keeps it from the last call. An id
    // that is no longer listed has no positions and repaints nothing.
    const std::optional<QString> selected = m_list->selection();
    for (const std::optional<QString> &id : {m_shownSelection, selected}) {
        if (!id)
            continue;
        for (const qsizetype row : m_list->indexesOf(*id))
            emit dataChanged(index(int(row)), index(int(row)), {SelectedRole});
    }
    m_shownSelection = selected;
}

} // namespace mavix
