#pragma once

class QEvent;
class QWidget;

namespace mavix {

// Whether a control holds the focus because the user moved it there from the keyboard (or the
// program put it there), which is when the kit draws focus looks. Focus that a click or the
// window's first activation hands out shows nothing, as on desktops that draw focus rings only
// for keyboard users; a window that is left and activated again gives back the look it had.
class KeyboardFocus
{
public:
    // Feed every event of the control.
    void track(const QEvent *event);
    bool isFocused(const QWidget *control) const;

private:
    bool m_fromKeyboard = false;
};

} // namespace mavix
