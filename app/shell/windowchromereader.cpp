/*
 * Passes a widget's window state on to a WindowChrome through an event filter on one window at a
 * time; a window destroyed while attached leaves the pointer null, which attach() and read() both
 * check.
 */
#include "shell/windowchromereader.h"

#include "appcore/windowchrome.h"

#include <QEvent>
#include <QWidget>

namespace mavix {

WindowChromeReader::WindowChromeReader(WindowChrome &chrome, QObject *parent)
    : QObject(parent)
    , m_chrome(chrome)
{
}

WindowChromeReader::~WindowChromeReader()
{
    attach(nullptr);
}

void WindowChromeReader::attach(QWidget *window)
{
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (!window)
        return;
    window->installEventFilter(this);
    read();
}

bool WindowChromeReader::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends this event after the change, so windowState() already holds the new state.
    if (watched == m_window && event->type() == QEvent::WindowStateChange)
        read();
    return QObject::eventFilter(watched, event);
}

void WindowChromeReader::read()
{
    if (m_window)
        m_chrome.update(m_window->windowState());
}

} // namespace mavix
