#include "ui/textstyle.h"

#include "ui/painting.h"

namespace mavix {

qreal textSize(TextStyle style)
{
    switch (style) {
    case TextStyle::caption2:
    case TextStyle::caption:
    case TextStyle::footnote:
        return 10;
    case TextStyle::callout:
        return 12;
    case TextStyle::body:
        return 13;
    case TextStyle::title3:
        return 15;
    case TextStyle::title2:
        return 17;
    case TextStyle::largeTitle:
        return 26;
    }
    return 13;
}

QFont textFont(TextStyle style, QFont::Weight weight, TextDesign design)
{
    QFont font = painting::systemFont(textSize(style), weight);
    if (design == TextDesign::serif)
        font.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
    return font;
}

} // namespace mavix
