/*
 * Funnels hover, press, focus and enabled changes into the subclass's refresh(), updating the
 * state first so that refresh() reads current values. A subclass's refresh() is expected to pass
 * its flags to showPressAndFocus(), which starts the shrink; the animated scale then moves the
 * ring and repaints the button, and applyPressScale() applies the same value while painting.
 */
#include "interactivebutton.h"

#include "appearance/appearance.h"
#include "ui/environment.h"

#include <QEnterEvent>
#include <QPainter>

namespace mavix {

bool InteractiveButton::event(QEvent *event)
{
    m_keyboardFocus.track(event);
    // The base class goes first, so isDown() is already up to date when refresh() reads it.
    const bool handled = QAbstractButton::event(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::ParentChange:
        refresh();
        break;
    default:
        if (event->type() == EnvironmentChangeEvent::eventType())
            refresh();
        break;
    }
    return handled;
}

void InteractiveButton::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    refresh();
    QAbstractButton::enterEvent(event);
}

void InteractiveButton::leaveEvent(QEvent *event)
{
    m_hovering = false;
    refresh();
    QAbstractButton::leaveEvent(event);
}

void InteractiveButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        refresh();
    QAbstractButton::changeEvent(event);
}

void InteractiveButton::addFocusRing(FocusRing::Shape shape, qreal radius)
{
    m_ring = new FocusRing(this, shape, radius);
    connect(&m_scale, &AnimatedValue::valueChanged, this, [this](qreal scale) {
        if (m_ring)
            m_ring->setScale(scale);
        update();
    });
}

void InteractiveButton::showPressAndFocus(bool pressed, bool focused)
{
    const bool enabled = isEnabled();
    if (m_ring)
        m_ring->setActive(focused && enabled);
    const bool reduce = Appearance::instance().reduceMotion();
    m_scale.animateTo(pressed && enabled && !reduce ? pressedScale : 1.0, Motion::press(),
                      MotionPolicy::Substitute);
}

void InteractiveButton::applyPressScale(QPainter &painter) const
{
    const QPointF centre = QRectF(rect()).center();
    const qreal scale = m_scale.value();
    // At scale 0.96 a button 100 wide has its left edge drawn at 50 - 50 * 0.96 = 2.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
}

} // namespace mavix
