#pragma once

namespace mavix {

// What is presented over the library window (Presentation::over()): the one rule for whether the
// window's own keys and commands are left alone. Each place that asks reads the part that holds for
// it:
// - the key monitor leaves every key to anything presented (any());
// - "a" (file the pointed item) also waits for a row menu that is asked for and not yet shown,
//   since that menu is about to cover the row;
// - the menu bar's item commands wait only for find: the other presentations are windows or
//   popups of their own that block the main window's menu bar already.
// A toast is no presentation here: it takes no keys.
struct PresentedOver
{
    // The find palette, drawn inside the window.
    bool find = false;
    // A sheet (save, folder picker, keys, new folder, device name, signing out), the actions
    // dialog, a row menu on screen or the item page's menu.
    bool window = false;

    bool any() const { return find || window; }
};

} // namespace mavix
