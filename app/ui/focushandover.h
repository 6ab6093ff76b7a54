#pragma once

class QWidget;

namespace mavix {

// Whether the keyboard focus is on the widget or on a widget inside it.
bool holdsFocus(const QWidget *widget);

// For a widget about to be hidden or deleted (a page or a list replaced, an editor closed): when
// it holds the keyboard focus, the heir takes it first. Otherwise Qt hands the focus to the next
// control in the tab chain, a button that Space would then press. True when the focus moved.
bool handFocusOver(const QWidget *leaving, QWidget *heir);

} // namespace mavix
