/*
 * Builds, compares, measures and filters triangular and four-cornered zones over a table of sensor
 * points, keeping no state between calls. Zones hold indices into that table, so a zone may only
 * be used with the table it was built from, or one whose points keep their places. The belt
 * builders and the candidate searches make their records through Triangle or Quad, which copy the
 * channels in and sort the corners. Quadrangles are converted to a SensorCell4 for sorting,
 * swapping and comparing, then written back. The span and wrap routines skip zones with indices
 * outside the table, whereas Triangle and Quad throw on them.
 */
#include "main/locsetup/model/VesselZones.h"

#include "main/locsetup/model/TriangleRecord.h"

#include "main/locsetup/model/ZoneGeometry.h"

#include "main/location/SensorCell.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// An index outside the table gives −1, which matches no point kind, so callers can compare the
// result without a bounds check of their own.
std::int32_t KindAt(const std::vector<TAG_LOC_SENSOR>& points, std::int32_t index)
{
    return index >= 0 && std::size_t(index) < points.size() ? points[std::size_t(index)].kind : -1;
}

// Whether a cover centre among the corners has a partner off its own cover's rim.
bool CentreOffItsRim(const std::vector<TAG_LOC_SENSOR>& points, const std::int32_t* corners, int count)
{
    for (int c = 0; c < count; ++c) {
        const std::int32_t kind = KindAt(points, corners[c]);
        if (kind != 3 && kind != 4)
            continue;
        // Kind 3 accepts partners of kind 1, kind 4 those of kind 2, and both accept 5. Two
        // centres of the same cover therefore refuse each other as well: for kinds 3, 3, 1 the
        // second 3 is neither 1 nor 5.
        const std::int32_t rim = kind == 3 ? 1 : 2;
        for (int o = 0; o < count; ++o) {
            const std::int32_t partner = KindAt(points, corners[o]);
            if (o != c && partner != rim && partner != 5)
                return true;
        }
    }
    return false;
}

// Carries only the corner indices and their channels; the record's extra field has no place in the
// cell, and TakeCell leaves it as it stands in the target.
SensorCell4 CellOf(const TAG_LOC_QUAD& q)
{
    SensorCell4 cell{};
    for (int i = 0; i < 4; ++i) {
        cell.sensors[i] = std::uint32_t(q.sensor[i]);
        cell.channels[i] = std::uint32_t(q.channel[i]);
    }
    return cell;
}

void TakeCell(const SensorCell4& cell, TAG_LOC_QUAD& q)
{
    for (int i = 0; i < 4; ++i) {
        q.sensor[i] = std::int32_t(cell.sensors[i]);
        q.channel[i] = std::int32_t(cell.channels[i]);
    }
}

bool SameChannels(const TAG_LOC_QUAD& a, const TAG_LOC_QUAD& b) { return SameChannels4(CellOf(a), CellOf(b)) != 0; }

double Distance2(const TAG_LOC_SENSOR& a, const TAG_LOC_SENSOR& b)
{
    // The coordinates are widened before subtracting, so points far apart cannot overflow the
    // integer type.
    const double dx = double(a.x) - double(b.x), dy = double(a.y) - double(b.y);
    return dx * dx + dy * dy;
}

} // namespace

TAG_LOC_TRIANGLE VesselZones::Triangle(const std::vector<TAG_LOC_SENSOR>& points, std::int32_t p, std::int32_t q,
                                       std::int32_t r)
{
    // The at() calls throw std::out_of_range for an index the table lacks, so callers with
    // doubtful indices must check them first, as BuildBeltTriangles does.
    TAG_LOC_TRIANGLE t{{p, q, r}, {points.at(std::size_t(p)).channel, points.at(std::size_t(q)).channel,
                                    points.at(std::size_t(r)).channel}};
    SortThree(t);
    return t;
}

