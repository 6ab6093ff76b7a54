#pragma once

#include "library/rowmenu.h"
#include "state/listmodel.h"
#include "ui/popoverpresenter.h"

#include <QListView>
#include <QPointer>

#include <optional>

namespace mavix {

class AppModel;
class ItemRowDelegate;
class PopoverMenu;

// The scrolling rows of one list: a QListView over the list's ListRowsModel, drawn by
// ItemRowDelegate. The selection is ListModel::selection and the keys belong to the app model;
// Qt's selection and focus only mirror them for screen readers (mirrorItemSelection). It pages by
// itself at the end (ListRowsModel::fetchMore), keeps the selected row, and the row whose menu is
// asked for, in view at once, and measures the page that Page Up and Page Down move by.
class ItemListView : public QListView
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

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hoverMoved(const QPoint &at);
    void repaintRow(const std::optional<QString> &id);
    void followSelection();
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
    std::optional<QString> m_shownHover;
    QPointer<QWidget> m_footer;
    QPointer<PopoverPresenter> m_menu;
    QString m_menuID; // the row m_menu belongs to
    QPointer<RowMenu> m_contextMenu;
};

} // namespace mavix
