#pragma once

#include "core/activationtoken.h"

class QWidget;

namespace mavix {

// The activation token of a later start (or of a desktop search's click), kept for the next
// window this process raises for it, so that the window system lets that window come forward.
// Kept once: applying it forgets it.
void setNextActivation(const ActivationToken &token);
ActivationToken nextActivation();

// Hands the kept token to the window system for `window`, right after Qt's own activation
// request (which on X11 stamps the window with Qt's last event time, measured on Xvfb); for a
// window just shown and not yet exposed, at its first exposure, after the request Qt repeats
// when the server maps it:
// - Wayland: XDG_ACTIVATION_TOKEN in the environment and a second activation request, which
//   Qt 6.4's Wayland plug-in passes to the compositor with the token (Qt 6.4 offers no public
//   call to set it on a window; not measured here: no compositor on the build machine);
// - X11: the window's _NET_STARTUP_ID, and the timestamp (or the time a startup id of the form
//   "…_TIME<n>" carries) as _NET_WM_USER_TIME and in a second _NET_ACTIVE_WINDOW request.
void applyNextActivation(QWidget *window);

} // namespace mavix