TAG_LOC_QUAD VesselZones::Quad(const std::vector<TAG_LOC_SENSOR>& points, const std::int32_t corners[4],
                               std::int32_t dropped)
{
    TAG_LOC_QUAD q{};
    for (int i = 0; i < 4; ++i) {
        q.sensor[i] = corners[i];
        q.channel[i] = points.at(std::size_t(corners[i])).channel;
    }
    q.extra = dropped;
    SensorCell4 cell = CellOf(q);
    // After this the corners stand in channel order, no longer in the order round the outline in
    // which the caller may have given them. Code that needs the outline cannot take it from the
    // record.
    SortChannels4(cell);
    TakeCell(cell, q);
    return q;
}

int VesselZones::CornerPosition(const std::int32_t* corners, int count, std::int32_t point)
{
    for (int i = 0; i < count; ++i)
        if (corners[i] == point)
            return i + 1;
    return 0;
}

bool VesselZones::IsOneSided(const std::vector<TAG_LOC_SENSOR>& points, const std::int32_t* corners, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        const std::int32_t kind = KindAt(points, corners[i]);
        // For example kinds 1, 3, 5 add up to 3, the corner count, and are one-sided; kinds 1, 1,
        // 0 add up to 2 and are not.
        sum += kind == 1 || kind == 3 || kind == 5 ? 1 : kind == 2 || kind == 4 ? -1 : 0;
    }
    return sum == count || sum == -count;
}

std::int32_t VesselZones::ClassOf(const std::vector<TAG_LOC_SENSOR>& points, const std::int32_t* corners, int count)
{
    bool anyLeftCentre = false, anyRightCentre = false, allLeft = true, allRight = true;
    for (int i = 0; i < count; ++i) {
        const std::int32_t kind = KindAt(points, corners[i]);
        anyLeftCentre = anyLeftCentre || kind == 3;
        anyRightCentre = anyRightCentre || kind == 4;
        allLeft = allLeft && (kind == 1 || kind == 5);
        allRight = allRight && (kind == 2 || kind == 5);
    }
    // The order of the tests decides mixed cases: a cover centre outranks the rims, and corners
    // that are all of kind 5 satisfy both rim flags but get class 1 because the left is asked
    // first. Kinds 1, 2, 5 satisfy neither flag and give 0.
    return anyLeftCentre ? 3 : anyRightCentre ? 4 : allLeft ? 1 : allRight ? 2 : 0;
}

std::int32_t VesselZones::FindSensor(const std::vector<TAG_LOC_SENSOR>& points, std::size_t pointCount,
                                     const TAG_LOC_SENSOR& r)
{
    const std::size_t n = std::min(pointCount, points.size());
    // Position is compared along with the channel because a copy added at the cut has the same
    // channel as its sensor. Kind and colour play no part in the match.
    for (std::size_t i = 0; i < n; ++i)
        if (points[i].channel == r.channel && points[i].x == r.x && points[i].y == r.y)
            return std::int32_t(i);
    return -1;
}

bool VesselZones::HasSensorKey(const std::vector<TAG_LOC_SENSOR>& points, std::size_t sensorCount,
                               std::size_t pointCount, std::int32_t channel)
{
    const std::size_t n = std::min(pointCount, points.size());
    // Starting at sensorCount keeps the sensors themselves out of the search; when no points were
    // added, the loop does not run and the answer is false.
    for (std::size_t i = sensorCount; i < n; ++i)
        if (points[i].channel == channel)
            return true;
    return false;
}

std::optional<TAG_LOC_SENSOR> VesselZones::NearestByY(const std::vector<TAG_LOC_SENSOR>& belt, std::int32_t y)
{
    std::optional<TAG_LOC_SENSOR> best;
    std::int64_t bestDistance = 0;
    for (const TAG_LOC_SENSOR& s : belt) {
        // The subtraction is done in 64 bits, since the difference of two 32-bit values may not
        // fit in 32. With belt points at y 100 and 300 and a target of 200, both distances are 100
        // and the strict comparison below keeps the first.
        const std::int64_t d = std::abs(std::int64_t(s.y) - y);
        if (!best || d < bestDistance) {
            best = s;
            bestDistance = d;
        }
    }
    return best;
}

