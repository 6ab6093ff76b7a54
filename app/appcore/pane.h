#pragma once

namespace mavix {

// The pane of the main window that has the keyboard focus.
enum class Pane { sidebar, list, preview, item };

} // namespace mavix
