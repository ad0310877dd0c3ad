/*
 * Places the sensors of a tank bottom and groups them into triangular or rectangular location
 * zones, in two separate ways. ArrangeSensors overwrites the coordinates and then has ArrangeZones
 * build zones from the sensor indices alone. NewZones leaves the sensors where they stand: it
 * fills the distance table, and Walk slides a window along a chain of nearest neighbours until
 * RepeatsZone or the closing of the ring ends it. The table describes the sensors as they stood at
 * the last CalcDistance, so that call has to come before a search.
 */
#include "main/locsetup/model/BottomZoneBuilder.h"

#include "common/RoundToInt.h"
#include "main/location/SensorCell.h"
#include "main/locsetup/model/PlanarZoneBuilder.h"
#include "main/locsetup/model/TriangleRecord.h"
#include "main/locsetup/model/ZoneGeometry.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace {

constexpr double kNoDistance = 1e99;   // the diagonal: a sensor is never its own neighbour
constexpr double kSearchStart = 1e98;  // only a real distance replaces it

} // namespace

// The corner count, not m_form, picks the array: 3 goes to the triangles, anything else to the
// quads.
void BottomZoneBuilder::AddZone(const std::int32_t* sensors, int corners)
{
    if (corners == 3)
        m_triangles.push_back(MakeTriangle(sensors, m_sensors));
    else
        m_quads.push_back(MakeQuad(sensors, m_sensors, -1));
}

void BottomZoneBuilder::ArrangeSensors()
{
    const std::int32_t n = Count();
    const std::int32_t c = m_geometry.CentreSensor();
    const bool hasCentre = c >= 0 && c < n;
    const std::int32_t m = hasCentre ? n - 1 : n;
    // The centre sensor takes no share of the circle: with 5 sensors and the centre at index 2, m
    // is 4 and the step a quarter turn. Without a wall sensor m is 0, and the test avoids the
    // division.
    const double step = m > 0 ? 2.0 * std::numbers::pi / m : 0.0;
    const double outer = m_geometry.Radius() + m_geometry.Height();
    for (std::int32_t i = 0; i < n; ++i) {
        TAG_LOC_SENSOR& s = m_sensors[static_cast<std::size_t>(i)];
        if (hasCentre && i == c) {
            s.x = s.y = 0;
            continue;
        }
        // Closes the gap the centre leaves in the numbering: sensors 0, 1, 3, 4 of that example
        // take places 0, 1, 2, 3.
        const std::int32_t k = hasCentre && i > c ? i - 1 : i;
        s.x = RoundToInt(std::cos(k * step) * outer);
        s.y = RoundToInt(std::sin(k * step) * outer);
    }

    ArrangeZones(hasCentre ? c : -1);
}

void BottomZoneBuilder::ArrangeZones(std::int32_t centre)
{
    m_triangles.clear();
    m_quads.clear();
    const std::int32_t n = Count();
    const int corners = CornersPerZone();
    if (centre >= 0) {
        // A fan round the centre: the zones that close the ring first, then one zone per
        // step along the wall sensors b.
        std::vector<std::int32_t> b;
        for (std::int32_t i = 0; i < n; ++i)
            if (i != centre)
                b.push_back(i);
        const auto m = static_cast<std::int32_t>(b.size());
        // With exactly as many sensors as corners the loop below already yields the only possible
        // zone, and a closing zone would name the same sensors again.
        if (corners < n && corners == 3) {
            const std::int32_t closing[3] = {b[m - 1], centre, b[0]};
            AddZone(closing, 3);
        } else if (corners < n) {
            // Two windows of three wall sensors cross the seam of the ring. With four wall sensors
            // these are b2, b3, b0 and b3, b0, b1; the loop adds b0, b1, b2 and b1, b2, b3, so
            // there is one zone per wall sensor.
            const std::int32_t first[4] = {b[m - 2], centre, b[m - 1], b[0]};
            const std::int32_t second[4] = {b[m - 1], b[0], b[1], centre};
            AddZone(first, 4);
            AddZone(second, 4);
        }
        // With fewer sensors than corners the bound is zero or negative, so b is not read past its
        // end.
        for (std::int32_t j = 0; j < n - corners + 1; ++j) {
            const std::int32_t zone[4] = {b[j], b[j + 1], corners == 3 ? centre : b[j + 2], centre};
            AddZone(zone, corners);
        }
        return;
    }
    // Every combination, in increasing order: few sensors make this the useful default, and a
    // count that could not be held builds none.
    if (PlanarZoneBuilder::CombinationCount(std::uint64_t(n), m_form) > PlanarZoneBuilder::kMaxCandidates)
        return;
    std::int32_t s[4] = {0, 0, 0, 0};
    // The lambda takes itself as an argument because it cannot name itself in its own body. Each
    // place starts above the one before it, so no combination repeats: four sensors and three
    // corners give 012, 013, 023, 123.
    auto walk = [&](auto& self, int place, std::int32_t from) -> void {
        for (s[place] = from; s[place] < n; ++s[place]) {
            if (place + 1 < corners)
                self(self, place + 1, s[place] + 1);
            else
                AddZone(s, corners);
        }
    };
    walk(walk, 0, 0);
}

