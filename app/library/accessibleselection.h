#pragma once

class QAbstractItemView;

namespace mavix {

class AppModel;
class ListModel;
class ViewSelectionMirror;

// The library views' selections as screen readers see them (ViewSelectionMirror): the item
// list shows ListModel::selection and has the keyboard while the list pane does; a sidebar
// view shows its cursor line, else its current line, and has the keyboard while the sidebar
// does and the line is in it.
ViewSelectionMirror *mirrorItemSelection(QAbstractItemView *view, AppModel &model, ListModel &list);
ViewSelectionMirror *mirrorSidebarSelection(QAbstractItemView *view, AppModel &model);

} // namespace mavix
