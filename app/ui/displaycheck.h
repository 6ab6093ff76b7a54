#pragma once

#include <QString>

namespace mavix {

// Why this process would find no display to open windows on; empty when it may try. Qt's
// window-system plug-ins end the process (an abort) when their display is missing, so a program
// that is about to open windows asks first and says so plainly. Only the environment is read:
// a platform chosen in QT_QPA_PLATFORM that needs no display (offscreen, say) is taken at its
// word.
QString missingDisplay();

} // namespace mavix
