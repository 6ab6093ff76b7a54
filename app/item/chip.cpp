/*
 * Measures and paints a chip as a capsule with an optional dot before its text. The size hint and
 * the painting add up the same padding, dot and spacing, so a change to one needs the same change
 * in the other.
 */
#include "item/chip.h"

#include "records/tile.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QPainter>

namespace mavix {

QColor Chip::folderColor(const QString &name)
{
    // The hue is divided by 360 because fromHsvF() takes fractions: a hue of 180 becomes 0.5.
    return QColor::fromHsvF(float(Tile::hue(name) / 360.0), 0.6301369863013697f, 0.6716f, 1.0f);
}

Chip::Chip(const QString &text, std::optional<QColor> dot, bool dashed, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_dot(std::move(dot))
    , m_dashed(dashed)
{
    setFont(textFont(TextStyle::caption));
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Chip::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // A text 40 wide gives 40 + 16 = 56, and with a dot 56 + 6 + 5 = 67.
    int width = metrics.horizontalAdvance(m_text) + 2 * paddingX;
    if (m_dot)
        width += dotSize + dotSpacing;
    return QSize(width, metrics.height() + 2 * paddingY);
}

void Chip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const qreal radius = bounds.height() / 2;
    if (m_dashed) {
        QPen pen(Palette::lineStrong.resolved(this), 1, Qt::CustomDashLine, Qt::FlatCap,
                 Qt::MiterJoin);
        pen.setDashPattern({3, 2});
        pen.setMiterLimit(10);
        painter.setPen(pen);
        // The outline is 1 wide and centred on its path, so moving the path in by 0.5 keeps the
        // whole stroke inside the widget. The radius shrinks by the same amount to keep the ends
        // round.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(
            painting::roundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
    } else {
        painting::fillRounded(painter, bounds, radius, Palette::well.resolved(this));
    }
    qreal x = paddingX;
    if (m_dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*m_dot);
        painter.drawEllipse(QRectF(x, (bounds.height() - dotSize) / 2, dotSize, dotSize));
        x += dotSize + dotSpacing;
    }
    painter.setPen((m_dashed ? Palette::inkSecondary : Palette::ink).resolved(this));
    // In a chip 67 wide with a dot, x is 19 and the text gets 67 - 19 - 8 + 1 = 41, one more than
    // its measured 40.
    painter.drawText(QRectF(x, 0, bounds.width() - x - paddingX + 1, bounds.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

} // namespace mavix
