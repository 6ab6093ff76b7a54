#pragma once

#include <QFont>
#include <QString>

namespace mavix {

// The widths and right-cut forms of single-line texts, remembered for the calling thread: rows
// of long lists measure and cut the same texts on every paint, and shaping them was most of
// what a row cost. Answers are those of QFontMetricsF for the font; the key holds the font
// (which carries the user's text size), the text and the width, so nothing stale is ever
// answered. Each table keeps at most `capacity` answers; one more starts it afresh.
class TextFits
{
public:
    static constexpr qsizetype capacity = 4096;

    TextFits() = delete;

    // QFontMetricsF(font).horizontalAdvance(text).
    static qreal advance(const QFont &font, const QString &text);
    // QFontMetricsF(font).elidedText(text, Qt::ElideRight, width).
    static QString elidedRight(const QFont &font, const QString &text, qreal width);
};

} // namespace mavix
