#pragma once

#include <QFont>

namespace mavix {

// The named text styles of the screens, in pixels (the kit's points): one table, read through
// textFont(). The serif design is DejaVu Serif, installed with the fonts the scripts set up.
enum class TextStyle { caption2, caption, footnote, callout, body, title3, title2, largeTitle };
enum class TextDesign { standard, serif };

qreal textSize(TextStyle style);
QFont textFont(TextStyle style, QFont::Weight weight = QFont::Normal,
               TextDesign design = TextDesign::standard);

} // namespace mavix
