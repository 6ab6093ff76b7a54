/*
 * Picks the text that leads an item's summary, cutting the summary at its full stops and passing
 * over blank pieces.
 */
#include "item/leadtext.h"

#include <QRegularExpression>

namespace mavix {

namespace {

// A piece that holds nothing but stops and whitespace is empty.
bool isBlankPiece(const QString &piece)
{
    static const QRegularExpression blank(QStringLiteral("^[\\s.]*$"));
    return blank.match(piece).hasMatch();
}

} // namespace

std::optional<QString> firstSentence(const QString &text)
{
    static const QRegularExpression sentenceEnd(QStringLiteral("\\.(?=\\s|$)"));
    qsizetype from = 0;
    for (const QRegularExpressionMatch &end : sentenceEnd.globalMatch(text)) {
        // In "... Hi. Bye" the third stop ends the blank piece "..", which is skipped; the next
        // ends "Hi", giving "Hi.".
        const QString piece = text.mid(from, end.capturedStart() - from).trimmed();
        from = end.capturedEnd();
        if (!isBlankPiece(piece))
            return piece + u'.';
    }
    const QString rest = text.mid(from).trimmed();
    if (isBlankPiece(rest))
        return std::nullopt;
    // Text with no sentence end gets its stop here: "Version 3.5" becomes "Version 3.5.".
    return rest + u'.';
}

std::optional<QString> leadText(const ItemDetail &detail)
{
    if (detail.gist)
        return detail.gist;
    if (!detail.summary)
        return std::nullopt;
    return firstSentence(*detail.summary);
}

} // namespace mavix
