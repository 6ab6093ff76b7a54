#pragma once

#include "records/chromegeometry.h"

#include <QObject>

namespace mavix {

// The title-bar facts of one main window that the library shell lays out with. The desktop
// keeps its own window decorations, outside our content, so the geometry stays at
// ChromeGeometry::pad unless a caller sets another (tests use the measured values of other
// window styles). Full screen is read from the window's state by the shell's reader; while it
// holds, the geometry keeps its last value. Setters store and notify only on a change.
class WindowChrome : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isFullScreen READ isFullScreen NOTIFY isFullScreenChanged)
    Q_PROPERTY(
        mavix::ChromeGeometry geometry READ geometry WRITE setGeometry NOTIFY geometryChanged)

public:
    explicit WindowChrome(QObject *parent = nullptr);

    bool isFullScreen() const { return m_fullScreen; }
    const ChromeGeometry &geometry() const { return m_geometry; }
    // Ignored in full screen, where nothing is measured.
    void setGeometry(const ChromeGeometry &geometry);

    // Reads a new window state (the window's windowState() after a state change).
    void update(Qt::WindowStates states);

signals:
    void isFullScreenChanged();
    void geometryChanged();

private:
    bool m_fullScreen = false;
    ChromeGeometry m_geometry = ChromeGeometry::pad;
};

} // namespace mavix
