/*
 * Computes default sensor positions on a cylinder or sphere and checks or prefills coordinate
 * ranges for each shape. Positions are on the unrolled surface: x runs along the shell or round
 * the equator, y is arc length round the shell or towards a pole. The layout functions overwrite
 * the sensors in place and depend on their order in the list, and the cylinder also on each
 * sensor's kind. The range functions work from the extents alone and share no state with the
 * layouts.
 */
#include "main/view3d/model/Details3DRules.h"

#include "common/RoundToInt.h"
#include "main/location/ILocFilterEditor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace details3d {

namespace {

constexpr double kPi = std::numbers::pi;

// Kind 5 belongs to both rims, so it is counted here and in RimTwo.
bool RimOne(std::int32_t kind)
{
    return kind == 1 || kind == 5;
}

bool RimTwo(std::int32_t kind)
{
    return kind == 2 || kind == 5;
}

// The arc between neighbours spread evenly round the circumference: radius 1000 and 6 sensors give
// 1047.
std::int32_t ArcStep(std::int32_t radius, std::size_t count)
{
    return count == 0 ? 0 : RoundToInt(2 * kPi * radius / double(count));
}

} // namespace

// True for an empty list as well. The z coordinate is not looked at.
bool Unplaced(const std::vector<TAG_LOC_SENSOR3D>& sensors)
{
    return std::all_of(sensors.begin(), sensors.end(), [](const TAG_LOC_SENSOR3D& s) { return s.x == 0 && s.y == 0; });
}

void LayOutCylinder(std::vector<TAG_LOC_SENSOR3D>& sensors, const CylinderLayout& c)
{
    const std::int32_t R = c.radius, N = c.shellLength;
    const std::int32_t B = std::int32_t(c.belts);
    // A single belt between end belts has nothing to divide: it stands at the shell's start.
    std::int32_t spacing = 0, x0 = 0;
    if (c.endBelts) {
        // With belts on both ends, 4 belts on a length of 3000 stand at 0, 1000, 2000 and 3000.
        // Otherwise the spacing is 750 and the first belt stands half of it in, at 375, 1125, 1875
        // and 2625.
        spacing = B > 1 ? RoundToInt(double(N) / (B - 1)) : 0;
    } else {
        spacing = B > 0 ? RoundToInt(double(N) / B) : 0;
        x0 = RoundToInt(spacing * 0.5);
    }
    const auto shellCount = std::size_t(std::count_if(sensors.begin(), sensors.end(),
                                                      [](const TAG_LOC_SENSOR3D& s) { return s.kind == 0; }));
    const auto rim1 = std::size_t(std::count_if(sensors.begin(), sensors.end(),
                                                [](const TAG_LOC_SENSOR3D& s) { return RimOne(s.kind); }));
    const auto rim2 = std::size_t(std::count_if(sensors.begin(), sensors.end(),
                                                [](const TAG_LOC_SENSOR3D& s) { return RimTwo(s.kind); }));
    const std::int32_t a1 = ArcStep(R, rim1), a2 = ArcStep(R, rim2);
    // T - 2 is the number of belts that take shell sensors: a nonzero g keeps the first belt out
    // and a nonzero h the last. With 4 belts and 12 shell sensors, both nonzero gives 6 each on
    // belts 1 and 2, both zero gives 3 each on belts 0 to 3.
    const std::int32_t T = B + (c.g == 0 ? 1 : 0) + (c.h == 0 ? 1 : 0);
    const std::int32_t perBelt = T > 2 ? RoundToInt(double(shellCount) / (T - 2)) : std::int32_t(shellCount);
    const std::int32_t halfRound = RoundToInt(kPi * R);

    // Sized for at least one belt, and join ignores an index outside it, such as B - 1 when there
    // are no belts.
    std::vector<std::vector<std::size_t>> belts(std::size_t(std::max({T, B, 1})));
    const auto join = [&](std::int32_t belt, std::size_t sensor) {
        if (belt >= 0 && std::size_t(belt) < belts.size())
            belts[std::size_t(belt)].push_back(sensor);
    };
    std::int32_t current = c.g != 0 ? 1 : 0;
    const std::int32_t lastShellBelt = T - (c.g == 0 ? 1 : 0) - 1;
    std::int32_t t1 = 0, t2 = 0;
    for (std::size_t i = 0; i < sensors.size(); ++i) {
        TAG_LOC_SENSOR3D& s = sensors[i];
        switch (s.kind) {
        case 0:
            // A shell sensor beyond the last belt keeps no place.
            if (current < lastShellBelt) {
                join(current, i);
                // Shell sensors fill the belts in list order, moving on once a belt has its share.
                // Their coordinates follow only after this loop, when each belt's final size is
                // known.
                if (std::int32_t(belts[std::size_t(current)].size()) >= perBelt)
                    ++current;
            }
            break;
        case 1:
        case 5:
            s.x = x0;
            s.y = halfRound - t1;
            t1 += a1;
            join(0, i);
            if (s.kind == 5) {
                if (B > 1)
                    join(B - 1, i);
                // A kind 5 sensor uses up a step on the second rim too, so the kind 2 sensors
                // after it do not land on its slot.
                t2 += a2;
            }
            break;
        case 2:
            s.x = N - x0;
            // The second rim is turned by half a step against the slots counted from halfRound.
            s.y = halfRound - t2 - a2 / 2;
            t2 += a2;
            join(B - 1, i);
            break;
        case 3: s.x = -c.g, s.y = 0; break;
        case 4: s.x = N + c.h, s.y = 0; break;
        default: break;
        }
    }
    if (T > 2) {
        const std::int32_t last = T - (c.g == 0 && c.h == 0 ? 1 : 0) - 2;
        for (std::int32_t b = c.g != 0 ? 1 : 0; b <= last && std::size_t(b) < belts.size(); ++b) {
            const auto& belt = belts[std::size_t(b)];
            // A belt without sensors has no step round the shell.
            if (belt.empty())
                continue;
            const std::int32_t step = ArcStep(R, belt.size());
            for (std::size_t i = 0; i < belt.size(); ++i) {
                TAG_LOC_SENSOR3D& s = sensors[belt[i]];
                s.x = x0 + b * spacing;
                // Odd belts are turned by half a step so that neighbouring belts are staggered.
                // With radius 1000 and 4 sensors, even belts get 3142, 1571, 0 and -1571, and odd
                // belts lie 785 lower.
                s.y = halfRound - std::int32_t(i) * step - (b % 2 != 0 ? step / 2 : 0);
            }
        }
    }
    // Has to come last, as everything above measures x from the unmirrored end. On a length of
    // 3000, 375 becomes 2625.
    if (c.mirror)
        for (TAG_LOC_SENSOR3D& s : sensors)
            s.x = N - s.x;
}

