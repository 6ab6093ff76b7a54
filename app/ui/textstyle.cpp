/*
 * Turns a text style into a pixel size and a font: textFont() looks the size up with textSize()
 * and has painting::systemFont() make the font.
 */
#include "ui/textstyle.h"

#include "ui/painting.h"

namespace mavix {

qreal textSize(TextStyle style)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points at a
    // style without a size.
    switch (style) {
    case TextStyle::caption2:
    case TextStyle::caption:
    case TextStyle::footnote:
        return 10;
    case TextStyle::mini:
        return 10.5;
    case TextStyle::subheadline:
        return 11;
    case TextStyle::detail:
        return 11.5;
    case TextStyle::callout:
        return 12;
    case TextStyle::control:
        return 12.5;
    case TextStyle::body:
    case TextStyle::headline:
        return 13;
    case TextStyle::bodyLarge:
        return 13.5;
    case TextStyle::heading:
        return 14;
    case TextStyle::rowTitle:
        return 14.5;
    case TextStyle::title3:
        return 15;
    case TextStyle::title2:
        return 17;
    case TextStyle::figure:
        return 19;
    case TextStyle::title1:
        return 20;
    case TextStyle::amount:
        return 22;
    case TextStyle::largeTitle:
        return 26;
    case TextStyle::largeFigure:
        return 28;
    }
    return 13;
}

QFont textFont(TextStyle style, QFont::Weight weight, TextDesign design)
{
    QFont font = painting::systemFont(textSize(style), weight);
    // Replaces the families alone, so size and weight stay as systemFont() set them; the generic
    // family and the hint serve where DejaVu Serif is absent.
    if (design == TextDesign::serif) {
        font.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
        font.setStyleHint(QFont::Serif);
    }
    return font;
}

} // namespace mavix
