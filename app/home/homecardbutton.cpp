/*
 * Draws a rounded card behind a press button and moves its fill and outline between resting and
 * hover colours. Entering or leaving sets the hover flag and retargets both transitions; each
 * change they report schedules a repaint, which draws whatever colours they hold at that moment.
 */
#include "home/homecardbutton.h"

#include "ui/motion.h"
#include "ui/painting.h"

#include <QPainter>

namespace mavix {

HomeCardButton::HomeCardButton(qreal radius, const Look &look, QWidget *parent)
    : PressButton(radius, parent)
    , m_look(look)
    , m_fill(look.fill)
    , m_outline(look.outline)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    for (ColorTransition *transition : {&m_fill, &m_outline})
        connect(transition, &ColorTransition::changed, this, qOverload<>(&QWidget::update));
}

void HomeCardButton::showHover()
{
    m_fill.setTarget(m_hovering ? m_look.hoverFill : m_look.fill, Motion::hover(),
                     MotionPolicy::Substitute);
    m_outline.setTarget(m_hovering ? m_look.hoverOutline : m_look.outline, Motion::hover(),
                        MotionPolicy::Substitute);
}

void HomeCardButton::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    showHover();
    PressButton::enterEvent(event);
}

void HomeCardButton::leaveEvent(QEvent *event)
{
    m_hovering = false;
    showHover();
    PressButton::leaveEvent(event);
}

void HomeCardButton::paintEvent(QPaintEvent *event)
{
    {
        // This painter ends with the inner block, before the base class paints: a widget takes one
        // active painter at a time, and the base's drawing has to land on top of the card.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF face = QRectF(rect());
        painting::fillRounded(painter, face, radius(), m_fill.current().resolved(this));
        painting::strokeInside(painter, face, radius(), 1, m_outline.current().resolved(this));
    }
    PressButton::paintEvent(event);
}

} // namespace mavix
