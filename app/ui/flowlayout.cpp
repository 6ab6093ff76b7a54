/*
 * Places items in rows that wrap at the available width. All the geometry comes from the static
 * arrange, which works on plain sizes and touches no items. The size hint, heightForWidth and
 * setGeometry feed it the hints of the visible items, so the height promised for a width matches
 * the rows placed at that width. Margins are taken off before arranging and added back afterwards.
 */
#include "ui/flowlayout.h"

#include <QWidget>

#include <algorithm>

namespace mavix {

FlowLayout::Arrangement FlowLayout::arrange(const QList<QSize> &sizes, std::optional<int> maxWidth,
                                            int spacing, ReportedWidth reported)
{
    Arrangement arrangement;
    arrangement.frames.reserve(sizes.size());
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    int widest = 0;
    for (const QSize &size : sizes) {
        // With spacing 8 and maxWidth 100, widths 40, 52 and 30 put the second item at 48, where
        // it ends at exactly 100 and stays. The third would start at 108, so it opens a new line.
        if (x > 0 && maxWidth && x + size.width() > *maxWidth) {
            y += lineHeight + spacing;
            x = 0;
            lineHeight = 0;
        }
        arrangement.frames.append(QRect(QPoint(x, y), size));
        lineHeight = std::max(lineHeight, size.height());
        x += size.width() + spacing;
        // x already includes the gap after this item, which is not part of the line's width.
        widest = std::max(widest, x - spacing);
    }
    arrangement.size = sizes.isEmpty() ? QSize(0, 0) : QSize(widest, y + lineHeight);
    if (reported == ReportedWidth::Proposed && maxWidth)
        arrangement.size.setWidth(*maxWidth);
    return arrangement;
}

FlowLayout::FlowLayout(int spacing, QWidget *parent, ReportedWidth reported)
    : QLayout(parent)
    , m_reported(reported)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items and must delete them. takeAt returns null once the list is empty,
    // which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return m_reported == ReportedWidth::Proposed ? Qt::Horizontal : Qt::Orientations();
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QList<QLayoutItem *> FlowLayout::visibleItems() const
{
    QList<QLayoutItem *> visible;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            visible.append(item);
    }
    return visible;
}

QList<QSize> FlowLayout::visibleSizes() const
{
    QList<QSize> sizes;
    for (const QLayoutItem *item : visibleItems())
        sizes.append(item->sizeHint());
    return sizes;
}

int FlowLayout::horizontalMargins() const
{
    const QMargins margins = contentsMargins();
    return margins.left() + margins.right();
}

int FlowLayout::verticalMargins() const
{
    const QMargins margins = contentsMargins();
    return margins.top() + margins.bottom();
}

QSize FlowLayout::sizeHint() const
{
    return arrange(visibleSizes(), std::nullopt, spacing()).size
        + QSize(horizontalMargins(), verticalMargins());
}

QSize FlowLayout::minimumSize() const
{
    // The widest and the tallest may be different items; together they give room for any single
    // one.
    int widest = 0;
    int tallest = 0;
    for (const QSize &size : visibleSizes()) {
        widest = std::max(widest, size.width());
        tallest = std::max(tallest, size.height());
    }
    return QSize(widest + horizontalMargins(), tallest + verticalMargins());
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(visibleSizes(), width - horizontalMargins(), spacing()).size.height()
        + verticalMargins();
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QList<QLayoutItem *> items = visibleItems();
    QList<QSize> sizes;
    // The sizes are read from the same list that is placed below, so frame i belongs to item i.
    for (const QLayoutItem *item : items)
        sizes.append(item->sizeHint());
    const Arrangement arrangement = arrange(sizes, area.width(), spacing());
    // Frames start at 0,0 and are moved to the corner inside the margins.
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i]->setGeometry(arrangement.frames[i].translated(area.topLeft()));
}

} // namespace mavix