// Places up to 26 sensors like the points of a cube projected on the sphere: first the 8 corners,
// then the 6 face centres, then the 12 edge middles. Sensors beyond these keep their coordinates.
void LayOutSphere(std::vector<TAG_LOC_SENSOR3D>& sensors, std::int32_t radius, std::uint32_t minVelocity,
                  std::uint32_t& maxVelocity)
{
    maxVelocity = std::uint32_t(RoundToInt(minVelocity * 1.2));
    const double R = radius;
    const double quarter = kPi * R / 2;    // 90° of arc
    const double eighth = kPi * R / 4;     // 45°
    // The arc from the equator to a cube corner, about 35.26 degrees; for radius 1000 it is 615.
    const double corner = R * std::asin(1 / std::sqrt(3.0));
    for (std::size_t k = 0; k < sensors.size(); ++k) {
        TAG_LOC_SENSOR3D& s = sensors[k];
        if (k < 8) {
            // Two sensors share each quarter turn, one below and one above the equator: k = 3 with
            // radius 1000 gets x 1571 and y 615.
            s.x = RoundToInt(double(k / 2) * quarter);
            s.y = RoundToInt(k % 2 == 0 ? -corner : corner);
            continue;
        }
        const std::size_t j = k - 8;
        if (j < 4) {
            s.x = RoundToInt(eighth + double(j) * quarter);
            s.y = 0;
        } else if (j == 4) {
            // At a pole every x means the same point, so only y is set.
            s.y = RoundToInt(-quarter);
        } else if (j == 5) {
            s.y = RoundToInt(quarter);
        } else if (j < 10) {
            s.x = RoundToInt(double(j - 6) * quarter);
        } else if (j < 18) {
            // The edge middles at 45 degrees below and above the equator, again in pairs per
            // quarter turn.
            s.x = RoundToInt(eighth + double((j - 10) / 2) * quarter);
            s.y = RoundToInt((j - 10) % 2 == 0 ? -eighth : eighth);
        }
    }
}

bool CoordinatesValid(int scheme, const Extents& e, std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (z < 0)
        return false;
    switch (scheme) {
    case kVolume: return x >= 0 && y >= 0 && x <= e.L && y <= e.W && z <= e.H;
    // W serves as the sphere's radius: at 1000, x may run to 6283 and y to 1570 either way. The
    // conversion to double lets the absolute value work for the lowest int too.
    case kSphere: return x >= 0 && x <= 2 * kPi * e.W && std::abs(double(y)) <= kPi / 2 * e.W;
    case kCylinder:
        return -e.g <= x && x <= e.L - 2 * e.g - e.h && std::abs(double(y)) <= kPi * e.H;
    default: return true;
    }
}

// The straight distance between coordinates, not the way round a surface. Squares are compared and
// the root is taken once at the end; fewer than two sensors give 0.
std::int32_t LargestDistance(const std::vector<TAG_LOC_SENSOR3D>& sensors)
{
    double largest = 0;
    for (std::size_t i = 0; i < sensors.size(); ++i)
        for (std::size_t j = i + 1; j < sensors.size(); ++j) {
            const double dx = double(sensors[i].x) - sensors[j].x;
            const double dy = double(sensors[i].y) - sensors[j].y;
            const double dz = double(sensors[i].z) - sensors[j].z;
            largest = std::max(largest, dx * dx + dy * dy + dz * dz);
        }
    return RoundToInt(std::sqrt(largest));
}

void PrefillFilterRanges(int scheme, const Extents& e, LocFilterOptions& f)
{
    // A range is filled only while its filter is off and its maximum is still 0, so limits already
    // entered survive.
    if (f.xOn == 0 && f.xMax == 0) {
        f.xMax = scheme == kCylinder ? e.L - 2 * e.g - e.h : scheme == kSphere ? RoundToInt(2 * kPi * e.W) : e.L;
        if (scheme == kCylinder && f.xMin == 0)
            f.xMin = -e.g;
    }
    if (f.yOn == 0 && f.yMax == 0) {
        if (scheme == kVolume) {
            f.yMax = e.W;
        } else {
            f.yMax = scheme == kCylinder ? RoundToInt(kPi * e.H) : RoundToInt(kPi / 2 * e.W);
            // The range round the shell or between the poles is symmetric, so the minimum is
            // replaced along with the maximum: a cylinder with H = 500 gets -1571 to 1571.
            f.yMin = -f.yMax;
        }
    }
    if (f.zOn == 0 && f.zMax == 0)
        f.zMax = e.H;
}

} // namespace details3d
