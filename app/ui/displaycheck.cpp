/*
 * Decides from three environment variables alone whether windows could open, and returns the
 * reason as text when they could not.
 */
#include "ui/displaycheck.h"

namespace mavix {

QString missingDisplay()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // An unset platform counts as needing a display.
    const bool needsDisplay = platform.isEmpty() || platform.startsWith(QLatin1String("xcb"))
        || platform.startsWith(QLatin1String("wayland"));
    if (!needsDisplay || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    return QStringLiteral("there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set).");
}

} // namespace mavix
