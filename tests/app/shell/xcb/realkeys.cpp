// Kept apart from the Qt code: the X11 headers define names (KeyPress, None, Bool) that clash
// with Qt's.
#include "realkeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <ranges>

namespace mavix::test {

// The result says only that the server offers XTest. The events are handled after the call
// returns, so callers wait for their effect.
bool typeChord(std::initializer_list<KeySymbol> modifiers, KeySymbol key)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int event = 0, error = 0, major = 0, minor = 0;
    const bool usable = XTestQueryExtension(display, &event, &error, &major, &minor);
    if (usable) {
        // XTest takes keycodes, not keysyms, so each symbol is looked up in the server's current
        // keyboard mapping.
        const auto send = [display](KeySymbol symbol, bool press) {
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), press ? True : False,
                              CurrentTime);
        };
        for (KeySymbol modifier : modifiers)
            send(modifier, true);
        send(key, true);
        send(key, false);
        // With Ctrl and Shift held, Shift goes up first, then Ctrl.
        for (KeySymbol modifier : modifiers | std::views::reverse)
            send(modifier, false);
        // Xlib buffers its requests; the flush hands the whole chord to the server.
        XFlush(display);
    }
    XCloseDisplay(display);
    return usable;
}

bool typeCtrlSlash()
{
    return typeChord({XK_Control_L}, XK_slash);
}

} // namespace mavix::test
