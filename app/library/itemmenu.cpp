/*
 * Fills a QMenu once, at construction, and holds the share anchor weakly, so that sharing after
 * the parent is gone does nothing.
 */
#include "library/itemmenu.h"

#include "library/itemmenus.h"
#include "sharing/sharingmenu.h"

#include <QPointer>

namespace mavix {

ItemMenu::ItemMenu(const ItemRef &item, AppModel &model, QWidget *parent)
    : QMenu(parent)
    , m_item(item)
{
    const QPointer<QWidget> anchor(parent);
    fillMenu(*this, ItemMenus::itemMenu(item, model, [anchor](const QUrl &url) {
        if (anchor)
            SharingMenu::showAt(anchor, url);
    }));
}

} // namespace mavix
