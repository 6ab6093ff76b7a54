/*
 * Draws an upper-cased caption on a single line, cut with an ellipsis when the widget is narrower
 * than the text. The font set in the constructor is the one that both size hints and the painting
 * measure with.
 */
#include "ui/sectionlabel.h"

#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QPainter>

namespace mavix {

SectionLabel::SectionLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text.toUpper())
{
    QFont font = textFont(TextStyle::caption2, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    setFont(font);
    setAccessibleName(m_text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize SectionLabel::sizeHint() const
{
    return QSize(painting::textWidth(font(), m_text), fontMetrics().height());
}

QSize SectionLabel::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the label below its text width; paintEvent() then elides.
    return QSize(0, fontMetrics().height());
}

void SectionLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Palette::inkFaint.resolved(this));
    painter.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
}

} // namespace mavix
