#include "insightsui/blockpainting.h"

#include "ui/painting.h"

#include <QLocale>

#include <QPainter>
#include <QTextLayout>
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

int textWidth(const QFontMetrics &metrics, const QString &text)
{
    // The advance is the exact width rounded to whole points; it may be half a point short.
    return text.isEmpty() ? 0 : metrics.horizontalAdvance(text) + 1;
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

QStringList wrappedLines(const QString &text, const QFont &font, int width, int maxLines)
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
