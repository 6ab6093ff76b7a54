#pragma once

namespace mavix {

// Brings the application's main window forward: the first top-level window (in the order the
// window system knows them, then any not yet shown) whose object name starts with "main" and
// that can be a main window (an enabled plain window: no dialog, tool window or popup) is shown
// if hidden, taken out of minimisation, raised and activated. Returns whether one was found;
// with none, no window changes. A caller that must reopen a closed main window makes one
// itself.
bool showMainWindow();

} // namespace mavix
