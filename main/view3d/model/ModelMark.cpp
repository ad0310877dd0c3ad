/*
 * Tests a mark's levels in index order, letting a later passed level override earlier ones.
 */
#include "main/view3d/model/ModelMark.h"

COLORREF ModelMark::Colour(COLORREF fallback) const
{
    COLORREF colour = fallback;
    for (std::size_t level = 0; level < 3; ++level)
        if (levelOn[level] != 0 && value > thresholds[level])
            colour = colours[level];
    return colour;
}
