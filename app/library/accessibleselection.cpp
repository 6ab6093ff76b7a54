#include "library/accessibleselection.h"

#include "core/appmodel.h"
#include "library/listinteraction.h"
#include "library/sidebarlinesmodel.h"
#include "library/viewselectionmirror.h"
#include "state/listmodel.h"

#include <QAbstractItemView>
#include <QPointer>

namespace mavix {

ViewSelectionMirror *mirrorItemSelection(QAbstractItemView *view, AppModel &model, ListModel &list)
{
    QPointer<ListModel> guarded(&list);
    ViewSelectionMirror::Hooks hooks;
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
    auto *mirror = new ViewSelectionMirror(view, std::move(hooks));
    QObject::connect(&list, &ListModel::selectionChanged, mirror, &ViewSelectionMirror::sync);
    QObject::connect(&model, &AppModel::paneChanged, mirror, &ViewSelectionMirror::sync);
    mirror->sync();
    return mirror;
}

namespace {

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

ViewSelectionMirror *mirrorSidebarSelection(QAbstractItemView *view, AppModel &model)
{
    ViewSelectionMirror::Hooks hooks;
    hooks.selected = [view] {
        return selectedLine(view);
    };
    hooks.hasKeyboard = [view, &model] {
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

} // namespace mavix
