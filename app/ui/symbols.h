#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

namespace mavix {

// The symbols the screens name, drawn from one icon theme. Every symbol name maps to one icon
// of the Adwaita theme (Debian package adwaita-icon-theme, read through Qt's SVG plug-in), which
// the kit selects itself so that the look does not depend on the desktop. The theme's symbolic
// icons are one-colour shapes, so a symbol is drawn in whatever colour the caller asks for.
namespace Symbols {

inline constexpr const char *themeName = "Adwaita";

// The theme's icon name for a symbol name, empty for a symbol without an entry.
QString themeIconName(const QString &symbol);
QIcon icon(const QString &symbol);
// Draws the symbol centred in `rect`, in `color`, as large as fits a square of `size` pixels.
// A symbol the theme lacks is drawn as its fallback character, so nothing stays blank.
void paint(QPainter &painter, const QRectF &rect, const QString &symbol, qreal size,
           const QColor &color);

} // namespace Symbols

} // namespace mavix