bool BottomZoneBuilder::CalcDistance()
{
    const auto n = static_cast<std::size_t>(Count());
    if (n > kMaxTableSensors)
        return false;
    // The loop below never writes the diagonal, so a table that already has the right size can be
    // refilled in place.
    if (m_tableSize != n || m_distance.size() != n * n) {
        try {
            m_distance.assign(n * n, kNoDistance);
        } catch (const std::bad_alloc&) {
            // Size 0 matches no non-empty sensor set, so NearestSensor and FindSeedSensors refuse
            // to read the table until a later fill succeeds.
            m_distance.clear();
            m_tableSize = 0;
            return false;
        }
        m_tableSize = n;
    }
    const std::int32_t centre = m_geometry.CentreSensor();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            if (std::int32_t(i) == centre || std::int32_t(j) == centre)
                continue;
            // Widening before the subtraction keeps the difference of two 32-bit coordinates from
            // overflowing. The root is left out because only the order of the distances matters.
            const double dx = double(std::int64_t(m_sensors[i].x) - m_sensors[j].x);
            const double dy = double(std::int64_t(m_sensors[i].y) - m_sensors[j].y);
            m_distance[i * n + j] = m_distance[j * n + i] = dx * dx + dy * dy;
        }
    return true;
}

std::int32_t BottomZoneBuilder::NearestSensor(std::int32_t from, std::int32_t leaveOut1, std::int32_t leaveOut2) const
{
    const std::int32_t n = Count();
    if (from < 0 || from >= n || m_tableSize != static_cast<std::size_t>(n))
        return -1;
    const std::int32_t centre = m_geometry.CentreSensor();
    double best = kSearchStart;
    std::int32_t nearest = -1;
    for (std::int32_t i = 0; i < n; ++i) {
        if (i == centre || i == leaveOut1 || i == leaveOut2)
            continue;
        const double d = m_distance[static_cast<std::size_t>(from) * m_tableSize + static_cast<std::size_t>(i)];
        // The strict comparison lets the lower index win among equally near sensors, which is
        // common in an even arrangement.
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

bool BottomZoneBuilder::FindSeedSensors(int k, std::int32_t seeds[4]) const
{
    const std::int32_t n = Count();
    if (m_tableSize != static_cast<std::size_t>(n) || n < k || k < 2 || k > 4)
        return false;
    const std::int32_t centre = m_geometry.CentreSensor();
    std::int32_t first = -1;
    for (std::int32_t i = 0; i < n; ++i) {
        if (i == centre)
            continue;
        // Compared as unsigned, so a negative channel ranks after the non-negative ones; among
        // equal channels the lower index stays.
        const auto channel = static_cast<std::uint32_t>(m_sensors[static_cast<std::size_t>(i)].channel);
        if (first < 0 || channel < static_cast<std::uint32_t>(m_sensors[static_cast<std::size_t>(first)].channel))
            first = i;
    }
    seeds[0] = first;
    // A failed search hands −1 to the next one, which then returns −1 too, so the check at the end
    // catches a failure at any step. The fourth search leaves out only the second seed and may
    // return to the first; RepeatsZone then refuses that zone.
    seeds[1] = NearestSensor(first, -1, -1);
    if (k >= 3)
        seeds[2] = NearestSensor(seeds[1], first, -1);
    if (k == 4)
        seeds[3] = NearestSensor(seeds[2], seeds[1], -1);
    return std::all_of(seeds, seeds + k, [](std::int32_t s) { return s >= 0; });
}

bool BottomZoneBuilder::RepeatsZone(const std::int32_t* sensors, int count) const
{
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (sensors[i] == sensors[j])
                return true; // a zone naming one sensor twice is no zone
    if (count == 3) {
        return std::any_of(m_triangles.begin(), m_triangles.end(),
                           [&](const TAG_LOC_TRIANGLE& t) { return SameSensorTriple(sensors, t.sensor); });
    }
    SensorCell4 cell{};
    for (int i = 0; i < 4; ++i)
        cell.sensors[i] = static_cast<std::uint32_t>(sensors[i]);
    return std::any_of(m_quads.begin(), m_quads.end(), [&](const TAG_LOC_QUAD& q) {
        SensorCell4 other{};
        for (int i = 0; i < 4; ++i)
            other.sensors[i] = static_cast<std::uint32_t>(q.sensor[i]);
        return SameMembers4(cell, other) != 0;
    });
}

void BottomZoneBuilder::Walk(int corners)
{
    const std::int32_t n = Count();
    // Only one zone is possible here, so no chain is needed; a triangle uses just the first three
    // indices.
    if (n == corners) {
        const std::int32_t all[4] = {0, 1, 2, 3};
        AddZone(all, corners);
        return;
    }
    const std::int32_t centre = m_geometry.CentreSensor();
    const bool hasCentre = centre >= 0 && centre < n;
    // The wall sensors of one zone are consecutive sensors of the chain; a zone round the
    // centre sensor has one fewer.
    const int wall = hasCentre ? corners - 1 : corners;
    std::int32_t chain[4] = {-1, -1, -1, -1};
    if (!FindSeedSensors(wall, chain))
        return; // no seeds, no zone
    // Kept apart because the window slides on and overwrites chain[1]. A chain 0, 1, 2, 3, 4 that
    // closes to 0 gives the triangles 012, 123, 234, 340, 401; the last one has sensor 1 in third
    // place, which ends the walk.
    const std::int32_t second = chain[1];
    for (std::int32_t built = 0; built < n; ++built) {
        std::int32_t zone[4];
        std::int32_t* wallCorners = zone;
        if (hasCentre)
            *wallCorners++ = centre;
        std::copy(chain, chain + wall, wallCorners);
        if (RepeatsZone(zone, corners))
            return;
        AddZone(zone, corners);
        // Round once: the third chain sensor of the zone just built is the second seed
        // again (a fan of triangles asks the same of the sensor that would come next).
        const bool fan = hasCentre && corners == 3;
        if (!fan && chain[2] == second)
            return;
        // Leaving out the last sensor's predecessor keeps the chain from turning straight back.
        const std::int32_t next = NearestSensor(chain[wall - 1], chain[wall - 2], -1);
        if (next < 0 || (fan && next == second))
            return;
        std::copy(chain + 1, chain + wall, chain);
        chain[wall - 1] = next;
    }
}

bool BottomZoneBuilder::NewZones()
{
    // Has to come before the clearing, so that a failure returns with the old zones still in
    // place.
    if (!CalcDistance())
        return false;
    m_triangles.clear();
    m_quads.clear();
    Walk(CornersPerZone());
    return true;
}

std::uint32_t BottomZoneBuilder::MaxCellSpan() const
{
    const auto outer = static_cast<std::uint32_t>(std::max(0, m_geometry.OuterRadius()));
    const std::uint32_t count = ZoneCount();
    if (count == 0)
        return outer;
    if (count == 1)
        return 2 * outer;
    auto point = [&](std::int32_t i) -> PlanePoint {
        // A zone corner that names no sensor is measured as if it stood at the centre of the
        // bottom.
        if (i < 0 || static_cast<std::size_t>(i) >= m_sensors.size())
            return {0, 0};
        return {m_sensors[static_cast<std::size_t>(i)].x, m_sensors[static_cast<std::size_t>(i)].y};
    };
    std::uint32_t span = outer;
    for (const TAG_LOC_TRIANGLE& t : m_triangles)
        if (m_form == Triangular)
            span = std::max(span, MaxPointDistance(point(t.sensor[0]), point(t.sensor[1]), point(t.sensor[2])));
    for (const TAG_LOC_QUAD& q : m_quads)
        if (m_form == Rectangular)
            span = std::max(span, MaxPointDistance(point(q.sensor[0]), point(q.sensor[1]), point(q.sensor[2]),
                                                   point(q.sensor[3])));
    return span;
}
