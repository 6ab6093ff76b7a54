#pragma once

#include <initializer_list>

namespace mavix::test {

// An X keysym (XK_* from <X11/keysym.h>), spelt without the X11 headers, whose names clash
// with Qt's.
using KeySymbol = unsigned long;

// Holds the modifiers, strikes the key and lets go in reverse order through the X server's
// XTest extension, as a keyboard would, on the display in DISPLAY. False when there is no
// display or no XTest.
bool typeChord(std::initializer_list<KeySymbol> modifiers, KeySymbol key);

// Ctrl+/.
bool typeCtrlSlash();

} // namespace mavix::test