double VesselZones::AngleCosine(const TAG_LOC_SENSOR& p, const TAG_LOC_SENSOR& q, const TAG_LOC_SENSOR& r)
{
    // Law of cosines on squared lengths. With r at (0, 0), p at (3, 0) and q at (0, 4) the squares
    // are 9, 16 and 25, so the numerator is 0 and the angle is a right one. The fallback of 1.0 is
    // the cosine of a zero angle, which makes a coincident point the least attractive choice in
    // BuildBeltTriangles, where the smaller cosine wins.
    const double pr2 = Distance2(p, r), qr2 = Distance2(q, r), pq2 = Distance2(p, q);
    const double denominator = 2 * std::sqrt(pr2) * std::sqrt(qr2);
    return denominator == 0 ? 1.0 : (pr2 + qr2 - pq2) / denominator;
}

std::vector<TAG_LOC_TRIANGLE> VesselZones::TriangleCandidates(const std::vector<TAG_LOC_SENSOR>& points,
                                                              const std::vector<TAG_LOC_TRIANGLE>& existing)
{
    std::vector<TAG_LOC_TRIANGLE> found;
    const auto n = std::int32_t(points.size());
    for (std::int32_t p = 0; p < n; ++p)
        for (std::int32_t q = p + 1; q < n; ++q)
            for (std::int32_t r = q + 1; r < n; ++r) {
                const std::int32_t corners[3] = {p, q, r};
                const std::int32_t cp = points[std::size_t(p)].channel, cq = points[std::size_t(q)].channel,
                                   cr = points[std::size_t(r)].channel;
                // Copies of one sensor share its channel, so this also keeps a sensor and its copy
                // out of the same zone.
                if (cp == cq || cp == cr || cq == cr || CentreOffItsRim(points, corners, 3))
                    continue;
                const TAG_LOC_TRIANGLE t = Triangle(points, p, q, r);
                const bool oneSided = IsOneSided(points, corners, 3);
                bool dropped = false;
                // Off the covers only the same three points count as a repeat, so a zone with the
                // same channels but other copies of the points is still offered. On one cover the
                // channels alone decide.
                for (const TAG_LOC_TRIANGLE& z : existing)
                    dropped = dropped || SameSensorTriple(t.sensor, z.sensor) || (oneSided && SameTriangle(t, z));
                // The indices rise strictly, so a set of points comes up once; only the channel
                // comparison is needed against the zones already found.
                for (const TAG_LOC_TRIANGLE& z : found)
                    dropped = dropped || (oneSided && SameTriangle(t, z));
                if (!dropped)
                    found.push_back(t);
            }
    return found;
}

std::vector<TAG_LOC_QUAD> VesselZones::QuadCandidates(const std::vector<TAG_LOC_SENSOR>& points,
                                                      const std::vector<TAG_LOC_QUAD>& existing)
{
    std::vector<TAG_LOC_QUAD> found;
    const auto n = std::int32_t(points.size());
    const auto channel = [&points](std::int32_t i) { return points[std::size_t(i)].channel; };
    for (std::int32_t p = 0; p < n; ++p)
        for (std::int32_t q = p + 1; q < n; ++q)
            for (std::int32_t r = q + 1; r < n; ++r) {
                const std::int32_t triple[3] = {p, q, r};
                // A cover centre that clashes within the triple clashes whatever the fourth corner
                // is, so the triple is rejected before the inner loop.
                if (channel(p) == channel(q) || channel(p) == channel(r) || channel(q) == channel(r) ||
                    CentreOffItsRim(points, triple, 3))
                    continue;
                // The fourth corner may be lower or higher than p. Points 0, 1, 2, 3 appear as (0,
                // 2, 3) with 1 and as (1, 2, 3) with 0. The pass where k equals p is dropped by
                // the channel test below.
                for (std::int32_t k = 0; k < q; ++k) {
                    if (channel(k) == channel(p) || channel(k) == channel(q) || channel(k) == channel(r))
                        continue;
                    const std::int32_t corners[4] = {p, q, r, k};
                    // Repeated with all four corners, because the fourth may itself be a centre or
                    // may be a wrong partner for one in the triple.
                    if (CentreOffItsRim(points, corners, 4))
                        continue;
                    const TAG_LOC_QUAD z = Quad(points, corners);
                    const bool oneSided = IsOneSided(points, corners, 4);
                    bool dropped = false;
                    for (const TAG_LOC_QUAD& e : existing)
                        dropped = dropped || SameCorners(z, e) || (oneSided && SameChannels(z, e));
                    // The fourth corner runs over every index before q, so each set of
                    // corners comes twice: it is offered once.
                    for (const TAG_LOC_QUAD& e : found)
                        dropped = dropped || SameCorners(z, e) || (oneSided && SameChannels(z, e));
                    if (!dropped)
                        found.push_back(z);
                }
            }
    return found;
}

