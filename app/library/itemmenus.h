#pragma once

#include "core/itemref.h"
#include "library/menuentry.h"

#include <QUrl>

#include <functional>
#include <optional>

namespace mavix {

class AppModel;

// The actions on one item, as menu entries. Two menus offer them: the row actions menu of the
// list pane (with key hints) and the item menu of the home page's rows (with a share entry).
// "Visit the page" is offered only for an address whose scheme is http or https, so no other
// kind of address reaches the desktop's handlers.
namespace ItemMenus {

// The address a visit may open: the item's http or https address.
std::optional<QUrl> visitableURL(const ItemRef &item);

QList<MenuEntry> rowMenu(const ItemRef &item, AppModel &model);
// `share` shows the sharing picker for the address.
QList<MenuEntry> itemMenu(const ItemRef &item, AppModel &model,
                          std::function<void(const QUrl &)> share);

// Puts the address on the clipboard as plain text, nothing else.
void copyLink(const QUrl &url);

} // namespace ItemMenus

} // namespace mavix
