/*
 * Derives a tile's colour and initial from the name alone, so the same name gives the same tile
 * each time.
 */
#include "tile.h"

#include <QTextBoundaryFinder>

#include <array>

namespace mavix {

double Tile::hue(const QString &name)
{
    static constexpr std::array<double, 10> hues = {152, 200, 222, 262, 292, 338, 12, 28, 44, 176};
    quint32 hash = 0;
    // For "ab" this gives 97 * 31 + 98 = 3105, and 3105 % 10 = 5 picks 338.
    for (const QChar unit : name)
        hash = hash * 31u + unit.unicode();
    return hues[hash % hues.size()];
}

QString Tile::letter(const QString &name)
{
    const QString rest = name.startsWith(QLatin1String("www.")) ? name.mid(4) : name;
    if (rest.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, rest);
    const qsizetype end = graphemes.toNextBoundary();
    // Upper-casing can lengthen the text: "ß" becomes "SS".
    return rest.left(end > 0 ? end : 1).toUpper();
}

} // namespace mavix
