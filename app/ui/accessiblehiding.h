#pragma once

class QWidget;

namespace mavix {

// Keeps a widget away from assistive technology (a click-only backdrop, a header that repeats
// for a moment what another view reads out): its accessible face has no role, says it is
// invisible and leads to none of its children. Call it in the widget's constructor, before
// anything asks for the widget's accessible face.
void makeInvisibleToAccessibility(QWidget *widget);

} // namespace mavix