void VesselZones::BuildBeltTriangles(const std::vector<TAG_LOC_SENSOR>& points, const std::vector<TAG_LOC_SENSOR>& a,
                                     const std::vector<TAG_LOC_SENSOR>& b, std::vector<TAG_LOC_TRIANGLE>& zones)
{
    if (a.empty() || b.empty())
        return;
    std::size_t i = 0, j = 0;
    // Walks a strip between the belts: a[i] and b[j] form the current edge, and each step advances
    // one belt by one point. That takes a.size() + b.size() − 2 steps, so belts of 3 and 2 points
    // give at most 3 triangles. The last points are not joined back to the first ones.
    for (;;) {
        const bool lastA = i + 1 >= a.size(), lastB = j + 1 >= b.size();
        if (lastA && lastB)
            return;
        // The 0.0 of an exhausted belt is only a filler; the choice below then rests on lastA and
        // lastB and does not read it.
        const double cosA = lastA ? 0.0 : AngleCosine(a[i], b[j], a[i + 1]);
        const double cosB = lastB ? 0.0 : AngleCosine(a[i], b[j], b[j + 1]);
        // A smaller cosine means a wider angle, and a tie advances a. From a (0, 0) and b (0, 10),
        // with next points (4, 0) and (8, 10), the cosines are about 0.37 and 0.62, so the walk
        // advances on a.
        const bool onA = lastB || (!lastA && cosA <= cosB);
        const TAG_LOC_SENSOR& third = onA ? a[i + 1] : b[j + 1];
        const std::int32_t ia = FindSensor(points, points.size(), a[i]), ib = FindSensor(points, points.size(), b[j]),
                           ic = FindSensor(points, points.size(), third);
        // A missing point costs only this triangle; the walk still advances, otherwise the loop
        // would not end.
        if (ia >= 0 && ib >= 0 && ic >= 0)
            zones.push_back(Triangle(points, ia, ib, ic));
        (onA ? i : j) += 1;
    }
}

void VesselZones::BuildBeltQuads(const std::vector<TAG_LOC_SENSOR>& points, const std::vector<TAG_LOC_SENSOR>& a,
                                 const std::vector<TAG_LOC_SENSOR>& b, std::vector<TAG_LOC_QUAD>& zones)
{
    if (a.empty() || b.empty())
        return;
    // For belts of equal length a counts as the shorter one, so the order of the arguments then
    // decides which belt supplies the neighbouring pairs.
    const std::vector<TAG_LOC_SENSOR>& shorter = b.size() < a.size() ? b : a;
    const std::vector<TAG_LOC_SENSOR>& longer = b.size() < a.size() ? a : b;
    for (std::size_t t = 0; t + 1 < shorter.size(); ++t) {
        // Dereferencing is valid because both belts were found non-empty above, and NearestByY
        // returns nothing only for an empty belt.
        const TAG_LOC_SENSOR fourth = *NearestByY(longer, shorter[t].y);
        const TAG_LOC_SENSOR third = *NearestByY(longer, shorter[t + 1].y);
        std::int32_t corners[4];
        bool all = true;
        // The corners run round the outline: along the shorter belt, across to the point nearest
        // its second end, then back to the one nearest its first. Quad sorts them by channel
        // afterwards.
        const TAG_LOC_SENSOR* records[4] = {&shorter[t], &shorter[t + 1], &third, &fourth};
        for (int c = 0; c < 4; ++c) {
            corners[c] = FindSensor(points, points.size(), *records[c]);
            all = all && corners[c] >= 0;
        }
        if (all)
            zones.push_back(Quad(points, corners));
    }
}

