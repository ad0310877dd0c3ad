#pragma once

#include "common/RoundToInt.h"

#include <cstdint>
#include <limits>

// Rounds half away from zero to a 16-bit sample. Values beyond the 16-bit range saturate
// instead of wrapping round to the opposite sign, so a filter's overshoot on a full-scale
// frame stays a full-scale sample.
inline std::int16_t RoundToSample(double x)
{
    const std::int32_t v = RoundToInt(x);
    if (v > std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    if (v < std::numeric_limits<std::int16_t>::min())
        return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(v);
}
