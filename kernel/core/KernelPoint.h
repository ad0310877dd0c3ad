#pragma once

#include <cstdint>

// A pair of 32-bit values as the kernel's exports hand them over (a scale range, a maximum
// and its count).
struct POINT {
    std::int32_t x;
    std::int32_t y;
};
static_assert(sizeof(POINT) == 8);
