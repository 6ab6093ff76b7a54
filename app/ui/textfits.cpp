/*
 * Remembers the costly results of text work (shaped lines, widths and elided strings) so that
 * repeated painting of the same text does not measure it again. Each of the three functions keeps
 * a table of its own per thread and goes through remembered(), which computes an answer only when
 * its key is new. drawLine() uses this only for plain single lines that drawsLine() accepts and
 * leaves the rest to QPainter.
 */
#include "ui/textfits.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <memory>

namespace mavix {

namespace {

struct TextFitKey
{
    QFont font;
    QString text;
    qreal width = 0;
    // Shaped lines: the resolution of the device, which sizes fonts given in points (a font's
    // equality leaves it out), and the painter's layout direction.
    int dpi = 0;
    int direction = 0;

    // Compares the same five fields that qHash() mixes. A new field that affects a result has to
    // be in the key, or one text would be given another's answer.
    friend bool operator==(const TextFitKey &, const TextFitKey &) = default;
};

size_t qHash(const TextFitKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.text, key.width, key.dpi, key.direction);
}

template<typename T, typename Make>
T remembered(QHash<TextFitKey, T> &table, qsizetype capacity, TextFitKey key, Make make)
{
    const auto known = table.constFind(key);
    if (known != table.cend())
        return *known;
    // A full table is emptied as a whole, which bounds memory without tracking use. With a
    // capacity of 3, the fourth new key drops three entries and is then stored alone.
    if (table.size() >= capacity)
        table.clear();
    const T answer = make();
    table.insert(std::move(key), answer);
    return answer;
}

// A text laid out as QPainter::drawText lays out a line: its layout, and the height and width
// of its lines.
struct ShapedText
{
    // QTextLayout cannot be copied, so copies of this struct share one layout. A copy keeps it
    // alive even after the table is cleared.
    std::shared_ptr<QTextLayout> layout;
    qreal height = 0;
    qreal width = 0;
};

ShapedText shape(const QFont &font, const QString &text, Qt::LayoutDirection direction)
{
    ShapedText shaped {std::make_shared<QTextLayout>(text, font), 0, 0};
    QTextLayout &layout = *shaped.layout;
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(0x01000000);
        height = qCeil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent()
            + (line.leadingIncluded() ? std::max<qreal>(0, line.leading()) : 0);
        shaped.width = std::max(shaped.width, line.naturalTextWidth());
    }
    layout.endLayout();
    shaped.height = height;
    return shaped;
}

// What drawLine draws itself; anything else goes to QPainter::drawText. A painter's direction is
// left to right for widgets and automatic (the text's own) for images: right-to-left text, which
// swaps the alignment and measures trailing spaces, is drawText's.
bool drawsLine(const QPainter &painter, int flags, const QString &text)
{
    constexpr int handled = Qt::AlignLeft | Qt::AlignRight | Qt::AlignVertical_Mask
        | Qt::AlignAbsolute | Qt::TextSingleLine;
    if ((flags & ~handled) != 0 || !(flags & Qt::TextSingleLine)
        || painter.layoutDirection() == Qt::RightToLeft || text.isEmpty() || text.isRightToLeft())
        return false;
    const QFont &font = painter.font();
    if (font.underline() || font.overline() || font.strikeOut())
        return false;
    // A single one of these characters sends the whole text to drawText().
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')
            || c == QLatin1Char('&') || c == QChar(0x9c) || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator;
    });
}

} // namespace

void TextFits::drawLine(QPainter &painter, const QRectF &rect, int flags, const QString &text)
{
    if (!drawsLine(painter, flags, text)) {
        painter.drawText(rect, flags, text);
        return;
    }
    // One table per thread, so no lock is needed.
    thread_local QHash<TextFitKey, ShapedText> shapes;
    const ShapedText shaped = remembered(
        shapes, TextFits::shapeCapacity,
        TextFitKey {painter.font(), text, 0, painter.device() ? painter.device()->logicalDpiY() : 0,
                    int(painter.layoutDirection())},
        [&] { return shape(painter.font(), text, painter.layoutDirection()); });
    // Text 14 high in a rectangle of 20 starts at 6 for bottom and 3 for centre alignment; in a
    // rectangle of 10, centring gives −2, and the clip below cuts the overhang.
    qreal top = 0;
    if (flags & Qt::AlignBottom)
        top = rect.height() - shaped.height;
    else if (flags & Qt::AlignVCenter)
        top = (rect.height() - shaped.height) / 2;
    const qreal boundsLeft = flags & Qt::AlignRight ? rect.width() - shaped.width : 0;
    const QRectF bounds(rect.x() + boundsLeft, rect.y() + top, shaped.width, shaped.height);
    const bool clipped = !rect.contains(bounds);
    if (clipped) {
        painter.save();
        // Intersecting keeps a clip the caller has already set.
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    for (int i = 0; i < shaped.layout->lineCount(); ++i) {
        const QTextLine line = shaped.layout->lineAt(i);
        const qreal left = flags & Qt::AlignRight ? rect.width() - line.horizontalAdvance() : 0;
        line.draw(&painter, QPointF(rect.x() + left, rect.y() + top));
    }
    if (clipped)
        painter.restore();
}

qreal TextFits::advance(const QFont &font, const QString &text)
{
    thread_local QHash<TextFitKey, qreal> advances;
    return remembered(advances, TextFits::capacity, TextFitKey {font, text, 0},
                      [&] { return QFontMetricsF(font).horizontalAdvance(text); });
}

QString TextFits::elidedRight(const QFont &font, const QString &text, qreal width)
{
    thread_local QHash<TextFitKey, QString> elisions;
    // The width is part of the key, so each new width during a resize adds an entry.
    return remembered(elisions, TextFits::capacity, TextFitKey {font, text, width},
                      [&] { return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width); });
}

} // namespace mavix
