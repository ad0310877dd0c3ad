#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Rounds half away from zero (2.5 → 3, −2.5 → −3), the rounding every stored graph unit and
// conversion uses. NaN gives 0 and values beyond the 32-bit range saturate, so a wild value
// read from a file or a device can never trigger undefined behaviour. Inline: the location
// code rounds several times for every candidate event.
inline std::int32_t RoundToInt(double x)
{
    if (std::isnan(x))
        return 0;
    const double shifted = x >= 0.0 ? x + 0.5 : x - 0.5;
    // The 32-bit bounds are whole numbers, so comparing before truncating saturates exactly
    // as comparing after would; inside them the conversion truncates toward zero itself.
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    if (shifted >= kMax)
        return std::numeric_limits<std::int32_t>::max();
    if (shifted <= kMin)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(shifted);
}
