#pragma once

class QWidget;

namespace mavix {

// Keeps a widget away from assistive technology (a click-only backdrop, a header that repeats
// for a moment what another view reads out, a chart's plot or hover caption that the chart
// reads out itself): its accessible face has no role and no text, says it is invisible and
// leads to none of its children; containers that list their children themselves leave it out.
// Call it in the constructor of the widget or of its owner, before anything asks for the
// widget's accessible face.
void makeInvisibleToAccessibility(QWidget *widget);
bool isInvisibleToAccessibility(const QWidget *widget);

} // namespace mavix
