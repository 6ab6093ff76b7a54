#include "interactivebutton.h"

#include "ui/environment.h"

#include <QEnterEvent>

namespace mavix {

bool InteractiveButton::event(QEvent *event)
{
    m_keyboardFocus.track(event);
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

} // namespace mavix
