/*
 * Chooses which triangles or quadrangles of sensors become location zones, in one greedy pass from
 * small to large. BuildZones depends on the order of its stages: the candidates are generated and
 * sorted, each usable one is tested against those already taken, and the taken ones are written as
 * records into the array of the current form. Candidates carry their own copies of the
 * coordinates, while zone records hold only sensor indices and channels, so a record's centre key
 * is worked out again from m_sensors whenever it is needed.
 */
#include "main/locsetup/model/PlanarZoneBuilder.h"

#include "main/location/SensorCell.h"
#include "main/locsetup/model/TriangleRecord.h"
#include "main/locsetup/model/ZoneGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Opens a progress step for the length of a scope, when there is a progress to show.
class ProgressStep {
public:
    ProgressStep(IZoneBuildProgress* progress, IZoneBuildProgress::Step step, std::uint64_t count)
        : m_progress(progress)
    {
        if (m_progress)
            m_progress->Begin(step, static_cast<std::uint32_t>(std::min<std::uint64_t>(count, UINT32_MAX)));
    }
    // Runs on every way out of the scope, so a Begin is matched by an End even when an exception
    // passes through.
    ~ProgressStep()
    {
        if (m_progress)
            m_progress->End();
    }
    // A copy would call End a second time for the same Begin.
    ProgressStep(const ProgressStep&) = delete;
    ProgressStep& operator=(const ProgressStep&) = delete;

private:
    IZoneBuildProgress* m_progress;
};

} // namespace

// Candidates hold coordinates of the old list and are dropped. The zone arrays stay as they are,
// and their indices are from now on read against the new list, so changed sensors call for
// RebuildZones.
void PlanarZoneBuilder::SetSensors(std::vector<TAG_LOC_SENSOR> sensors)
{
    m_sensors = std::move(sensors);
    m_candidates.clear();
}

std::uint64_t PlanarZoneBuilder::CombinationCount(std::uint64_t n, std::int32_t form)
{
    // Both divisions are exact: three consecutive numbers multiply to a multiple of 6, and C(n,3)
    // * (n - 3) is a multiple of 4. For n = 5: 60 / 6 = 10, then 10 * 2 / 4 = 5.
    if (form == Rectangular)
        return n < 4 ? 0 : n * (n - 1) * (n - 2) / 6 * (n - 3) / 4;
    return n < 3 ? 0 : n * (n - 1) * (n - 2) / 6;
}

PlanePoint PlanarZoneBuilder::Corner(std::int32_t sensor) const
{
    // A zone record read from a damaged group may name no sensor of the list.
    if (sensor < 0 || static_cast<std::size_t>(sensor) >= m_sensors.size())
        return {0, 0};
    const TAG_LOC_SENSOR& s = m_sensors[static_cast<std::size_t>(sensor)];
    return {s.x, s.y};
}

// Unlike Corner this has no range check; its indices come from ForEachCombination, which stays
// within the list.
std::int32_t PlanarZoneBuilder::Channel(std::int32_t sensor) const
{
    return m_sensors[static_cast<std::size_t>(sensor)].channel;
}

bool PlanarZoneBuilder::FillZoneCandidates()
{
    m_candidates.clear();
    // Counted before channels are compared, so this is an upper bound. The limit admits up to 101
    // sensors for quadrangles (4082925 combinations) and 294 for triangles (4192244). The check
    // comes before the progress step and the reserve, so a refused list opens no step and takes no
    // memory.
    const std::uint64_t total = CombinationCount(m_sensors.size(), m_form);
    if (total > kMaxCandidates)
        return false;
    ProgressStep step(m_progress, IZoneBuildProgress::FillingCandidates, total);
    m_candidates.reserve(static_cast<std::size_t>(total));
    if (m_form == Rectangular)
        ForEachCombination(4, [this](const std::int32_t* s) { m_candidates.push_back(QuadCandidate(s)); });
    else
        ForEachCombination(3, [this](const std::int32_t* s) { m_candidates.push_back(TriangleCandidate(s)); });
    // Smallest first: by greatest distance, then area, and of equal ones the candidate
    // generated later comes first.
    std::reverse(m_candidates.begin(), m_candidates.end());
    // The sort must be stable: the reversal above sets the order of ties, and an unstable sort
    // would lose it and could change which zones are taken.
    std::stable_sort(m_candidates.begin(), m_candidates.end(),
                     [](const LocZoneCandidate& a, const LocZoneCandidate& b) {
                         return a.greatestDistance < b.greatestDistance ||
                                (a.greatestDistance == b.greatestDistance && a.area < b.area);
                     });
    return true;
}

