#pragma once

#include "ui/keyboardfocus.h"

#include <QAbstractButton>

namespace mavix {

// A painted button that redraws its look whenever what it shows may have changed: hover,
// press, keyboard focus, enabled state, or the forced visual state of an enclosing widget.
// Subclasses paint from their current flags and restart their transitions in refresh().
class InteractiveButton : public QAbstractButton
{
    Q_OBJECT

public:
    using QAbstractButton::QAbstractButton;

    bool isHovering() const { return m_hovering; }

protected:
    bool hasKeyboardFocus() const { return m_keyboardFocus.isFocused(this); }
    // Called after every change that may alter the look.
    virtual void refresh() = 0;

    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_hovering = false;
    KeyboardFocus m_keyboardFocus;
};

} // namespace mavix
