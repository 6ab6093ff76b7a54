#pragma once

#include <QIcon>

namespace mavix {

// The programs' own icons. Installed builds find them in the desktop's icon theme (hicolor,
// where `cmake --install` puts packaging/icons); a program run from the build folder uses the
// copies compiled into the interface kit.
namespace AppIcon {

inline constexpr const char *name = "mavix";
inline constexpr const char *symbolicName = "mavix-symbolic";

// The application's icon, for windows and desktop entries.
QIcon application();
// A one-colour icon for the tray, which panels may recolour.
QIcon symbolic();

} // namespace AppIcon

} // namespace mavix
