#pragma once

#include <cstdint>
#include <vector>

struct PointXY {
    double x = 0;
    double y = 0;
    bool operator==(const PointXY&) const = default;
};

// One X/Y series of the scatter, dependence and histogram kinds. Its points are either a
// plain array of `capacity` points (with one extra value per point when extras are kept) or
// a growable array; a series with neither ignores new points.
struct GraphSeries {
    std::uint32_t capacity = 0;
    std::int32_t paintedCount = 0;     // points drawn by the last paint
    std::uint32_t count = 0;
    std::vector<PointXY> points;       // plain or growable storage
    bool hasPoints = false;            // a point array is attached
    bool growable = false;
    std::int32_t shown = 1;
    std::int32_t callerValue = 0;
    // The series' own automatic range, in stored units.
    std::int32_t xTop = 10;
    std::int32_t yTop = 10;
    std::int32_t xBottom = 0;
    std::int32_t yBottom = 0;
    std::int32_t largest = 0;          // largest X (scatter) or largest count (histogram)
    std::int32_t word = 0;
    double yMultiplier = 0;            // histograms: 1000 / the largest count
    std::int32_t stepXTop = 0;
    std::int32_t stepYTop = 0;
    std::int32_t stepXBottom = 0;
    std::int32_t stepYBottom = 0;
    std::uint32_t firstShown = 0;      // points before it are kept but not drawn
    std::vector<std::int32_t> extras;  // one per point when hasExtras
    bool hasExtras = false;

    bool Counts() const { return shown != 0 || callerValue != 0; }
};
