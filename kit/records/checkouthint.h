#pragma once

#include <QString>

#include <optional>

namespace mavix {

// What the browser reports back through the application link "plan" after a checkout or a
// visit to the portal.
enum class CheckoutHint { done, failed, portal };

QString rawValue(CheckoutHint hint);
// Exact comparison, letter case included; any other text gives none.
std::optional<CheckoutHint> checkoutHintFromRawValue(const QString &raw);

} // namespace mavix
