#pragma once

#include "appcore/itemref.h"

#include <QMenu>

namespace mavix {

class AppModel;

// The context menu of one item on the home page: open, visit, read toggle, add to folder,
// archive or restore, trash, and for an item with an address copy and share. "Share…" shows
// the sharing picker under the widget the menu belongs to.
class ItemMenu : public QMenu
{
    Q_OBJECT

public:
    ItemMenu(const ItemRef &item, AppModel &model, QWidget *parent);

    const ItemRef &item() const { return m_item; }

private:
    ItemRef m_item;
};

} // namespace mavix