// Calls make with every combination s[0] < s[1] < … of corners sensor indices in increasing
// order, leaving out those that hold one channel twice (a sensor and its seam copy never
// share a zone), and advances the progress by the combinations passed.
template <class Make>
void PlanarZoneBuilder::ForEachCombination(int corners, Make make)
{
    const auto n = static_cast<std::int32_t>(m_sensors.size());
    const std::uint64_t total = CombinationCount(m_sensors.size(), m_form);
    std::uint64_t steps = 0;
    int last = 0;
    // The loops of walk count directly in this array, one element per depth, so make sees the
    // current combination without a copy. With three corners the fourth element is left over and
    // means nothing.
    std::int32_t s[4] = {0, 1, 2, 3};
    // Depth-first over the positions; a position whose channel repeats an earlier one skips
    // every combination that continues from it.
    auto channelRepeats = [&](int place) {
        for (int earlier = 0; earlier < place; ++earlier)
            if (Channel(s[place]) == Channel(s[earlier]))
                return true;
        return false;
    };
    auto walk = [&](auto& self, int place, std::int32_t from) -> void {
        for (s[place] = from; s[place] < n; ++s[place]) {
            if (channelRepeats(place))
                continue;
            if (place + 1 < corners) {
                self(self, place + 1, s[place] + 1);
                continue;
            }
            if (m_progress && total != 0) {
                // Only complete combinations are counted, not those skipped for a repeated
                // channel, so the last percentage may stay below 100. Advance is called only when
                // the whole percentage rises, at most 100 times in a walk.
                const int percent = static_cast<int>(++steps * 100 / total);
                if (percent > last) {
                    last = percent;
                    m_progress->Advance(percent);
                }
            }
            make(s);
        }
    };
    walk(walk, 0, 0);
}

LocZoneCandidate PlanarZoneBuilder::TriangleCandidate(const std::int32_t sensor[4]) const
{
    LocZoneCandidate c;
    for (int i = 0; i < 3; ++i) {
        c.sensor[i] = sensor[i];
        c.corner[i] = Corner(sensor[i]);
    }
    // A triangle has no fourth sensor; dropped = 3 makes the centre key and the overlap test leave
    // out the unused corner.
    c.sensor[3] = -1;
    c.dropped = 3;
    const PlanePoint* p = c.corner;
    const double d[3] = {PointDist2(p[0], p[1]), PointDist2(p[2], p[0]), PointDist2(p[2], p[1])};
    double smallest = 0.0;
    c.area = TriangleMetrics(d, smallest, c.greatestDistance);
    if (PointSegmentSide(p[0], p[1], p[2]) == 0)
        c.area = 0.0; // collinear: offered to the zone list, never built
    c.ComputeCentreKey();
    return c;
}

