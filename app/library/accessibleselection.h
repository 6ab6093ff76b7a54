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

// What a screen reader can do with a row of the item list: "Press" selects it as a click does,
// "Activate" opens the item as Return does, "ShowMenu" opens its actions menu. Each row answers
// "row." + its item id as its identifier. Call before the view gets its model (exposeRows).
void exposeItemRows(QAbstractItemView *view, AppModel &model, ListModel &list);
// And with a sidebar line that runs something: "Press" and "Activate" run it as a click on its
// label does; a line that opens and closes also offers "Expand" and "Collapse". Each line
// answers its design identifier ("sidebar.place.trash").
void exposeSidebarLines(QAbstractItemView *view, AppModel &model);

} // namespace mavix
