#pragma once

#include "ui/animatedvalue.h"
#include "ui/focusring.h"
#include "ui/keyboardfocus.h"

#include <QAbstractButton>
#include <QPointer>

class QPainter;

namespace mavix {

// A painted button that redraws its look whenever what it shows may have changed: hover,
// press, keyboard focus, enabled state, or the forced visual state of an enclosing widget.
// Subclasses paint from their current flags and restart their transitions in refresh().
//
// It also holds what every such button does alike: a focus ring, and the shrink to
// pressedScale while pressed (none under reduce motion), which the ring follows.
class InteractiveButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr qreal pressedScale = 0.96;

    using QAbstractButton::QAbstractButton;

    bool isHovering() const { return m_hovering; }
    qreal currentScale() const { return m_scale.value(); }
    const AnimatedValue &scaleAnimation() const { return m_scale; }
    bool isFocusRingShown() const { return m_ring && m_ring->isActive(); }

protected:
    bool hasKeyboardFocus() const { return m_keyboardFocus.isFocused(this); }
    // Called after every change that may alter the look.
    virtual void refresh() = 0;

    // Gives the button its focus ring; call once, from the constructor.
    void addFocusRing(FocusRing::Shape shape, qreal radius = 0);
    // Shows the ring while focused and shrinks the button while pressed, both only when enabled.
    void showPressAndFocus(bool pressed, bool focused);
    // Scales what the painter draws next about the button's centre, by the current shrink.
    void applyPressScale(QPainter &painter) const;

    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_hovering = false;
    KeyboardFocus m_keyboardFocus;
    AnimatedValue m_scale {1};
    QPointer<FocusRing> m_ring;
};

} // namespace mavix
