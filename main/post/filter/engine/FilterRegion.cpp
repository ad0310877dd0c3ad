#include "main/post/filter/engine/FilterRegion.h"

bool FilterRegion::Contains(std::int32_t x, std::int32_t y) const
{
    // Crossings of a ray to the right, counted at half-open edges so that a vertex is
    // counted once.
    bool inside = false;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        if ((a.y > y) == (b.y > y))
            continue;
        const double crossX = a.x + static_cast<double>(y - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
        if (x < crossX)
            inside = !inside;
    }
    return inside;
}
