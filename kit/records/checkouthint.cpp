/*
 * Converts a hint to its link text and back; the way back compares against rawValue() for each
 * listed hint, so a new hint belongs in both the switch and the list.
 */
#include "checkouthint.h"

namespace mavix {

QString rawValue(CheckoutHint hint)
{
    switch (hint) {
    case CheckoutHint::done:
        return QStringLiteral("done");
    case CheckoutHint::failed:
        return QStringLiteral("failed");
    case CheckoutHint::portal:
        return QStringLiteral("portal");
    }
    return {};
}

std::optional<CheckoutHint> checkoutHintFromRawValue(const QString &raw)
{
    for (CheckoutHint hint : {CheckoutHint::done, CheckoutHint::failed, CheckoutHint::portal})
        if (raw == rawValue(hint))
            return hint;
    return std::nullopt;
}

} // namespace mavix
