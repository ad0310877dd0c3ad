#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
// How a region drawn in a graph view maps hit values to the view's device points: per axis
// the parameter code, divisor, scale (device units per axis unit), origin, range, and the
// logarithmic mapping when the axis is logarithmic.
struct RegionAxisMap {
    std::int32_t codeX;
    std::int32_t codeY;
    double divisorX;
    double divisorY;
    double scaleX;
    double scaleY;
    std::int32_t originX;
    std::int32_t originY;
    std::int32_t minX;
    std::int32_t maxX;
    std::int32_t minY;
    std::int32_t maxY;
    std::int32_t logX;
    std::int32_t logY;
    double logFactorX;
    double logOffsetX;
    double logFactorY;
    double logOffsetY;
};
#pragma pack(pop)

static_assert(sizeof(RegionAxisMap) == 104);

// A polygon the operator closed in a graph view, with its axis map and the title of the view.
struct FilterRegion {
    struct Point {
        std::int32_t x;
        std::int32_t y;
    };
    std::vector<Point> polygon;
    RegionAxisMap map{};
    std::string title;

    // A region needs more than two points.
    bool Usable() const { return polygon.size() > 2; }
    // The point lies inside by the alternate (even-odd) rule.
    bool Contains(std::int32_t x, std::int32_t y) const;
};
