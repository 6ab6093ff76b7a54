#include "insightsui/captionbubble.h"

#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QPainter>

#include <cmath>

namespace mavix {

namespace {

constexpr int topGap = 6;
constexpr int bubblePadX = 9;
constexpr int bubblePadY = 6;
constexpr qreal radius = 7;

} // namespace

CaptionBubble::CaptionBubble(QWidget *parent)
    : QWidget(parent)
{
    setFont(textFont(TextStyle::callout));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CaptionBubble::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Only the width of the size hint follows the text, and the charts give the caption their
    // whole width: a new text is drawn again without laying the page out again.
    update();
}

QSize CaptionBubble::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))) + 2 * bubblePadX + 1,
                 topGap + int(std::ceil(metrics.height())) + 2 * bubblePadY);
}

QSize CaptionBubble::minimumSizeHint() const
{
    return QSize(2 * bubblePadX, sizeHint().height());
}

QRectF CaptionBubble::bubbleRect() const
{
    const qreal width = std::min<qreal>(sizeHint().width(), this->width());
    return QRectF(0, topGap, width, height() - topGap);
}

void CaptionBubble::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bubble = bubbleRect();
    painting::fillRounded(painter, bubble, radius, Palette::ink.resolved(this));
    painter.setPen(Palette::canvas.resolved(this));
    const QRectF text = bubble.adjusted(bubblePadX, bubblePadY, -bubblePadX, -bubblePadY);
    // Shortened only when the chart is narrower than the caption.
    const bool fits = width() >= sizeHint().width();
    painter.drawText(text, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     fits ? m_text
                          : fontMetrics().elidedText(m_text, Qt::ElideRight, int(text.width())));
}

} // namespace mavix
