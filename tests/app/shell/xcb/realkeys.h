#pragma once

namespace mavix::test {

// Presses and releases Ctrl+/ through the X server's XTest extension, as a keyboard would, on
// the display in DISPLAY. False when there is no display or no XTest.
bool typeCtrlSlash();

} // namespace mavix::test
