/*
 * Decides whether a group record can be turned into a scheme, checking coordinates first and then
 * the grid of a belt-mode sphere.
 */
#include "main/location/LocGroupLimits.h"

#include "main/location/CLocSphere.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool Within(std::initializer_list<std::int32_t> values)
{
    return std::all_of(values.begin(), values.end(), [](std::int32_t v) {
        // Two positions at opposite bounds differ by 2147483646, one less than the 32-bit maximum.
        return v >= -LocGroupLimits::kMaxCoordinateMm && v <= LocGroupLimits::kMaxCoordinateMm;
    });
}

} // namespace

bool LocGroupLimits::SensorsWithinBound(const TAG_LOC_GROUP& g)
{
    // Both lists must pass, whichever one the scheme uses; an empty list passes.
    return std::all_of(g.Sensors.begin(), g.Sensors.end(), [](const TAG_LOC_SENSOR& s) { return Within({s.x, s.y}); }) &&
           std::all_of(g.Sensors3D.begin(), g.Sensors3D.end(),
                       [](const TAG_LOC_SENSOR3D& s) { return Within({s.x, s.y, s.z}); });
}

bool LocGroupLimits::Buildable(const TAG_LOC_GROUP& g)
{
    if (!SensorsWithinBound(g))
        return false;
    return g.SchemeType != LOC_SPHERE || g.CellKind != 2 || CLocSphere::GridWithinBound(g.WidthMm, g.MinCellSizeMm);
}