bool VesselZones::SameCorners(const TAG_LOC_QUAD& a, const TAG_LOC_QUAD& b)
{
    return SameMembers4(CellOf(a), CellOf(b)) != 0;
}

void VesselZones::SwapChannels(std::vector<TAG_LOC_TRIANGLE>& zones, std::int32_t a, std::int32_t b)
{
    for (TAG_LOC_TRIANGLE& z : zones)
        SwapChannels3(z, a, b);
}

void VesselZones::SwapChannels(std::vector<TAG_LOC_QUAD>& zones, std::int32_t a, std::int32_t b)
{
    for (TAG_LOC_QUAD& z : zones) {
        SensorCell4 cell = CellOf(z);
        SwapChannels4(cell, std::uint32_t(a), std::uint32_t(b));
        TakeCell(cell, z);
    }
}

namespace {

// Does no bounds check; callers test the zone with Held first.
PlanePoint At(const std::vector<TAG_LOC_SENSOR>& points, std::int32_t index)
{
    const TAG_LOC_SENSOR& p = points[std::size_t(index)];
    return {p.x, p.y};
}

// N is deduced from the zone's corner array, so one function serves triangles and quadrangles.
template <std::size_t N>
bool Held(const std::vector<TAG_LOC_SENSOR>& points, const std::int32_t (&corners)[N])
{
    for (std::int32_t c : corners)
        if (c < 0 || std::size_t(c) >= points.size())
            return false;
    return true;
}

} // namespace

std::uint32_t VesselZones::MaxCellSpan(const std::vector<TAG_LOC_SENSOR>& points,
                                       const std::vector<TAG_LOC_TRIANGLE>& zones)
{
    std::uint32_t span = 0;
    for (const TAG_LOC_TRIANGLE& z : zones)
        if (Held(points, z.sensor))
            span = std::max(span, MaxPointDistance(At(points, z.sensor[0]), At(points, z.sensor[1]),
                                                   At(points, z.sensor[2])));
    return span;
}

std::uint32_t VesselZones::MaxCellSpan(const std::vector<TAG_LOC_SENSOR>& points, const std::vector<TAG_LOC_QUAD>& zones)
{
    std::uint32_t span = 0;
    for (const TAG_LOC_QUAD& z : zones)
        if (Held(points, z.sensor))
            span = std::max(span, MaxPointDistance(At(points, z.sensor[0]), At(points, z.sensor[1]),
                                                   At(points, z.sensor[2]), At(points, z.sensor[3])));
    return span;
}

std::uint32_t VesselZones::MaxDistanceTo(const std::vector<TAG_LOC_SENSOR>& corners, TAG_LOC_SENSOR q, bool vertical)
{
    // The right side is built in full before it is assigned, so both old coordinates are still
    // available: (30, 40) becomes (40, −30). The parameter is a copy, and the caller's record
    // stays as it was.
    if (vertical)
        q = {q.channel, q.kind, q.y, -q.x, q.colour};
    double farthest = 0;
    for (const TAG_LOC_SENSOR& p : corners)
        farthest = std::max(farthest, Distance2(p, q));
    // Squares are compared and the root is taken once at the end. From (0, 0) to (2, 2) the square
    // is 8 and the result 2; without corners it is 0.
    return std::uint32_t(std::sqrt(farthest));
}

