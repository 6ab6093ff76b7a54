/*
 * Connects the item list and the sidebar to screen readers, with the app's models deciding what is
 * selected and what an action does. The mirror functions build hooks for a ViewSelectionMirror and
 * connect model signals to its sync(). The expose functions fill a RowAccess with callbacks that
 * read a row's roles and act on the AppModel, then pass it to exposeRows(). Callbacks hold the
 * AppModel by reference, so it must outlive their use, while the ListModel sits behind a guarded
 * pointer and may go first.
 */
#include "library/accessibleselection.h"

#include "appcore/appmodel.h"
#include "appcore/itemref.h"
#include "appcore/sidebaritem.h"
#include "appcore/sidebarstate.h"
#include "library/accessiblerows.h"
#include "library/listinteraction.h"
#include "library/sidebarlinesmodel.h"
#include "library/viewselectionmirror.h"
#include "state/listmodel.h"
#include "state/listrowsmodel.h"

#include <QAbstractItemView>
#include <QPointer>

namespace mavix {

ViewSelectionMirror *mirrorItemSelection(QAbstractItemView *view, AppModel &model, ListModel &list)
{
    QPointer<ListModel> guarded(&list);
    ViewSelectionMirror::Hooks hooks;
    // No list, no selection, or a selected id that is not among the rows (indexOf() below 0) all
    // give an invalid index.
    hooks.selected = [view, guarded] {
        if (!guarded || !guarded->selection())
            return QModelIndex();
        const qsizetype row = guarded->indexOf(*guarded->selection());
        return row < 0 ? QModelIndex() : view->model()->index(int(row), 0);
    };
    hooks.hasKeyboard = [&model] {
        return model.pane() == Pane::list;
    };
    hooks.takeKeyboard = [&model] {
        ListInteraction::takeKeyboard(model);
    };
    hooks.chosen = [&model, guarded](const QModelIndex &row) {
        if (guarded)
            ListInteraction::select(model, *guarded, row.data(ListRowsModel::IdRole).toString());
    };
    auto *mirror = new ViewSelectionMirror(view, std::move(hooks));
    QObject::connect(&list, &ListModel::selectionChanged, mirror, &ViewSelectionMirror::sync);
    QObject::connect(&model, &AppModel::paneChanged, mirror, &ViewSelectionMirror::sync);
    // The signals only tell of later changes, so the state at the start is taken over by hand.
    mirror->sync();
    return mirror;
}

namespace {

// The cursor line wins wherever it stands, so the loop goes on after it has found the current
// line: with the current line at row 2 and the cursor at row 7 the answer is 7, without a cursor
// it is 2. With neither, the index is invalid.
QModelIndex selectedLine(const QAbstractItemView *view)
{
    const QAbstractItemModel *lines = view->model();
    QModelIndex current;
    for (int row = 0; row < lines->rowCount(); ++row) {
        const QModelIndex index = lines->index(row, 0);
        if (index.data(SidebarLinesModel::IsCursorRole).toBool())
            return index;
        if (!current.isValid() && index.data(SidebarLinesModel::IsCurrentRole).toBool())
            current = index;
    }
    return current;
}

} // namespace

// The view must have its model already: its dataChanged signal is connected here, and
// selectedLine() reads it without a null check.
ViewSelectionMirror *mirrorSidebarSelection(QAbstractItemView *view, AppModel &model)
{
    ViewSelectionMirror::Hooks hooks;
    hooks.selected = [view] {
        return selectedLine(view);
    };
    hooks.hasKeyboard = [view, &model] {
        // The sidebar pane alone is not enough: a view that holds neither the cursor nor the
        // current line does not claim the keyboard.
        return model.pane() == Pane::sidebar && selectedLine(view).isValid();
    };
    hooks.takeKeyboard = [&model] {
        model.setPane(Pane::sidebar);
    };
    auto *mirror = new ViewSelectionMirror(view, std::move(hooks));
    // The lines model tells of a new current or cursor line by changing their roles.
    QObject::connect(view->model(), &QAbstractItemModel::dataChanged, mirror,
                     &ViewSelectionMirror::sync);
    QObject::connect(&model, &AppModel::paneChanged, mirror, &ViewSelectionMirror::sync);
    mirror->sync();
    return mirror;
}

void exposeItemRows(QAbstractItemView *view, AppModel &model, ListModel &list)
{
    QPointer<ListModel> guarded(&list);
    RowAccess access;
    access.identifier = [](const QModelIndex &row) {
        return QStringLiteral("row.") + row.data(ListRowsModel::IdRole).toString();
    };
    access.actions = [](const QModelIndex &) {
        return QStringList {QAccessibleActionInterface::pressAction(), RowActions::activate(),
                            QAccessibleActionInterface::showMenuAction()};
    };
    access.run = [&model, guarded](const QModelIndex &row, const QString &action) {
        if (!guarded)
            return;
        const QString id = row.data(ListRowsModel::IdRole).toString();
        // Each action selects the row first, so "Press" needs no branch of its own below.
        ListInteraction::select(model, *guarded, id);
        // The menu is asked for only when it is not already requested for this row.
        if (action == RowActions::activate())
            model.open(id);
        else if (action == QAccessibleActionInterface::showMenuAction()
                 && model.presentation().menuFor() != id)
            model.openItemMenu(
                ItemRef::fromRow(row.data(ListRowsModel::RowRole).value<BrowseRow>()));
    };
    exposeRows(view, std::move(access));
}

namespace {

SidebarItem lineAt(const QModelIndex &index)
{
    return index.data(SidebarLinesModel::ItemRole).value<SidebarItem>();
}

// Whether the line opens and closes: a disclosure (a tree line with children), else a header
// or the more-line that shows and hides its section.
std::optional<bool> lineExpanded(const SidebarItem &line)
{
    // A caret counts only with its key and an expanded value only with a stop, because the key or
    // stop is what access.run needs to change the state.
    if (line.caret && line.caretKey)
        return line.caret;
    if (line.expanded && line.stop)
        return line.expanded;
    return std::nullopt;
}

} // namespace

void exposeSidebarLines(QAbstractItemView *view, AppModel &model)
{
    RowAccess access;
    access.identifier = [](const QModelIndex &index) {
        return index.data(SidebarLinesModel::IdentifierRole).toString();
    };
    access.actions = [](const QModelIndex &index) {
        const SidebarItem line = lineAt(index);
        QStringList actions;
        if (line.stop)
            actions << QAccessibleActionInterface::pressAction() << RowActions::activate();
        // Tests whether there is a value, not what it is: a closed line holds false and still gets
        // both actions.
        if (lineExpanded(line))
            actions << RowActions::expand() << RowActions::collapse();
        return actions;
    };
    access.expanded = [](const QModelIndex &index) {
        return lineExpanded(lineAt(index));
    };
    access.run = [&model](const QModelIndex &index, const QString &action) {
        const SidebarItem line = lineAt(index);
        const bool expand = action == RowActions::expand();
        if (expand || action == RowActions::collapse()) {
            // The change is a toggle, so it runs only when the line is in the opposite state.
            // "Expand" on a closed line compares false with false and goes on; on an open one true
            // with false, and nothing happens. A line that doesn't open and close has no value,
            // which equals neither.
            if (lineExpanded(line) == !expand) {
                // Same order as in lineExpanded(), so that the state changed is the one that was
                // compared.
                if (line.caret && line.caretKey)
                    model.sidebarState().toggle(*line.caretKey);
                else if (line.stop)
                    model.activateSidebarStop(*line.stop);
            }
        } else if (line.stop) {
            model.activateSidebarStop(*line.stop);
        }
    };
    exposeRows(view, std::move(access));
}

} // namespace mavix
