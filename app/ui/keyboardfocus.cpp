/*
 * Remembers from the reason of each focus event whether focus looks are due, and shows them only
 * while the control really has the focus.
 */
#include "ui/keyboardfocus.h"

#include <QFocusEvent>
#include <QWidget>

namespace mavix {

void KeyboardFocus::track(const QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        switch (static_cast<const QFocusEvent *>(event)->reason()) {
        case Qt::ActiveWindowFocusReason:
            break; // keeps what it was before the window was left
        case Qt::MouseFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            m_fromKeyboard = false;
            break;
        default:
            m_fromKeyboard = true;
            break;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving the window keeps the flag, so that coming back with ActiveWindowFocusReason
        // finds the earlier value.
        if (static_cast<const QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
            m_fromKeyboard = false;
    }
}

bool KeyboardFocus::isFocused(const QWidget *control) const
{
    return m_fromKeyboard && control->hasFocus();
}

} // namespace mavix
