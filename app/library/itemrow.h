#pragma once

#include "library/itemrowcontent.h"
#include "ui/hoverhighlight.h"

#include <QPalette>
#include <QRectF>

class QPainter;

namespace mavix {

// How one library item is drawn as a row, in two styles, by whoever holds the painter: the
// list pane's delegate draws compact rows, the home page's PhoneItemRow the stacked phone
// rows. One layout serves drawing and hit tests.
//
// Compact, 38 high: tile 20, the title and the gist or description on one line, the meta
// group (reading badge, first intent tag, first other tag) at its natural width, the actions
// slot (26 × 24) and the date (at least 58 wide), 12 apart, padded 10 at the sides, on the
// hover or selection fill. Phone, at least 56 high: tile 28 beside title and date, up to two
// lines of the second text and a line of two tags and the badge.
class ItemRow
{
public:
    using Style = ItemRowContent::Style;

    static constexpr qreal compactHeight = 38;
    static constexpr qreal phoneMinHeight = 56;
    static constexpr qreal cornerRadius = 7;
    static constexpr qreal dateMinWidth = 58;
    static constexpr qreal chipNameMaxWidth = 110;
    static constexpr QSizeF actionsSize {26, 24};

    // What the owner says about the row.
    struct State
    {
        bool selected = false;
        SelectionStrength strength = SelectionStrength::Strong;
        bool hovered = false;
        bool menuOpen = false;
        // The actions button shows while the row is hovered, selected or has its menu open.
        bool showsActions() const { return hovered || selected || menuOpen; }
    };

    // Where the parts of a compact row fall inside its rectangle.
    struct CompactLayout
    {
        QRectF tile;
        QRectF title;
        QRectF meta;
        QRectF actions;
        QRectF date;
    };

    static CompactLayout compactLayout(const QRectF &row, const ItemRowContent &content);
    static void paintCompact(QPainter &painter, const QRectF &row, const ItemRowContent &content,
                             const State &state, const QPalette &palette);

    // The phone row's height at a width: its text lines decide it.
    static qreal phoneHeight(const ItemRowContent &content, qreal width);
    static void paintPhone(QPainter &painter, const QRectF &row, const ItemRowContent &content,
                           const QPalette &palette);

    // A text made fit for one line: line breaks and tabs become spaces.
    static QString oneLine(const QString &text);
};

} // namespace mavix
