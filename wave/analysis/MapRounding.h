#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Rounds half away from zero (2.5 → 3, −2.5 → −3) with saturation at the 32-bit range and
// NaN → 0, so that no input can make a conversion undefined. The maps and filters use it
// where the program's other numbers use the shared RoundToInt; this library links nothing
// but FFTW.
inline std::int32_t RoundHalfAway(double x)
{
    if (std::isnan(x))
        return 0;
    const double t = std::trunc(x >= 0.0 ? x + 0.5 : x - 0.5);
    if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(t);
}

// The same, stored as a 16-bit sample: values beyond the 16-bit range saturate instead of
// wrapping round to the opposite sign.
inline std::int16_t RoundToSample(double x)
{
    const std::int32_t v = RoundHalfAway(x);
    if (v > std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    if (v < std::numeric_limits<std::int16_t>::min())
        return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(v);
}
