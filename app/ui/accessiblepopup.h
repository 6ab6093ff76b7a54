#pragma once

class QWidget;

namespace mavix {

// Qt leaves popup windows out of the application's accessibility tree (its own menus announce
// themselves when they open). An exposed popup is put back: while it is shown it is one more
// child of the application, after the application's own windows, so that a screen reader that
// reads the tree finds it and what it holds.
//
// exposePopup keeps the role the popup's accessible interface gives it (the app's popover
// menus are menus). exposePopupWindow is for a popup that is a window of its own to the user,
// such as the tray window: it gets the role of a window, named by its title.
void exposePopup(QWidget *popup);
void exposePopupWindow(QWidget *popup);

} // namespace mavix
