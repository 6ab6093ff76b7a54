#pragma once

#include "ui/palette.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QString>

namespace mavix {

// A line of text on the account screens at the normal weight, named for tests and tools,
// wrapping at word boundaries when asked.
inline TextLabel *accountText(const QString &text, TextStyle style, const PaletteColor &color,
                              const QString &objectName, bool wrap = false)
{
    auto *label = new TextLabel(text, style, QFont::Normal, color);
    label->setWordWrap(wrap);
    label->setObjectName(objectName);
    return label;
}

} // namespace mavix
