/*
 * Paints a divider as one filled strip and lets mouse events through to what lies beneath.
 */
#include "ui/hairline.h"

#include "ui/palette.h"

#include <QPainter>

namespace mavix {

Hairline::Hairline(int leadingIndent, QWidget *parent)
    : QWidget(parent)
    , m_indent(leadingIndent)
{
    setFixedHeight(1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Hairline::paintEvent(QPaintEvent *)
{
    // An indent of 12 in a width of 200 fills x from 12 to 199.
    QPainter(this).fillRect(QRect(m_indent, 0, width() - m_indent, 1),
                            Palette::line.resolved(this));
}

} // namespace mavix
