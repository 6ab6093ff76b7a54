/*
 * Keeps one window's full-screen flag and title-bar geometry. While update() has the flag set,
 * setGeometry() drops what it is given, so the last windowed value is still there afterwards.
 */
#include "appcore/windowchrome.h"

#include "core/assignandnotify.h"
namespace mavix {

WindowChrome::WindowChrome(QObject *parent)
    : QObject(parent)
{
}

void WindowChrome::setGeometry(const ChromeGeometry &geometry)
{
    if (m_fullScreen || geometry == m_geometry)
        return;
    m_geometry = geometry;
    emit geometryChanged();
}

void WindowChrome::update(Qt::WindowStates states)
{
    const bool fullScreen = states.testFlag(Qt::WindowFullScreen);
    assignAndNotify(this, m_fullScreen, fullScreen, &WindowChrome::isFullScreenChanged);
}

} // namespace mavix
