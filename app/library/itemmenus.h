#pragma once

#include "appcore/itemref.h"
#include "ui/menuentry.h"

#include <QUrl>

#include <functional>

namespace mavix {

class AppModel;

// The actions on one item as menu entries, made from the item commands' table
// (appcore/itemcommands.h). Two menus offer them: the row actions menu of the list pane (with key
// hints; a popover from the actions button and ".", a context menu on a right click) and the
// item menu of the home page's rows (other symbols for Open and the read toggle, a share entry).
namespace ItemMenus {

QList<MenuEntry> rowMenu(const ItemRef &item, AppModel &model);
// `share` shows the sharing picker for the address.
QList<MenuEntry> itemMenu(const ItemRef &item, AppModel &model,
                          std::function<void(const QUrl &)> share);

} // namespace ItemMenus

} // namespace mavix
