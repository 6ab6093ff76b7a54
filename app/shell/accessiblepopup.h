#pragma once

class QWidget;

namespace mavix {

// Qt leaves popup windows out of the application's accessibility tree (menus announce
// themselves when they open). A popup that is a window of its own to the user, such as the tray
// window, is put back: while it is shown it is one more child of the application, with the role
// of a window, named by its title.
void exposePopupWindow(QWidget *popup);

} // namespace mavix
