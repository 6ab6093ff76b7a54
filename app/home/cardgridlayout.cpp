/*
 * Lays cards out in rows of equal columns whose number follows the width. arrange() does both the
 * measuring and the placing: heightForWidth() and the size hints run it without applying,
 * setGeometry() runs it to move the items, so the reported height agrees with the layout. The
 * layout owns its items and frees them in its destructor.
 */
#include "home/cardgridlayout.h"

#include <QWidget>

#include <algorithm>

namespace mavix {

CardGridLayout::CardGridLayout(int minimumWidth, int spacing, QWidget *parent)
    : QLayout(parent)
    , m_minimum(minimumWidth)
    , m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

CardGridLayout::~CardGridLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

int CardGridLayout::columnsFor(int width, int minimumWidth, int spacing)
{
    // n cards need n * minimum + (n - 1) * spacing, hence the spacing added on both sides. Width
    // 700, minimum 220, spacing 16: 716 / 236 gives 3, which take 692. The inner max prevents a
    // division by zero, the outer one keeps a column when the width is too small.
    return std::max(1, (width + spacing) / std::max(1, minimumWidth + spacing));
}

void CardGridLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *CardGridLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *CardGridLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize CardGridLayout::sizeHint() const
{
    return QSize(m_minimum, heightForWidth(m_minimum));
}

QSize CardGridLayout::minimumSize() const
{
    return QSize(m_minimum, heightForWidth(m_minimum));
}

int CardGridLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

void CardGridLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Places the cards row by row (when `apply`) and answers the height they take.
int CardGridLayout::arrange(const QRect &rect, bool apply) const
{
    const QList<QLayoutItem *> shown = [this] {
        QList<QLayoutItem *> items;
        // Empty items, such as hidden widgets, take no cell, so later cards move up.
        for (QLayoutItem *item : m_items)
            if (!item->isEmpty())
                items << item;
        return items;
    }();
    if (shown.isEmpty())
        return 0;
    const int columns = columnsFor(rect.width(), m_minimum, m_gap);
    // Integer division can leave a few pixels at the right: (700 - 32) / 3 is 222, and 2 remain
    // unused.
    const int cardWidth = std::max(1, (rect.width() - (columns - 1) * m_gap) / columns);
    int y = rect.top();
    for (qsizetype start = 0; start < shown.size(); start += columns) {
        int rowHeight = 0;
        const qsizetype end = std::min<qsizetype>(start + columns, shown.size());
        for (qsizetype i = start; i < end; ++i) {
            QLayoutItem *item = shown.at(i);
            rowHeight = std::max(rowHeight,
                                 item->hasHeightForWidth() ? item->heightForWidth(cardWidth)
                                                           : item->sizeHint().height());
        }
        if (apply) {
            for (qsizetype i = start; i < end; ++i) {
                const int column = int(i - start);
                shown.at(i)->setGeometry(
                    QRect(rect.left() + column * (cardWidth + m_gap), y, cardWidth, rowHeight));
            }
        }
        y += rowHeight + m_gap;
    }
    // The loop adds a gap after the last row too, taken off here. Without cards the early return
    // avoids a negative height.
    return y - m_gap - rect.top();
}

} // namespace mavix
