#pragma once

#include "appcore/itemref.h"

#include <QMenu>

namespace mavix {

class AppModel;

// The actions menu of one row of the list pane, with the key of each action as a hint (the
// keys belong to the app model's key handling; the menu only shows them). Built when the row's
// menu opens, so it shows the item as it is then.
class RowMenu : public QMenu
{
    Q_OBJECT

public:
    RowMenu(const ItemRef &item, AppModel &model, QWidget *parent);

    const ItemRef &item() const { return m_item; }

private:
    ItemRef m_item;
};

} // namespace mavix
