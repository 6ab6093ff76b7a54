#pragma once

#include <QString>

namespace mavix {

// Text comparison as the insights define it: canonically equivalent forms are equal (both sides
// are compared in NFC), and order is by Unicode code point (QString's own operator< compares
// UTF-16 units, which puts U+E000..U+FFFF after the supplementary planes).
namespace UnicodeText {

QString canonical(const QString &text);
bool canonicallyEqual(const QString &a, const QString &b);
// Negative, zero or positive as a sorts before, with or after b.
int compareCanonically(const QString &a, const QString &b);
inline bool canonicallyLess(const QString &a, const QString &b)
{
    return compareCanonically(a, b) < 0;
}

// Counting and cutting by user-perceived characters is in graphemes.h.

} // namespace UnicodeText

} // namespace mavix
