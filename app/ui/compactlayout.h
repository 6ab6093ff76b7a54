#pragma once

class QWidget;

namespace mavix {

// Whether the main window uses its compact layout (narrow and stacked): an environment value
// that the window shell sets on its content and blocks below read. Unset is not compact.
namespace CompactLayout {
inline constexpr const char *key = "mavix.env.compact";
bool isCompact(const QWidget *widget);
void setCompact(QWidget *widget, bool compact);
} // namespace CompactLayout

} // namespace mavix
