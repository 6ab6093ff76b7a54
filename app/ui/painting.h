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

// The body text size of the design, in pixels: the kit's sizes are written for it.
inline constexpr qreal designBodySize = 13;

// The user's font size as a factor on the kit's sizes: the application font's size in pixels
// over designBodySize, never below 1 (the design's sizes are the smallest it draws; Qt's own
// fallback of 9 pt, where no desktop sets a font, keeps today's look) and at most 2.
qreal textScale();
// A font's size in pixels, whether it was set in pixels or in points.
qreal pixelSizeOf(const QFont &font);
// A length that holds text (a row's height, a padding around text) at the user's font size.
qreal scaledForText(qreal length);
int scaledForText(int length);

// The system font at a pixel size and weight (sizes in the kit are device-independent pixels),
// scaled by textScale(), so every text of the kit follows the user's font size.
QFont systemFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);

// The width a line of text takes as drawn in a font, letter spacing included, in whole pixels
// and never short of it: QFontMetrics rounds to the nearest pixel, and a text given that width
// may be elided or wrapped.
int textWidth(const QFont &font, const QString &text);

} // namespace mavix::painting
