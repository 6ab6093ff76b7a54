#pragma once

#include <QString>

#include <optional>

namespace mavix {

// What lets a window that is raised for another program past the window manager's
// focus-stealing prevention: the token the launcher handed that program (Wayland's
// XDG_ACTIVATION_TOKEN, X11's DESKTOP_STARTUP_ID), or the X server time of the user's action
// (as a desktop search shell passes it). Empty when none is known.
struct ActivationToken
{
    QString xdgActivationToken;
    QString startupId;
    std::optional<quint32> timestamp;

    bool isEmpty() const
    {
        return xdgActivationToken.isEmpty() && startupId.isEmpty() && !timestamp;
    }
    bool operator==(const ActivationToken &) const = default;

    // The token this process was started with, from its environment.
    static ActivationToken fromEnvironment();
};

} // namespace mavix
