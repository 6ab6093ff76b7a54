#pragma once

#include <optional>

class QWidget;

namespace mavix {

// The visual state of an interactive element.
enum class MavixVisualState { Rest, Hover, Pressed, Focused };

// The forced visual state: an enclosing widget may set one to show the elements below it in
// that state without pointer or keyboard input (the buttons, the text field, the hover
// highlight and the popover menu read it). A forced hover counts as hovering, a forced pressed
// as pressed, a forced focused as focused; a forced rest adds nothing. No screen of the
// application sets it.
inline constexpr const char *forcedVisualStateKey = "mavixForcedVisualState";

std::optional<MavixVisualState> forcedVisualState(const QWidget *widget);
void setForcedVisualState(QWidget *widget, std::optional<MavixVisualState> state);

} // namespace mavix
