/*
 * Works out the sidebar's dot and tree line colours from a hue. Tree dots are computed in HSL and
 * handed to Qt as HSV. Tree lines start from one base colour per hue and are mixed toward the
 * panel colour, once for light and once for dark. The mixing goes from sRGB bytes to linear light,
 * to OKLab and back.
 */
#include "library/sidebarcolors.h"

#include <algorithm>
#include <cmath>

namespace mavix::SidebarColors {

namespace {

double toLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double toGamma(double c)
{
    // Mixed or rounded values can fall slightly outside 0 to 1, and the clamp keeps each channel
    // within a byte for qRgb. Negative input takes the linear branch, so pow never sees it.
    c = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return std::clamp(c, 0.0, 1.0);
}

struct Lab
{
    double l, a, b;
};

Lab toOklab(QRgb rgb)
{
    const double r = toLinear(qRed(rgb) / 255.0);
    const double g = toLinear(qGreen(rgb) / 255.0);
    const double b = toLinear(qBlue(rgb) / 255.0);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

QRgb fromOklab(const Lab &lab)
{
    const double l = std::pow(lab.l + 0.3963377774 * lab.a + 0.2158037573 * lab.b, 3);
    const double m = std::pow(lab.l - 0.1055613458 * lab.a - 0.0638541728 * lab.b, 3);
    const double s = std::pow(lab.l - 0.0894841775 * lab.a - 1.2914855480 * lab.b, 3);
    const double r = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    const double g = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    const double b = -0.0041960863 * l - 0.7034186147 * m + 1.7076956983 * s;
    return qRgb(qRound(toGamma(r) * 255), qRound(toGamma(g) * 255), qRound(toGamma(b) * 255));
}

// `t` of the way from one colour to another in OKLab, where equal steps look equal.
QRgb mixPerceptual(QRgb from, QRgb to, double t)
{
    const Lab a = toOklab(from);
    const Lab b = toOklab(to);
    return fromOklab({a.l + (b.l - a.l) * t, a.a + (b.a - a.a) * t, a.b + (b.b - a.b) * t});
}

} // namespace

PaletteColor dot(const SidebarDot &dot)
{
    if (dot.kind == SidebarDot::Kind::intent)
        return intentColor(dot.intent);
    const QColor tree = treeDot(dot.hue, dot.depth);
    return PaletteColor(tree.rgb(), tree.rgb());
}

QColor treeDot(double hue, int depth)
{
    // Lightness and saturation in the HSL model, turned into HSV's saturation and value.
    double saturation = 0.46 - 0.08 * depth;
    // Depths 0, 1 and 2 give 0.46, 0.38 and 0.30; from depth 3 the floor of 0.26 holds, as does
    // the lightness cap of 0.76.
    if (saturation <= 0.26)
        saturation = 0.26;
    const double lightness = 0.46 + 0.13 * depth;
    const double l = lightness > 0.76 ? 0.76 : lightness;
    const double m = lightness > 0.76 ? 0.24 : std::min(1 - lightness, lightness);
    const double value = l + saturation * m;
    // At depth 0 the lightness is 0.46, so the value is 0.46 + 0.46 * 0.46 = 0.6716 and the HSV
    // saturation 2 * (1 - 0.46 / 0.6716), about 0.63. The zero check avoids a division by zero.
    const double hsvSaturation = value == 0 ? 0 : 2 * (1 - l / value);
    return QColor::fromHsvF(float(hue / 360), float(hsvSaturation), float(value));
}

PaletteColor treeLine(double hue)
{
    const QRgb base = QColor::fromHsvF(float(hue / 360), 0.4560570071258907f, 0.6736f).rgb();
    constexpr double towardBackground = 0.62;
    return {mixPerceptual(base, Palette::panel.light, towardBackground),
            mixPerceptual(base, Palette::panel.dark, towardBackground)};
}

} // namespace mavix::SidebarColors
