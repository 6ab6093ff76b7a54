#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace mavix {

// The widths and right-cut forms of single-line texts, remembered for the calling thread: rows
// of long lists measure and cut the same texts on every paint, and shaping them was most of
// what a row cost. Answers are those of QFontMetricsF for the font; the key holds the font
// (which carries the user's text size), the text and the width, so nothing stale is ever
// answered. Lines of text are kept shaped as well (a QTextLayout, a few kilobytes each) and
// drawn as QPainter::drawText draws them. Each table keeps at most its capacity (widths and
// cut texts: `capacity`; shaped lines: `shapeCapacity`, a few screens of rows); one more
// starts it afresh.
class TextFits
{
public:
    static constexpr qsizetype capacity = 4096;
    static constexpr qsizetype shapeCapacity = 1024;

    TextFits() = delete;

    // QFontMetricsF(font).horizontalAdvance(text).
    static qreal advance(const QFont &font, const QString &text);
    // QFontMetricsF(font).elidedText(text, Qt::ElideRight, width).
    static QString elidedRight(const QFont &font, const QString &text, qreal width);
    // Draws as painter.drawText(rect, flags, text) with flags of Qt::TextSingleLine, a vertical
    // alignment and left, right or no horizontal alignment. Right-to-left painters and text, text
    // with line breaks, tabs or '&', a decorated font and other flags go to drawText itself.
    static void drawLine(QPainter &painter, const QRectF &rect, int flags, const QString &text);
};

} // namespace mavix