void VesselZones::OuterPairsQuad(std::vector<TAG_LOC_SENSOR>& points, bool vertical)
{
    const std::size_t pairs = points.size() / 2;
    if (pairs < 2)
        return;
    // Only the first point of a pair supplies its key. With an odd number of points the last
    // belongs to no pair and is not considered.
    const auto key = [&points, vertical](std::size_t pair) {
        const TAG_LOC_SENSOR& p = points[2 * pair];
        return vertical ? p.x : p.y;
    };
    std::size_t greatest = 0, smallest = 0;
    for (std::size_t i = 1; i < pairs; ++i) {
        if (key(i) > key(greatest))
            greatest = i;
        if (key(i) < key(smallest))
            smallest = i;
    }
    // The four points are copied out before anything is written, because the first four places may
    // be among the sources. With keys 5, 9, 2 the greatest is pair 1 and the smallest pair 2, so
    // places 0 to 3 receive points 2, 3, 5, 4. The table keeps its length, and later places are
    // unchanged.
    const TAG_LOC_SENSOR quad[4] = {points[2 * greatest], points[2 * greatest + 1], points[2 * smallest + 1],
                                    points[2 * smallest]};
    std::copy(std::begin(quad), std::end(quad), points.begin());
}

namespace {

// The two overloads share one name so that the KeepAround template can call it for either zone
// type.
bool SameChannelsLoose(const TAG_LOC_TRIANGLE& a, const TAG_LOC_TRIANGLE& b) { return SameTriangleLoose(a, b); }
bool SameChannelsLoose(const TAG_LOC_QUAD& a, const TAG_LOC_QUAD& b)
{
    return CountCommonChannels4(CellOf(a), CellOf(b)) != 0;
}

template <typename Zone>
std::vector<Zone> KeepAround(const std::vector<TAG_LOC_SENSOR>& points, std::size_t n, const std::vector<Zone>& zones,
                             bool vertical)
{
    const auto across = [vertical](const TAG_LOC_SENSOR& p) { return vertical ? p.x : p.y; };
    // Without wrap points no corner lies within the band.
    std::int32_t limit = -1073741824;
    for (std::size_t i = n; i < points.size(); ++i)
        limit = std::max(limit, across(points[i]));
    std::vector<Zone> kept;
    for (std::size_t z = 0; z < zones.size(); ++z) {
        const Zone& zone = zones[z];
        if (!Held(points, zone.sensor))
            continue;
        bool wrapped = true, within = true, centre = false, allLeft = true, allRight = true;
        for (std::int32_t c : zone.sensor) {
            const TAG_LOC_SENSOR& p = points[std::size_t(c)];
            // Stays true only if all corners' channels have a wrap point, whether the corner is
            // the sensor or its copy. Without wrap points it is false for any zone, so the band is
            // then not consulted.
            wrapped = wrapped && VesselZones::HasSensorKey(points, n, points.size(), p.channel);
            within = within && across(p) <= limit;
            centre = centre || p.kind == 3 || p.kind == 4;
            allLeft = allLeft && (p.kind == 1 || p.kind == 5);
            allRight = allRight && (p.kind == 2 || p.kind == 5);
        }
        bool keep = false;
        if (!wrapped) {
            // Kinds 1, 1, 0 pass, while 1, 5, 1 lies wholly on the left rim and is dropped, as is
            // a zone with a cover centre.
            keep = !centre && !allLeft && !allRight;
        } else if (within) {
            // The search covers all generated zones, not just those kept so far, so the result
            // does not depend on their order. When two matching zones both lie within the band,
            // both stay. The index test keeps a zone from matching itself.
            for (std::size_t o = 0; o < zones.size() && !keep; ++o)
                keep = o != z && SameChannelsLoose(zone, zones[o]);
        }
        if (keep)
            kept.push_back(zone);
    }
    return kept;
}

} // namespace

std::vector<TAG_LOC_TRIANGLE> VesselZones::KeepAroundWraps(const std::vector<TAG_LOC_SENSOR>& points,
                                                           std::size_t sensorCount,
                                                           const std::vector<TAG_LOC_TRIANGLE>& generated, bool vertical)
{
    return KeepAround(points, sensorCount, generated, vertical);
}

std::vector<TAG_LOC_QUAD> VesselZones::KeepAroundWraps(const std::vector<TAG_LOC_SENSOR>& points, std::size_t sensorCount,
                                                       const std::vector<TAG_LOC_QUAD>& generated, bool vertical)
{
    return KeepAround(points, sensorCount, generated, vertical);
}
