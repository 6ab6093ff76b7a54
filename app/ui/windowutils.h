#pragma once

#include <functional>

class QWidget;

namespace mavix {

// Brings the application's main window forward: the first top-level window (in the order the
// window system knows them, then any not yet shown) whose object name starts with "main" and
// that can be a main window (an enabled plain window: no dialog, tool window or popup) is shown
// if hidden, taken out of minimisation, raised and activated. Returns whether one was found;
// with none, no window changes. A caller that must reopen a closed main window makes one
// itself.
bool showMainWindow();

// Runs `step` from the event loop once the shown window's native window has first been exposed,
// and so drawn: start-up work the first window does not need goes there. Runs it at once when
// the window is already exposed, and never when the window goes first.
void afterFirstExposure(QWidget *window, std::function<void()> step);

} // namespace mavix
