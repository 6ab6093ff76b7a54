#pragma once

#include "records/chromegeometry.h"

class QWidget;

namespace mavix {

// The main window's title-bar geometry, set by the library shell for everything it holds (the
// sidebar head places its buttons by it). Widgets outside a shell read ChromeGeometry::pad.
ChromeGeometry chromeGeometry(const QWidget *widget);
void setChromeGeometry(QWidget *widget, const ChromeGeometry &geometry);

} // namespace mavix
