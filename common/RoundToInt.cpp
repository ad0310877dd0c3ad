/*
 * Shifts by half away from zero, truncates, and clamps before the cast, which is undefined for
 * values outside the target range.
 */
#include "common/RoundToInt.h"

#include <cmath>
#include <limits>

std::int32_t RoundToInt(double x)
{
    if (std::isnan(x))
        return 0;
    // 2.4 becomes 2.9, then 2; -2.6 becomes -3.1, then -3.
    const double shifted = x >= 0.0 ? x + 0.5 : x - 0.5;
    const double truncated = std::trunc(shifted);
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    if (truncated >= kMax)
        return std::numeric_limits<std::int32_t>::max();
    if (truncated <= kMin)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(truncated);
}
