/*
 * Fills a menu once, at construction, with the entries ItemMenus gives for the item.
 */
#include "library/rowmenu.h"

#include "library/itemmenus.h"

namespace mavix {

RowMenu::RowMenu(const ItemRef &item, AppModel &model, QWidget *parent)
    : QMenu(parent)
    , m_item(item)
{
    setObjectName(QStringLiteral("row.menu"));
    fillMenu(*this, ItemMenus::rowMenu(item, model));
}

} // namespace mavix
