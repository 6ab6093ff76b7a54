#include "ui/painting.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

namespace mavix::painting {

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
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

QFont systemFont(qreal pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    if (pixelSize == qRound(pixelSize)) {
        font.setPixelSize(qRound(pixelSize));
    } else {
        // Pixel sizes are whole numbers in Qt; a fractional one goes through points.
        const QScreen *screen = QGuiApplication::primaryScreen();
        const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        font.setPointSizeF(pixelSize * 72.0 / dpi);
    }
    font.setWeight(weight);
    return font;
}

} // namespace mavix::painting
