#pragma once

#include "library/rowmenu.h"
#include "state/listmodel.h"
#include "ui/popoverpresenter.h"

#include <QAbstractItemView>
#include <QList>
#include <QPointer>

#include <optional>

namespace mavix {

class AppModel;
class ItemRowDelegate;
class PopoverMenu;

// The scrolling rows of one list: a view of the list's ListRowsModel, drawn by ItemRowDelegate.
// The selection is ListModel::selection and the keys belong to the app model; Qt's selection and
// focus only mirror them for screen readers (mirrorItemSelection). It pages by itself at the end
// (ListRowsModel::fetchMore), keeps the selected row, and the row whose menu is asked for, in view
// at once, and measures the page that Page Up and Page Down move by.
//
// It lays its rows out itself: each row's height (the delegate's size hint) and their running
// sums, kept current as rows come, go and change, so that a change measures only the rows it
// touched and every row has its place at once, wherever the list is scrolled.
class ItemListView : public QAbstractItemView
{
    Q_OBJECT

public:
    ItemListView(AppModel &model, ListModel &list, QWidget *parent = nullptr);
    // Closes a shown actions menu while the view is whole (its closing reaches the view).
    ~ItemListView() override;

    ItemRowDelegate *rowDelegate() const { return m_delegate; }
    // The model index of the row with the id; invalid when it is not listed.
    QModelIndex indexOf(const QString &id) const;
    // The row's rectangle inside the viewport (below its heading); empty when not listed.
    QRect rowRect(const QString &id) const;
    // Brings the row into view with the least scroll.
    void reveal(const QString &id);
    // A widget shown under the rows, across the view's bottom edge, while it is visible: the
    // view keeps room for it there.
    void setFooter(QWidget *footer);
    // The actions menu shown now, at the row that Presentation::menuFor names, or none.
    PopoverMenu *shownMenu() const { return m_menu ? m_menu->menu() : nullptr; }
    // The row whose actions menu is shown, or none.
    std::optional<QString> shownMenuRow() const
    {
        return shownMenu() ? std::optional(m_menuID) : std::nullopt;
    }
    // The context menu of the latest right click while it is open, or none.
    RowMenu *contextMenu() const { return m_contextMenu; }

    void setModel(QAbstractItemModel *model) override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void doItemsLayout() override;
    void reset() override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The row's place in the list, scrolled or not.
    int rowTop(int row) const { return m_tops.at(row); }
    int rowBottom(int row) const { return m_tops.at(row + 1); }
    int contentHeight() const { return m_tops.isEmpty() ? 0 : m_tops.constLast(); }
    // The row whose place holds the list's y, clamped to the rows; -1 without rows.
    int rowAtY(int y) const;
    // Measures rows first..last again (those that exist) and sums the places from first on.
    void measureRows(int first, int last);
    void rowsGone(const QModelIndex &parent, int first, int last);
    void repaintFrom(int row);
    void paintRow(QPainter &painter, QStyleOptionViewItem &option, int row) const;
    void hoverMoved(const QPoint &at);
    void repaintRow(const std::optional<QString> &id);
    void followSelection();
    void openAtShownPlace();
    // The rows a page moves the selection by, down for a positive direction (AppModel::listPage).
    int pageRows(int direction) const;
    void placeFooter();
    void followMenu();
    void popUpMenu(const QString &id);
    void showContextMenu(const QString &id, const QPoint &global);
    std::optional<ItemRef> itemRef(const QString &id) const;

    AppModel &m_model;
    QPointer<ListModel> m_list;
    ItemRowDelegate *m_delegate;
    bool m_shownOnce = false;
    QList<int> m_heights; // of each row
    QList<int> m_tops = {0}; // the running sums of m_heights: where each row starts, then the end
    std::optional<QString> m_shownHover;
    QPointer<QWidget> m_footer;
    QPointer<PopoverPresenter> m_menu;
    QString m_menuID; // the row m_menu belongs to
    QPointer<RowMenu> m_contextMenu;
};

} // namespace mavix