LocZoneCandidate PlanarZoneBuilder::QuadCandidate(const std::int32_t sensor[4]) const
{
    LocZoneCandidate c;
    for (int i = 0; i < 4; ++i) {
        c.sensor[i] = sensor[i];
        c.corner[i] = Corner(sensor[i]);
    }
    const PlanePoint* p = c.corner; // follows the corners when they are reordered
    // Squared distances in the pair order that OrderCorners expects: (0,1), (2,0), (2,1), (3,0),
    // (3,1), (3,2).
    double d[6] = {PointDist2(p[0], p[1]), PointDist2(p[2], p[0]), PointDist2(p[2], p[1]),
                   PointDist2(p[3], p[0]), PointDist2(p[3], p[1]), PointDist2(p[3], p[2])};
    double smallest = 0.0;
    if (c.ClassifyQuad() != 0) {
        // The zone is the triangle of the three other corners, unless two sensors coincide.
        PlanePoint rest[3];
        int r = 0;
        for (int q = 0; q < 4; ++q)
            if (q != c.dropped)
                rest[r++] = p[q];
        // Measured on the three remaining corners only, so the dropped sensor affects neither the
        // area nor the sort position. With corner 1 dropped, rest holds corners 0, 2 and 3.
        const double sides[3] = {PointDist2(rest[0], rest[1]), PointDist2(rest[2], rest[0]),
                                 PointDist2(rest[2], rest[1])};
        if (c.area != 0.0 && PointSegmentSide(rest[0], rest[1], rest[2]) != 0)
            c.area = TriangleMetrics(sides, smallest, c.greatestDistance);
        else
            c.area = c.greatestDistance = 0.0;
    } else {
        // Must come before the split below: only when no sides cross is (0, 2) a diagonal that
        // parts the zone into two triangles. It also moves d along, so the pair indices stay
        // right.
        c.OrderCorners(d);
        // Both halves are flat, so the four sensors lie in one line; area 0 keeps the zone from
        // being taken.
        if (PointSegmentSide(p[0], p[1], p[2]) == 0 && PointSegmentSide(p[0], p[2], p[3]) == 0) {
            c.area = c.greatestDistance = 0.0;
        } else {
            // Two triangles on the diagonal (0, 2): sides (d01, d21, d20) and (d30, d32, d20).
            double greatest = 0.0;
            const double first[3] = {d[0], d[2], d[1]};
            const double second[3] = {d[3], d[5], d[1]};
            c.area = TriangleMetrics(first, smallest, greatest) + TriangleMetrics(second, smallest, greatest);
            // Taken over all six distances because the other diagonal, d[4], belongs to neither
            // triangle. A square of side 10 gives the root of 200, about 14.1.
            c.greatestDistance = std::sqrt(*std::max_element(d, d + 6));
        }
    }
    c.ComputeCentreKey();
    return c;
}

// When the candidates are refused, the zone arrays are untouched here, but RebuildZones has
// already emptied them by then.
bool PlanarZoneBuilder::BuildZones()
{
    if (!FillZoneCandidates())
        return false;
    TestCandidates();
    for (const LocZoneCandidate& c : m_candidates)
        if (c.accepted)
            InsertByCentreKey(c);
    return true;
}

void PlanarZoneBuilder::TestCandidates()
{
    ProgressStep step(m_progress, IZoneBuildProgress::TestingZones, m_candidates.size());
    // The pointers stay valid because m_candidates is not resized during this pass.
    std::vector<const LocZoneCandidate*> taken;
    int last = 0;
    for (std::size_t t = 0; t < m_candidates.size(); ++t) {
        if (m_progress) {
            const int percent = static_cast<int>(t * 100 / m_candidates.size());
            if (percent > last) {
                last = percent;
                m_progress->Advance(percent);
            }
        }
        LocZoneCandidate& c = m_candidates[t];
        c.accepted = 0;
        // Area is set to exactly 0.0 for degenerate candidates, so the plain comparison is enough.
        // Skipped ones never block a later candidate.
        if (c.area == 0.0)
            continue;
        const bool overlaps = std::any_of(taken.begin(), taken.end(), [&](const LocZoneCandidate* o) {
            return ZonesOverlap(o->corner, o->dropped, c.corner, c.dropped) != 0;
        });
        if (!overlaps) {
            c.accepted = 1;
            taken.push_back(&c);
        }
    }
}

bool PlanarZoneBuilder::RebuildZones()
{
    m_triangles.clear();
    m_quads.clear();
    return BuildZones();
}

