#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace mavix {

// Integer arithmetic of the insights that must stay defined for any count the service sends:
// sums saturate instead of overflowing, and doubles are clamped before they become integers
// (converting an out-of-range double to an integer is undefined behaviour).
namespace InsightsNumbers {

qint64 saturatingAdd(qint64 a, qint64 b);

// floor(value + 0.5): halves go up. Clamped to the 64-bit range; NaN gives 0.
qint64 roundHalfUp(double value);

// An optional "+" or "-" followed by one or more ASCII digits and nothing else, inside the
// 64-bit range. Anything else (spaces included) gives nullopt.
std::optional<qint64> parseDecimal(QStringView text);

} // namespace InsightsNumbers

} // namespace mavix
