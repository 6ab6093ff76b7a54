/*
 * Draws rounded and circular shapes and derives text sizes from the user's font. The shape
 * functions build on roundedRect and keep strokes within the given rectangle. Text sizes start at
 * the application font, which pixelSizeOf turns into pixels and textScale into a bounded factor;
 * systemFont and scaledForText multiply by that factor, so text and the lengths around it grow
 * together.
 */
#include "ui/painting.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace mavix::painting {

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    // Caps the radius at half the shorter side: radius 8 in a box 10 high becomes 5.
    const qreal r = std::min({radius, rect.width() / 2, rect.height() / 2});
    path.addRoundedRect(rect, r, r);
    return path;
}

void fillRounded(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color)
{
    if (color.alpha() == 0)
        return;
    painter.fillPath(roundedRect(rect, radius), color);
}

void strokeInside(QPainter &painter, const QRectF &rect, qreal radius, qreal width,
                  const QColor &color)
{
    if (color.alpha() == 0 || width <= 0)
        return;
    // A pen is centred on its path, so both rectangle and radius shrink by half the width. With
    // radius 8 and width 1 the path has radius 7.5 and the outer edge keeps 8.
    const qreal half = width / 2;
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedRect(rect.adjusted(half, half, -half, -half), radius - half));
    painter.restore();
}

void strokeCircleInside(QPainter &painter, const QRectF &rect, qreal width, const QColor &color)
{
    if (color.alpha() == 0 || width <= 0)
        return;
    const qreal half = width / 2;
    painter.save();
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(rect.adjusted(half, half, -half, -half));
    painter.restore();
}

namespace {

constexpr qreal largestTextScale = 2;

qreal logicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

qreal pixelSizeOf(const QFont &font)
{
    // Qt reports -1 for a font set in points; that size is converted at 72 points per inch, so 9
    // pt at 96 DPI is 12 pixels.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * logicalDpi() / 72.0;
}

qreal textScale()
{
    const qreal applicationSize = pixelSizeOf(QApplication::font());
    // Written as a negation so that a NaN size also falls back to 1.
    if (!(applicationSize > 0))
        return 1;
    // A 12 pixel font stays at 1, 19.5 pixels gives 1.5, and 30 pixels stops at 2.
    return std::clamp(applicationSize / designBodySize, qreal(1), largestTextScale);
}

qreal scaledForText(qreal length)
{
    return length * textScale();
}

int scaledForText(int length)
{
    return qRound(length * textScale());
}

QFont systemFont(qreal designSize, QFont::Weight weight)
{
    const qreal pixelSize = designSize * textScale();
    QFont font = QApplication::font();
    // For example, 11 at scale 1.5 is 16.5 pixels, set as 12.375 pt at 96 DPI.
    if (pixelSize == qRound(pixelSize)) {
        font.setPixelSize(qRound(pixelSize));
    } else {
        // Pixel sizes are whole numbers in Qt; a fractional one goes through points.
        font.setPointSizeF(pixelSize * 72.0 / logicalDpi());
    }
    font.setWeight(weight);
    return font;
}

int textWidth(const QFont &font, const QString &text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

} // namespace mavix::painting
