#pragma once

#include <QString>

namespace mavix {

// The letter tile drawn for an item or site without an icon: a hue picked from ten by a hash
// of the name, and the name's initial.
class Tile
{
public:
    Tile() = delete;

    // One of 152, 200, 222, 262, 292, 338, 12, 28, 44, 176 degrees. The name is hashed as it
    // is (UTF-16 units, hash * 31 + unit, 32-bit wrap-around), so letter case matters.
    static double hue(const QString &name);

    // The first character (a whole grapheme) upper-cased, after one leading "www."; "?" when
    // nothing remains.
    static QString letter(const QString &name);
};

} // namespace mavix
