#pragma once

#include "ui/palette.h"

#include <QFont>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace mavix::painting {

// The rounded rectangle every shape of the kit is drawn with.
QPainterPath roundedRect(const QRectF &rect, qreal radius);

// Fills `rect` as a rounded rectangle; a clear colour draws nothing.
void fillRounded(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color);
// Strokes the rounded outline of `rect` inside its edge (inset by half the line width).
void strokeInside(QPainter &painter, const QRectF &rect, qreal radius, qreal width,
                  const QColor &color);
// Strokes the outline of the circle inscribed in `rect` inside its edge.
void strokeCircleInside(QPainter &painter, const QRectF &rect, qreal width, const QColor &color);

// The system font at a pixel size and weight (sizes in the kit are device-independent pixels).
QFont systemFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace mavix::painting
