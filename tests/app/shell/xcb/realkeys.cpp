// Kept apart from the Qt code: the X11 headers define names (KeyPress, None, Bool) that clash
// with Qt's.
#include "realkeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace mavix::test {

bool typeCtrlSlash()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int event = 0, error = 0, major = 0, minor = 0;
    const bool usable = XTestQueryExtension(display, &event, &error, &major, &minor);
    if (usable) {
        const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
        const KeyCode slash = XKeysymToKeycode(display, XK_slash);
        XTestFakeKeyEvent(display, control, True, CurrentTime);
        XTestFakeKeyEvent(display, slash, True, CurrentTime);
        XTestFakeKeyEvent(display, slash, False, CurrentTime);
        XTestFakeKeyEvent(display, control, False, CurrentTime);
        XFlush(display);
    }
    XCloseDisplay(display);
    return usable;
}

} // namespace mavix::test
