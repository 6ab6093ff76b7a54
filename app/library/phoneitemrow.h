#pragma once

#include "library/itemrowcontent.h"
#include "records/browserow.h"

#include <QWidget>

namespace mavix {

// One recent item on the home page, drawn in the stacked phone style: tile, title and date,
// up to two lines of its gist or description, and a line of tags and the reading badge. Display
// only: the page puts it in a button and gives it the item's context menu.
class PhoneItemRow : public QWidget
{
    Q_OBJECT

public:
    PhoneItemRow(const BrowseRow &row, QWidget *parent = nullptr);

    const ItemRowContent &content() const { return m_content; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ItemRowContent m_content;
};

} // namespace mavix
