/*
 * Turns light and dark colour pairs into the QColor to draw, blends and brightens them, and looks
 * up colours for words, levels and kinds. Lookups and blends return a PaletteColor that still
 * carries both appearances; one is picked only in resolved, either from a flag or from a palette
 * through Appearance::isDark. The flag form is the one the other two end in, and qtPalette uses it
 * directly to build a palette for a fixed appearance.
 */
#include "ui/palette.h"

#include "appearance/appearance.h"
#include "insights/insightsmath.h"

#include <QWidget>

#include <algorithm>
#include <array>

namespace mavix {

namespace {

// Blends each channel separately and rounds: 0x00 to 0xFF at 0.5 gives 128. It does not bound t;
// mix returns early for values outside 0 to 1. The opaque alpha that qRgb adds is masked off by
// the PaletteColor constructor.
QRgb mixRgb(QRgb from, QRgb to, qreal t)
{
    const auto channel = [t](int a, int b) {
        return qRound(a + (b - a) * t);
    };
    return qRgb(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)),
                channel(qBlue(from), qBlue(to)));
}

// The amount is a share of the full 255, not of the channel: 0.1 adds 25.5, so 100 becomes 126 and
// 240 is held at 255.
QRgb brightenRgb(QRgb rgb, qreal amount)
{
    const auto channel = [amount](int c) {
        return std::clamp(qRound(c + amount * 255), 0, 255);
    };
    return qRgb(channel(qRed(rgb)), channel(qGreen(rgb)), channel(qBlue(rgb)));
}

struct IntentEntry
{
    const char16_t *word;
    QRgb light;
    QRgb dark;
};

// Values are light first, then dark, the reverse of hexColor's argument order.
constexpr std::array intents {
    IntentEntry {u"buy", 0xB26A12, 0xE2A253},   IntentEntry {u"read", 0x2F5FD0, 0x86A8FF},
    IntentEntry {u"watch", 0xC2415D, 0xFF8FA6}, IntentEntry {u"try", 0x0E8A8A, 0x4FD1C5},
    IntentEntry {u"learn", 0x7A4BD1, 0xB896FF}, IntentEntry {u"ref", 0x6B716E, 0x9AA29D},
};

// Indexed by a kind's chart slot.
constexpr std::array<quint32, 8> kindLight {0x2A78D6, 0xEB6834, 0x1BAF7A, 0xEDA100,
                                            0xE87BA4, 0x008300, 0x6250D6, 0xE34948};
// Must keep the length and slot order of kindLight: kindColor checks the slot against that array
// only, then indexes both.
constexpr std::array<quint32, 8> kindDark {0x3987E5, 0xD95926, 0x199E70, 0xC98500,
                                           0xD55181, 0x0CA30C, 0x9085E9, 0xE66767};

// Level 1 is at index 0. Higher levels get darker in the light appearance and lighter in the dark
// one.
constexpr std::array<quint32, 5> heatLight {0xCFE0F7, 0x9CC0EE, 0x5D98E0, 0x2A78D6, 0x164F97};
constexpr std::array<quint32, 5> heatDark {0x16304F, 0x1D4A80, 0x2A6BBD, 0x3D8AE6, 0x8DBCF5};

} // namespace

QColor PaletteColor::resolved(bool darkAppearance) const
{
    QColor color = QColor::fromRgb(darkAppearance ? dark : light);
    // The opacity is not limited when a colour is built or multiplied by withOpacity, so it is
    // brought into range here.
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

QColor PaletteColor::resolved(const QPalette &palette) const
{
    return resolved(Appearance::isDark(palette));
}

QColor PaletteColor::resolved(const QWidget *widget) const
{
    // Without a widget, a default-constructed palette decides the appearance.
    return resolved(widget ? widget->palette() : QPalette());
}

PaletteColor PaletteColor::brightened(qreal amount) const
{
    return {brightenRgb(light, amount), brightenRgb(dark, amount), opacity};
}

PaletteColor PaletteColor::mix(const PaletteColor &from, const PaletteColor &to, qreal t)
{
    if (t <= 0)
        return from;
    if (t >= 1)
        return to;
    // A clear end borrows the other end's channels and keeps opacity 0. Halfway from clear to
    // danger is therefore danger's own colour at opacity 0.5, not a blend with black.
    const PaletteColor start = from.isClear() ? PaletteColor(to.light, to.dark, 0) : from;
    const PaletteColor end = to.isClear() ? PaletteColor(from.light, from.dark, 0) : to;
    return {mixRgb(start.light, end.light, t), mixRgb(start.dark, end.dark, t),
            start.opacity + (end.opacity - start.opacity) * t};
}

PaletteColor hexColor(quint32 dark, quint32 light)
{
    // Swaps the order, since the constructor takes the light value first.
    return {QRgb(light), QRgb(dark)};
}

PaletteColor intentColor(const std::optional<QString> &word)
{
    if (word) {
        for (const IntentEntry &entry : intents) {
            if (*word == QStringView(entry.word))
                return {entry.light, entry.dark};
        }
    }
    return Palette::inkFaint;
}

PaletteColor heatColor(int level)
{
    // Also guards the array access below, where level 5 reads index 4.
    if (level < 1 || level > int(heatLight.size()))
        return Palette::ink.withOpacity(0.06);
    return hexColor(heatDark[level - 1], heatLight[level - 1]);
}

PaletteColor kindColor(const QString &kind)
{
    const qsizetype slot = InsightsMath::kindSlots().indexOf(kind);
    // Catches both an unlisted kind, for which indexOf gives -1, and a slot past the eight
    // colours.
    if (slot < 0 || slot >= qsizetype(kindLight.size()))
        return hexColor(0x6E6E76, 0xA3A3AA);
    return hexColor(kindDark[slot], kindLight[slot]);
}

QPalette qtPalette(bool dark)
{
    QPalette palette;
    // Writes a role for all colour groups at once, disabled included.
    const auto set = [&](QPalette::ColorRole role, const PaletteColor &color) {
        palette.setColor(QPalette::All, role, color.resolved(dark));
    };
    set(QPalette::Window, Palette::canvas);
    set(QPalette::WindowText, Palette::ink);
    set(QPalette::Base, Palette::surface);
    set(QPalette::AlternateBase, Palette::panel);
    set(QPalette::Text, Palette::ink);
    set(QPalette::PlaceholderText, Palette::inkFaint);
    set(QPalette::Button, Palette::surface);
    set(QPalette::ButtonText, Palette::ink);
    set(QPalette::ToolTipBase, Palette::surface);
    set(QPalette::ToolTipText, Palette::ink);
    set(QPalette::Light, Palette::surface);
    set(QPalette::Midlight, Palette::line);
    set(QPalette::Mid, Palette::lineStrong);
    set(QPalette::Dark, Palette::inkFaint);
    set(QPalette::Shadow, Palette::inkSecondary);
    set(QPalette::Highlight, Palette::sidebarSelected);
    set(QPalette::HighlightedText, Palette::ink);
    set(QPalette::BrightText, Palette::inkInverse);
    set(QPalette::Link, Palette::ink);
    // These must follow the calls above, which would otherwise overwrite the disabled group with
    // full ink.
    palette.setColor(QPalette::Disabled, QPalette::Text, Palette::inkFaint.resolved(dark));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Palette::inkFaint.resolved(dark));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, Palette::inkFaint.resolved(dark));
    return palette;
}

} // namespace mavix
