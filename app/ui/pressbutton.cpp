/*
 * Animates a button's press and draws it through a graphics effect. Input events and repaints
 * compare the button's down state with the animation and start it towards 1 or 0; each new value
 * switches the effect on or off and repaints. The effect then draws a picture of the button and
 * its children, reading scale, wash and radius back from the button.
 */
#include "ui/pressbutton.h"

#include "appearance/appearance.h"
#include "ui/painting.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QPainter>

namespace mavix {

// Draws the button (with all its children) shrunk about its centre, with the pressed wash on
// top: the wash must lie over child widgets, which the button's own paint event cannot reach.
class PressEffect : public QGraphicsEffect
{
public:
    explicit PressEffect(PressButton *button)
        : QGraphicsEffect(button)
        , m_button(button)
    {
    }

protected:
    void draw(QPainter *painter) override
    {
        QPoint offset;
        const QPixmap content = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
        const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
        const qreal scale = m_button->currentScale();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // Moving the centre to the origin, scaling and moving back keeps the centre fixed. The
        // wash is drawn under the same transform, so it shrinks with the content.
        painter->translate(bounds.center());
        painter->scale(scale, scale);
        painter->translate(-bounds.center());
        painter->drawPixmap(offset, content);
        const PaletteColor wash
            = Palette::pressed.withOpacity(PressButton::washOpacity * m_button->pressAmount());
        painting::fillRounded(*painter, bounds, m_button->radius(), wash.resolved(m_button));
        painter->restore();
    }

private:
    PressButton *m_button;
};

PressButton::PressButton(qreal radius, QWidget *parent)
    : QAbstractButton(parent)
    , m_radius(radius)
    , m_layout(new QHBoxLayout(this))
    , m_effect(new PressEffect(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    // At rest the effect is off and the widgets paint directly, without the detour through a
    // pixmap.
    m_effect->setEnabled(false);
    setGraphicsEffect(m_effect);
    setFocusPolicy(Qt::TabFocus);
    connect(&m_press, &AnimatedValue::valueChanged, this, [this](qreal amount) {
        m_effect->setEnabled(amount != 0);
        m_effect->update();
        update();
    });
}

void PressButton::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

qreal PressButton::currentScale() const
{
    if (Appearance::instance().reduceMotion())
        return 1;
    // Half pressed gives 1 - 0.04 * 0.5 = 0.98.
    return 1 - (1 - pressedScale) * m_press.value();
}

QSize PressButton::sizeHint() const
{
    return m_layout->sizeHint();
}

QSize PressButton::minimumSizeHint() const
{
    return m_layout->minimumSize();
}

void PressButton::refresh()
{
    m_press.animateTo(isDown() ? 1 : 0, Motion::press(), MotionPolicy::Substitute);
}

bool PressButton::event(QEvent *event)
{
    // The base class goes first because it updates isDown(), which refresh() reads.
    const bool handled = QAbstractButton::event(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusOut:
        refresh();
        break;
    default:
        break;
    }
    return handled;
}

void PressButton::paintEvent(QPaintEvent *)
{
    // Catches a down state changed from code, without any of the events above. Comparing with the
    // target rather than the current value keeps repaints during a running animation from starting
    // it again.
    if (isDown() != (m_press.target() == 1))
        refresh();
}

} // namespace mavix
