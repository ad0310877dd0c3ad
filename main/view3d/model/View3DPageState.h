#pragma once

#include "common/GdiTypes.h"

#include <cstdint>

// A 3-D view's display state as a 3-D window stores it per page: thirteen 32-bit words.
struct View3DPageState {
    COLORREF background = 0;
    std::int32_t gridX = 1;
    std::int32_t gridY = 1;
    std::int32_t unused3 = 0;
    std::int32_t unused4 = 0;
    std::int32_t cellGrid = 0;
    COLORREF modelColour = 0;
    std::int32_t gridZ = 1;
    std::int32_t reserved[5] = {};
};
static_assert(sizeof(View3DPageState) == 52);
