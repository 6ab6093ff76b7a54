#include "insightsui/blockpainting.h"

#include "ui/painting.h"
#include "ui/textfits.h"

#include <QLocale>

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace mavix::blockpainting {

QString formattedCount(qint64 n)
{
    return QLocale().toString(n);
}

QString fitted(const QFontMetrics &metrics, const QString &text, int width)
{
    if (textWidth(metrics, text) <= width)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, width);
}

QString fitted(const QFont &font, const QString &text, int width)
{
    if (textWidth(font, text) <= width)
        return text;
    return TextFits::elidedRight(font, text, width);
}

int textWidth(const QFontMetrics &metrics, const QString &text)
{
    // The advance is the exact width rounded to whole points; it may be half a point short.
    return text.isEmpty() ? 0 : metrics.horizontalAdvance(text) + 1;
}

int textWidth(const QFont &font, const QString &text)
{
    // QFontMetrics rounds the same advance to the nearest point.
    return text.isEmpty() ? 0 : qRound(TextFits::advance(font, text)) + 1;
}

void capsule(QPainter &painter, const QRectF &rect, const QColor &fill, const QColor &outline)
{
    const qreal radius = std::min(rect.width(), rect.height()) / 2;
    painting::fillRounded(painter, rect, radius, fill);
    if (outline.alpha() > 0)
        painting::strokeInside(painter, rect, radius, 1, outline);
}

QColor blend(const PaletteColor &from, const PaletteColor &to, qreal amount, const QWidget *widget)
{
    return PaletteColor::mix(from, to, amount).resolved(widget);
}

namespace {

// Whether a text's only say in where a QTextLayout breaks it is its width: no line or paragraph
// breaks, no tabs or other controls, no soft hyphens (which add a hyphen's width where they
// break).
bool breaksByWidthOnly(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator || c == QChar::SoftHyphen;
    });
}

// How far the ink of the font's glyphs reaches past their advance at most. Kept per font (a
// handful of fonts, dropped at once past a few dozen): finding a new QFont's engine again
// costs more than the measure it is asked for.
qreal overhang(const QFont &font)
{
    constexpr qsizetype fontsKept = 32;
    thread_local QHash<QFont, qreal> overhangs;
    if (const auto known = overhangs.constFind(font); known != overhangs.cend())
        return *known;
    if (overhangs.size() >= fontsKept)
        overhangs.clear();
    return *overhangs.insert(font, std::max<qreal>(0, -QFontMetricsF(font).minRightBearing()));
}

// Whether the whole text stands on the first line of a layout of the width. A layout breaks a
// line where its text, and the ink of its last glyph past its advance, passes the width; the
// font's largest such overhang, and a point for rounding, keep this on the safe side.
bool fitsFirstLine(const QString &text, const QFont &font, int width)
{
    return breaksByWidthOnly(text) && TextFits::advance(font, text) + overhang(font) + 1 <= width;
}

// Whether a layout of the width surely puts part of the text on a second line: the text without
// its trailing spaces (which a line never counts) passes the width by more than a point, and it
// has more than one grapheme (a line takes at least one, however wide).
bool overflowsFirstLine(const QString &text, const QFont &font, int width)
{
    if (!breaksByWidthOnly(text))
        return false;
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    const QString shown = text.left(end);
    if (TextFits::advance(font, shown) <= width + 1)
        return false;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, shown);
    return graphemes.toNextBoundary() < shown.size();
}

} // namespace

int lineCount(const QString &text, const QFont &font, int width, int maxLines)
{
    if (text.isEmpty() || maxLines < 1 || width <= 0)
        return 0;
    if (maxLines == 2 && fitsFirstLine(text, font, width))
        return 1;
    if (maxLines == 2 && overflowsFirstLine(text, font, width))
        return 2;
    return int(wrappedLines(text, font, width, maxLines).size());
}

QStringList wrappedLines(const QString &text, const QFont &font, int width, int maxLines)
{
    if (text.isEmpty() || maxLines < 1 || width <= 0)
        return {};
    // Most titles fit their first line: one measure per font and text answers for every width.
    // (With one line allowed, the line is the elided text, whitespace runs folded.)
    if (maxLines > 1 && fitsFirstLine(text, font, width))
        return {text.trimmed()};
    return laidOutLines(text, font, width, maxLines);
}

QStringList laidOutLines(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || maxLines < 1 || width <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line allowed takes the rest of the text, elided.
            const QString rest = text.mid(line.textStart()).simplified();
            lines.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace mavix::blockpainting
