#include "main/locsetup/model/LocAreaFaces.h"

#include "common/RoundToInt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

struct Vec3 {
    double x, y, z;
};

// The unit vector from b to a; a component of a zero-length vector is 0.
Vec3 UnitFrom(const TAG_LOC_AREA& area, int a, int b)
{
    const Vec3 d{double(area.pointX[a]) - area.pointX[b], double(area.pointY[a]) - area.pointY[b],
                 double(area.pointZ[a]) - area.pointZ[b]};
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length == 0.0)
        return {0.0, 0.0, 0.0};
    return {d.x / length, d.y / length, d.z / length};
}

// A corner moved by the offset; a sum beyond the 32-bit range stays at its end rather than
// wrapping to the other side of the model.
std::int32_t Shifted(std::int32_t value, std::int64_t offset)
{
    const std::int64_t sum = value + offset;
    return std::int32_t(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void ComputeLayerFaces(TAG_LOC_AREA& area)
{
    const Vec3 u1 = UnitFrom(area, 0, 1);
    const Vec3 u2 = UnitFrom(area, 0, 2);
    const double half = double(std::uint32_t(area.layerThickness)) * 0.5;
    const std::int32_t dx = RoundToInt(half * (u1.y * u2.z - u1.z * u2.y));
    const std::int32_t dy = RoundToInt(half * (u1.z * u2.x - u1.x * u2.z));
    const std::int32_t dz = RoundToInt(half * (u1.x * u2.y - u1.y * u2.x));
    for (int k = 0; k < 4; ++k) {
        area.faceAX[k] = Shifted(area.pointX[k], dx);
        area.faceAY[k] = Shifted(area.pointY[k], dy);
        area.faceAZ[k] = Shifted(area.pointZ[k], dz);
        area.faceBX[k] = Shifted(area.pointX[k], -std::int64_t(dx));
        area.faceBY[k] = Shifted(area.pointY[k], -std::int64_t(dy));
        area.faceBZ[k] = Shifted(area.pointZ[k], -std::int64_t(dz));
    }
}

void ComputeLayerFaces(std::vector<TAG_LOC_AREA>& areas)
{
    for (TAG_LOC_AREA& area : areas)
        ComputeLayerFaces(area);
}
