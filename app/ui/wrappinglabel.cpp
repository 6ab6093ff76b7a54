#include "ui/wrappinglabel.h"

#include "ui/painting.h"
#include "ui/textstyle.h"

#include <QResizeEvent>

#include <algorithm>

namespace mavix {

WrappingLabel::WrappingLabel(const QString &text, TextStyle style, QFont::Weight weight,
                             const PaletteColor &color, QWidget *parent)
    : TextLabel(text, style, weight, color, parent)
{
    setWordWrap(true);
}

int WrappingLabel::lineWidth() const
{
    int widest = 0;
    for (const QString &line : text().split(QLatin1Char('\n')))
        widest = std::max(widest, painting::textWidth(font(), line));
    const QMargins margins = contentsMargins();
    return widest + margins.left() + margins.right() + 2 * margin();
}

QSize WrappingLabel::sizeHint() const
{
    const int line = lineWidth();
    // Before a layout has placed it, its width is Qt's default, not one it was given.
    const int shown = testAttribute(Qt::WA_Resized) ? std::min(width(), line) : line;
    return QSize(line, heightForWidth(shown));
}

int WrappingLabel::heightForWidth(int width) const
{
    return TextLabel::heightForWidth(std::min({width, lineWidth(), maximumWidth()}));
}

void WrappingLabel::resizeEvent(QResizeEvent *event)
{
    TextLabel::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
}

} // namespace mavix
