#pragma once

namespace mavix {

class Clock;

// Process-wide helpers that keep the keyboard focus orderly around popup menus and clicks.
//
// A popup menu stamps the time it closed; a click that arrives within a second of that stamp
// was most likely the click that closed the menu, so the typing entry does not take it as a
// request to start typing. The folder picker clears the stamp before it focuses its own field.
void notePopoverClosed(const Clock &clock);
void clearPopoverClosed();
// True under one second after the last stamp (the stamp stays); a stale stamp is cleared.
bool popoverJustClosed(const Clock &clock);

// Ends text editing in the active and the main window: where the focused widget is a text
// field or text editor, the window's focus is cleared, so the field stops taking keys. Rows and
// the list background call it when they take a click.
void endTextEditing();

} // namespace mavix
