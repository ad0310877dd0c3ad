#pragma once

#include "common/GdiTypes.h"

#include <array>
#include <cstdint>

// A counted location area as a 3-D view marks it: its outline on a surface model (four corners)
// or its box in a volume (two quadrilaterals), its current value, three levels (each with a
// switch, a threshold and a colour) and its name, a 100-byte text field. The location engine
// owns the marks; the view keeps pointers to them.
struct ModelMark {
    using Corner = std::array<std::int32_t, 3>;

    std::array<Corner, 4> outline{};
    std::array<Corner, 8> box{};
    std::uint32_t value = 0;
    std::array<std::int32_t, 3> levelOn{};
    std::array<std::uint32_t, 3> thresholds{};
    std::array<COLORREF, 3> colours{};
    char name[100] = {};

    // The colour of the last level that is on and whose threshold the value exceeds, or
    // `fallback` when none is passed.
    COLORREF Colour(COLORREF fallback) const;
};
