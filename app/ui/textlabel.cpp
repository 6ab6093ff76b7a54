/*
 * Keeps a label's WindowText colour equal to its palette colour: construction, setColor() and
 * palette or parent changes all end in applyColor(), which resolves the colour against the widget.
 */
#include "ui/textlabel.h"

#include "ui/painting.h"
#include "ui/textstyle.h"

#include <QEvent>

namespace mavix {

TextLabel::TextLabel(const QString &text, TextStyle style, QFont::Weight weight,
                     const PaletteColor &color, QWidget *parent)
    : QLabel(parent)
    , m_color(color)
{
    setTextFormat(Qt::PlainText);
    // Inside a button the inherited role would be ButtonText, which the colour never reaches.
    setForegroundRole(QPalette::WindowText);
    setFont(textFont(style, weight));
    setText(text);
    applyColor();
}

void TextLabel::setColor(const PaletteColor &color)
{
    m_color = color;
    applyColor();
}

void TextLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyColor();
}

void TextLabel::applyColor()
{
    const QColor wanted = m_color.resolved(this);
    // setPalette() raises another PaletteChange, which comes back here through changeEvent();
    // returning when the colour already matches ends that loop.
    if (palette().color(QPalette::WindowText) == wanted)
        return;
    QPalette adjusted = palette();
    adjusted.setColor(QPalette::WindowText, wanted);
    setPalette(adjusted);
}

} // namespace mavix
