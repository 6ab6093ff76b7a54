#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include <optional>

class QWidget;

namespace mavix {

// One colour of the interface: an sRGB value for the light and one for the dark appearance,
// and an opacity applied to both. Which value is drawn is decided where it is drawn, from the
// palette of the widget being painted (Appearance::isDark), so views hold one value and never
// test the appearance themselves.
struct PaletteColor
{
    QRgb light = 0;
    QRgb dark = 0;
    qreal opacity = 1.0;

    constexpr PaletteColor() = default;
    constexpr PaletteColor(QRgb light, QRgb dark, qreal opacity = 1.0)
        : light(light & 0xFFFFFF)
        , dark(dark & 0xFFFFFF)
        , opacity(opacity)
    {
    }

    QColor resolved(bool dark) const;
    QColor resolved(const QPalette &palette) const;
    QColor resolved(const QWidget *widget) const;

    constexpr PaletteColor withOpacity(qreal factor) const
    {
        return {light, dark, opacity * factor};
    }
    bool isClear() const { return opacity <= 0; }

    // Each component raised by `amount` (0…1) and held at 1, in both appearances.
    PaletteColor brightened(qreal amount) const;
    // The colour `t` of the way from `from` to `to`, in both appearances. A clear end takes the
    // other end's colour, so fading in or out does not pass through black.
    static PaletteColor mix(const PaletteColor &from, const PaletteColor &to, qreal t);

    friend constexpr bool operator==(const PaletteColor &, const PaletteColor &) = default;
};

// The interface's named colours.
namespace Palette {
// The platform's clear.
inline constexpr PaletteColor clear {0x000000, 0x000000, 0.0};

inline constexpr PaletteColor ink {0x111113, 0xEDEDEF};
inline constexpr PaletteColor inkSecondary {0x5C5C63, 0xA1A1A8};
inline constexpr PaletteColor inkFaint {0x8E8E95, 0x6E6E76};
inline constexpr PaletteColor inkInverse {0xFFFFFF, 0x111113};
inline constexpr PaletteColor tint {0x111113, 0xEDEDEF};
inline constexpr PaletteColor danger {0xB5651D, 0xE3A062};
inline constexpr PaletteColor positive {0x1F7A5C, 0x5FC39C};
inline constexpr PaletteColor canvas {0xFAFAFA, 0x0E0E10};
inline constexpr PaletteColor panel {0xF4F4F5, 0x141416};
inline constexpr PaletteColor surface {0xFFFFFF, 0x1A1A1D};
inline constexpr PaletteColor well {0xECECEE, 0x232327};
inline constexpr PaletteColor line {0xE6E6E8, 0x26262A};
inline constexpr PaletteColor lineStrong {0xD4D4D8, 0x333338};
inline constexpr PaletteColor hover {0xF0F0F1, 0x1D1D20};
inline constexpr PaletteColor pressed {0xEBEBED, 0x26262B};
inline constexpr PaletteColor sidebarHover {0xF0F0F1, 0x1D1D20};
inline constexpr PaletteColor sidebarSelected {0xDADADD, 0x323238};
inline constexpr PaletteColor sidebarSelectedSoft {0xE6E6E8, 0x27272B};
inline constexpr PaletteColor rowHover {0xF0F0F1, 0x1A1A1D};
inline constexpr PaletteColor rowSelected {0xDADADD, 0x303036};
inline constexpr PaletteColor rowSelectedSoft {0xE6E6E8, 0x25252A};
} // namespace Palette

// A colour from two 0xRRGGBB values, the dark one first.
PaletteColor hexColor(quint32 dark, quint32 light);

// The colour of an intent word ("buy", "read", "watch", "try", "learn", "ref"), compared
// exactly; any other word, or none, is Palette::inkFaint.
PaletteColor intentColor(const std::optional<QString> &word);
// The colour of a heat-map level 1…5; any other level is Palette::ink at opacity 0.06.
PaletteColor heatColor(int level);
// The colour of a kind by its chart slot; a kind without a slot is grey.
PaletteColor kindColor(const QString &kind);

// A Qt palette made of the named colours, for windows that are to be drawn in one appearance
// (and so that Qt's own widgets inside them match): window = canvas, base = surface,
// text = ink, placeholder = inkFaint.
QPalette qtPalette(bool dark);

} // namespace mavix
