#pragma once

#include "records/browserow.h"

#include <QAbstractListModel>

#include <optional>

namespace mavix {

class ListModel;

// The rows of a ListModel for a QListView. The list model drives it through the calls below,
// made around each change of its rows: a page that arrives inserts rows, a new first page
// resets once, an edit changes one row. The view asks for the next page through fetchMore()
// when it reaches the end.
class ListRowsModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1, // QString
        RowRole, // BrowseRow
        SelectedRole, // bool: the list's selection
        GroupLabelRole, // QString: the date heading of the row's group
        GroupStartRole, // bool: the row opens its group, so its heading is drawn above it
    };
    Q_ENUM(Role)

    explicit ListRowsModel(ListModel *list);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // Around a change of every row.
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    // Around rows first..last (inclusive) coming in: a page appended, a row put back.
    void beginInsert(int first, int last) { beginInsertRows({}, first, last); }
    void endInsert() { endInsertRows(); }
    // Around the row at `row` going out.
    void beginRemove(int row) { beginRemoveRows({}, row, row); }
    void endRemove() { endRemoveRows(); }
    // After rows first..last changed in place; no roles means every role.
    void rowsChanged(int first, int last, const QList<int> &roles = {});

    // What a screen reader says for a row: its title, its site and the day it was saved.
    static QString accessibleText(const BrowseRow &row);

private:
    void selectionMoved();

    ListModel *const m_list;
    std::optional<QString> m_shownSelection;
};

} // namespace mavix
