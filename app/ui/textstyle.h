#pragma once

#include <QFont>

namespace mavix {

// The type scale: every text of the screens is drawn in one of these styles, in pixels (the
// kit's points) for 13-pixel body text; textFont() scales them with the user's font size. One
// table, read through textSize() and textFont(); a text of a new size adds its style here.
// The serif design is DejaVu Serif, installed with the fonts the scripts set up.
enum class TextStyle {
    caption2, // 10
    caption, // 10
    footnote, // 10
    mini, // 10.5: key caps, badges, the meta line of search hits
    subheadline, // 11: chart captions and legends, result captions, counts on cards
    detail, // 11.5: second lines of rows and cards
    callout, // 12
    control, // 12.5: menus' labels, legends, fine print
    body, // 13
    headline, // 13, drawn semibold
    bodyLarge, // 13.5
    heading, // 14: the titles of lists, pages and sections
    rowTitle, // 14.5: the title of a list row on the narrow layout
    title3, // 15
    title2, // 17
    figure, // 19: the figure of a stat tile
    title1, // 20
    amount, // 22: a price
    largeTitle, // 26
    largeFigure, // 28: the figure of the plan card
};
enum class TextDesign { standard, serif };

qreal textSize(TextStyle style);
QFont textFont(TextStyle style, QFont::Weight weight = QFont::Normal,
               TextDesign design = TextDesign::standard);

} // namespace mavix
