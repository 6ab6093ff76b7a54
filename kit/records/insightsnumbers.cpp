/*
 * Arithmetic and parsing that end in a defined 64-bit result: sums and rounding clamp to the
 * range, while text that does not fit gives nullopt.
 */
#include "insightsnumbers.h"

#include <cmath>
#include <limits>

namespace mavix::InsightsNumbers {

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which end was passed.
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

qint64 roundHalfUp(double value)
{
    const double rounded = std::floor(value + 0.5);
    // NaN compares false with both limits and would reach the cast, so it is caught first.
    if (std::isnan(rounded))
        return 0;
    // 2^63 is exactly representable; every integral double below it converts safely.
    constexpr double limit = 9223372036854775808.0;
    if (rounded >= limit)
        return std::numeric_limits<qint64>::max();
    if (rounded < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(rounded);
}

std::optional<qint64> parseDecimal(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulate towards the negative side, which holds one more value than the positive.
    qint64 value = 0;
    // "12" goes 0, -1, -12 and is negated at the end. "9223372036854775808" accumulates to the
    // minimum, which is valid only with a minus sign.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (__builtin_mul_overflow(value, 10, &value)
            || __builtin_sub_overflow(value, digit, &value))
            return std::nullopt;
    }
    if (negative)
        return value;
    if (value == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return -value;
}

} // namespace mavix::InsightsNumbers
