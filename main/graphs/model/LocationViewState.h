#pragma once

#include <cstdint>

// How a location view shows its data: smoothed or cleared (each with a saved copy to come
// back to), the smoothing passes so far and their radius.
struct LocationViewState {
    std::int32_t smoothed = 0;
    std::int32_t savedExists = 1;
    std::int32_t cleared = 0;
    std::int32_t passes = 0;
    std::int32_t radius = 2;
    // The number of location bars, or the cells across the map's shorter side plus 1.
    std::int32_t barsOrCells = 0;
};
