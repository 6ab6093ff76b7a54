/*
 * Steps from one grapheme boundary to the next, either to count clusters or to find where to cut.
 */
#include "graphemes.h"

#include <QTextBoundaryFinder>

namespace mavix {

qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString leftGraphemes(const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        // An offset in UTF-16 units, as left() takes it: for "e", U+0301, "x" and a count of 1 it
        // is 2.
        end = next;
    }
    return text.left(end);
}

} // namespace mavix
