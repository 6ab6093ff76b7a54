/*
 * Measures the whole text for its size hint, allows a layout to squeeze the width down to 0, and
 * decides in paintEvent(), by comparing the actual width with the hint, whether the full or the
 * elided text is drawn.
 */
#include "insights/chartlabel.h"

#include "ui/painting.h"

#include <QPainter>

#include <cmath>

namespace mavix {

ChartLabel::ChartLabel(qreal pixelSize, const PaletteColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setFont(painting::systemFont(pixelSize));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ChartLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

QSize ChartLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up with 1 to spare, so an advance of 41.2 asks for a width of 43.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))) + 1,
                 int(std::ceil(metrics.height())));
}

QSize ChartLabel::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void ChartLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color.resolved(this));
    const bool fits = width() >= sizeHint().width();
    painter.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     fits ? m_text : fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
}

} // namespace mavix
