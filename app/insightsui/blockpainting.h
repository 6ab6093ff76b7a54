#pragma once

#include "ui/palette.h"

#include <QFontMetrics>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace mavix::blockpainting {

// A count in the locale's integer format, with grouping ("1,234").
QString formattedCount(qint64 n);
// The text as it fits the width on one line: whole when it fits, else elided at the end.
QString fitted(const QFontMetrics &metrics, const QString &text, int width);
// The same for the font's metrics, remembered per font, text (and width) as textWidth's font form.
QString fitted(const QFont &font, const QString &text, int width);
// The width a text needs on one line, in whole points, never short of it.
int textWidth(const QFontMetrics &metrics, const QString &text);
// The same for the font's metrics, remembered per font and text (TextFits): for texts that
// many lists and cards measure again, at every width.
int textWidth(const QFont &font, const QString &text);
// A capsule (fully rounded ends) filled, then outlined inside its edge; clear colours draw
// nothing.
void capsule(QPainter &painter, const QRectF &rect, const QColor &fill, const QColor &outline);
// The colour `amount` (0…1) of the way from `from` to `to`, resolved for the widget.
QColor blend(const PaletteColor &from, const PaletteColor &to, qreal amount, const QWidget *widget);

} // namespace mavix::blockpainting

namespace mavix::blockpainting {

// The text broken into at most maxLines lines of the width at word boundaries (inside a word
// where one does not fit), the last line elided when text remains: the lines of a QTextLayout,
// each trimmed. A text that fits its first line is measured once per font (TextFits) for every
// width, not laid out.
QStringList wrappedLines(const QString &text, const QFont &font, int width, int maxLines);
// The same lines, always from a QTextLayout of the text.
QStringList laidOutLines(const QString &text, const QFont &font, int width, int maxLines);
// How many lines wrappedLines gives. Its width alone tells it for most texts: one when the text
// fits its first line, two when it surely does not and two lines are allowed; only the others
// are laid out.
int lineCount(const QString &text, const QFont &font, int width, int maxLines);

} // namespace mavix::blockpainting
