#pragma once

#include "ui/palette.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/wrappinglabel.h"

#include <QString>

namespace mavix {

// A line of text on the account screens at the normal weight, named for tests and tools; a
// WrappingLabel when it is to wrap.
inline TextLabel *accountText(const QString &text, TextStyle style, const PaletteColor &color,
                              const QString &objectName, bool wrap = false)
{
    TextLabel *label = wrap ? new WrappingLabel(text, style, QFont::Normal, color)
                            : new TextLabel(text, style, QFont::Normal, color);
    label->setObjectName(objectName);
    return label;
}

} // namespace mavix
