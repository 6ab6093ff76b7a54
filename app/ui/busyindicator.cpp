/*
 * Draws a faint ring with an opaque arc on it, turned by one looping animation: showing the widget
 * starts it, hiding stops it, and each step asks for a repaint in which paintEvent reads the angle
 * from the animation.
 */
#include "ui/busyindicator.h"

#include "ui/palette.h"

#include <QPainter>

namespace mavix {

BusyIndicator::BusyIndicator(Size size, QWidget *parent)
    : QWidget(parent)
    , m_side(size == Size::Small ? 16 : 24)
{
    setAccessibleName(QStringLiteral("Loading"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(900);
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize BusyIndicator::sizeHint() const
{
    return QSize(m_side, m_side);
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    m_turn.start();
    QWidget::showEvent(event);
}

void BusyIndicator::hideEvent(QHideEvent *event)
{
    m_turn.stop();
    QWidget::hideEvent(event);
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    // A side of 16 gives a pen of 2 and a ring 12 wide, so the stroke stays inside the box.
    const qreal pen = side / 8;
    const QRectF box(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
    const QRectF ring = box.adjusted(pen, pen, -pen, -pen);
    QColor color = Palette::inkFaint.resolved(this);
    color.setAlphaF(0.25f);
    painter.setPen(QPen(color, pen));
    painter.drawEllipse(ring);
    color.setAlphaF(1);
    painter.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts sixteenths of a degree counterclockwise from three o'clock: 0 starts at the top
    // (1440) and 90 at three o'clock (0), so the arc turns clockwise.
    const int start = int(-m_turn.currentValue().toReal() * 16) + 90 * 16;
    painter.drawArc(ring, start, -100 * 16);
}

} // namespace mavix
