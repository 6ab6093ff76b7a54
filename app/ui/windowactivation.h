#pragma once

#include "core/activationtoken.h"

class QWidget;

namespace mavix {

// The activation token of a later start (or of a desktop search's click), kept for the next
// window this process raises for it, so that the window system lets that window come forward.
// Kept once: applying it forgets it.
void setNextActivation(const ActivationToken &token);
ActivationToken nextActivation();

// Hands the kept token to the window system for `window` (shown, about to be activated):
// - Wayland: XDG_ACTIVATION_TOKEN in the environment, which Qt 6.4's Wayland plug-in passes to
//   the compositor on the window's next activation request and then clears (Qt 6.4 offers no
//   public call to set it on a window);
// - X11: the window's _NET_STARTUP_ID, and as _NET_WM_USER_TIME the timestamp (or the time
//   that a startup id of the form "…_TIME<n>" carries).
void applyNextActivation(QWidget *window);

} // namespace mavix
