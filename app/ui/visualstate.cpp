/*
 * Keeps the forced state in the widget's environment as an int, with an invalid QVariant for none.
 */
#include "ui/visualstate.h"

#include "ui/environment.h"

namespace mavix {

std::optional<MavixVisualState> forcedVisualState(const QWidget *widget)
{
    const QVariant stored = Environment::value(widget, forcedVisualStateKey);
    if (!stored.isValid())
        return std::nullopt;
    const int raw = stored.toInt();
    // Only 0 (Rest) to 3 (Focused) become the enum; a stored 4 gives none.
    if (raw < int(MavixVisualState::Rest) || raw > int(MavixVisualState::Focused))
        return std::nullopt;
    return MavixVisualState(raw);
}

void setForcedVisualState(QWidget *widget, std::optional<MavixVisualState> state)
{
    Environment::setValue(widget, forcedVisualStateKey, state ? QVariant(int(*state)) : QVariant());
}

} // namespace mavix