std::uint32_t PlanarZoneBuilder::MaxZoneSpan() const
{
    std::uint32_t span = 0;
    if (m_form == Rectangular)
        for (const TAG_LOC_QUAD& q : m_quads)
            span = std::max(span, MaxPointDistance(Corner(q.sensor[0]), Corner(q.sensor[1]),
                                                   Corner(q.sensor[2]), Corner(q.sensor[3])));
    else
        for (const TAG_LOC_TRIANGLE& t : m_triangles)
            span = std::max(span, MaxPointDistance(Corner(t.sensor[0]), Corner(t.sensor[1]), Corner(t.sensor[2])));
    return span;
}

TAG_LOC_TRIANGLE PlanarZoneBuilder::TriangleOf(const LocZoneCandidate& c) const
{
    return MakeTriangle(c.sensor, m_sensors);
}

TAG_LOC_QUAD PlanarZoneBuilder::QuadOf(const LocZoneCandidate& c) const
{
    // The corner position is turned into a sensor index because MakeQuad sorts the corners by
    // channel, which would make a position point to another sensor.
    return MakeQuad(c.sensor, m_sensors, c.dropped < 0 ? -1 : c.sensor[c.dropped]);
}

int PlanarZoneBuilder::FindZone(const LocZoneCandidate& c) const
{
    if (m_form == Rectangular) {
        // Only the sensors are filled in; the channels stay zero in both cells. The dropped corner
        // plays no part in the match.
        SensorCell4 cell{}, other{};
        for (int i = 0; i < 4; ++i)
            cell.sensors[i] = static_cast<std::uint32_t>(c.sensor[i]);
        for (std::size_t z = 0; z < m_quads.size(); ++z) {
            for (int i = 0; i < 4; ++i)
                other.sensors[i] = static_cast<std::uint32_t>(m_quads[z].sensor[i]);
            if (SameMembers4(cell, other) != 0)
                return static_cast<int>(z);
        }
        return -1;
    }
    for (std::size_t z = 0; z < m_triangles.size(); ++z)
        if (SameSensorTriple(c.sensor, m_triangles[z].sensor))
            return static_cast<int>(z);
    return -1;
}

// The key is built from plain sums, so the channel order of a record gives the same key as the
// candidate's own order. Corner x of 0, 30 and 60 give 90 + 30 = 120, four times the mean of 30.
void PlanarZoneBuilder::RecordKey(const TAG_LOC_TRIANGLE& zone, std::int64_t key[2]) const
{
    LocZoneCandidate c;
    for (int i = 0; i < 3; ++i)
        c.corner[i] = Corner(zone.sensor[i]);
    c.dropped = 3;
    c.ComputeCentreKey();
    key[0] = c.key[0];
    key[1] = c.key[1];
}

void PlanarZoneBuilder::RecordKey(const TAG_LOC_QUAD& zone, std::int64_t key[2]) const
{
    LocZoneCandidate c;
    c.dropped = -1;
    for (int i = 0; i < 4; ++i) {
        c.corner[i] = Corner(zone.sensor[i]);
        // Without the test for extra >= 0, a damaged record with sensor −1 would match the −1 that
        // means no dropped corner.
        if (zone.extra >= 0 && zone.sensor[i] == zone.extra)
            c.dropped = i;
    }
    c.ComputeCentreKey();
    key[0] = c.key[0];
    key[1] = c.key[1];
}

void PlanarZoneBuilder::InsertByCentreKey(const LocZoneCandidate& candidate)
{
    std::int64_t zoneKey[2];
    auto insert = [&](auto& zones, const auto& record) {
        // Relies on the array being in key order already. With keys (120,40) and (200,0), a
        // candidate (150,9) goes between them, and one of (120,40) goes to the front: of equal
        // keys the last inserted stands first. When no zone qualifies, the record is appended.
        auto place = std::find_if(zones.begin(), zones.end(), [&](const auto& zone) {
            RecordKey(zone, zoneKey);
            return zoneKey[0] > candidate.key[0] || (zoneKey[0] == candidate.key[0] && zoneKey[1] >= candidate.key[1]);
        });
        zones.insert(place, record);
    };
    if (m_form == Rectangular)
        insert(m_quads, QuadOf(candidate));
    else
        insert(m_triangles, TriangleOf(candidate));
}
