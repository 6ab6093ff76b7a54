/*
 * Compares text after bringing both sides to NFC, so a precomposed "é" equals "e" plus a combining
 * accent. Identical strings are recognised first, which spares the normalisation.
 */
#include "unicodetext.h"

#include <algorithm>

namespace mavix::UnicodeText {

QString canonical(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

bool canonicallyEqual(const QString &a, const QString &b)
{
    return a == b || canonical(a) == canonical(b);
}

namespace {

// Moves surrogates above U+E000..U+FFFF so that comparing UTF-16 units gives code-point order.
char16_t codePointOrderKey(char16_t unit)
{
    // Swaps the two upper ranges: E000..FFFF moves down to D800..F7FF, and surrogates D800..DFFF
    // move up to F800..FFFF. So U+FFFF (key F7FF) sorts before U+10000, whose first unit D800 has
    // key F800.
    if (unit >= 0xD800) {
        if (unit >= 0xE000)
            return unit - 0x800;
        return unit + 0x2000;
    }
    return unit;
}

} // namespace

int compareCanonically(const QString &a, const QString &b)
{
    if (a == b)
        return 0;
    const QString left = canonical(a);
    const QString right = canonical(b);
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = codePointOrderKey(left.at(i).unicode());
        const char16_t y = codePointOrderKey(right.at(i).unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With no difference in the common part, the shorter text is a prefix of the other and sorts
    // first.
    if (left.size() == right.size())
        return 0;
    return left.size() < right.size() ? -1 : 1;
}

} // namespace mavix::UnicodeText
