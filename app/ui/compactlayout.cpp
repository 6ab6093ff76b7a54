/*
 * Keeps the compact flag in the widget environment; an unset value converts to false.
 */
#include "ui/compactlayout.h"

#include "ui/environment.h"

namespace mavix {

bool CompactLayout::isCompact(const QWidget *widget)
{
    return Environment::value(widget, key).toBool();
}

void CompactLayout::setCompact(QWidget *widget, bool compact)
{
    Environment::setValue(widget, key, compact);
}

} // namespace mavix
