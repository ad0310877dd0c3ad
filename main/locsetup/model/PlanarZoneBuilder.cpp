#include "main/locsetup/model/PlanarZoneBuilder.h"

#include "main/frame/pages/SensorCell.h"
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
    ~ProgressStep()
    {
        if (m_progress)
            m_progress->End();
    }
    ProgressStep(const ProgressStep&) = delete;
    ProgressStep& operator=(const ProgressStep&) = delete;

private:
    IZoneBuildProgress* m_progress;
};

} // namespace

void PlanarZoneBuilder::SetSensors(std::vector<TAG_LOC_SENSOR> sensors)
{
    m_sensors = std::move(sensors);
    m_candidates.clear();
}

void PlanarZoneBuilder::SetZoneForm(std::int32_t form)
{
    m_form = form == Rectangular ? Rectangular : Triangular;
}

std::uint32_t PlanarZoneBuilder::ZoneCount() const
{
    return static_cast<std::uint32_t>(m_form == Rectangular ? m_quads.size() : m_triangles.size());
}

std::uint64_t PlanarZoneBuilder::CombinationCount(std::uint64_t n, std::int32_t form)
{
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

std::int32_t PlanarZoneBuilder::Channel(std::int32_t sensor) const
{
    return m_sensors[static_cast<std::size_t>(sensor)].channel;
}

void PlanarZoneBuilder::Report(std::uint64_t step, std::uint64_t total, int& last) const
{
    if (!m_progress || total == 0)
        return;
    const int percent = static_cast<int>(step * 100 / total);
    if (percent > last) {
        last = percent;
        m_progress->Advance(percent);
    }
}

bool PlanarZoneBuilder::FillZoneCandidates()
{
    m_candidates.clear();
    const std::uint64_t total = CombinationCount(m_sensors.size(), m_form);
    if (total > kMaxCandidates)
        return false;
    ProgressStep step(m_progress, IZoneBuildProgress::FillingCandidates, total);
    m_candidates.reserve(static_cast<std::size_t>(total));
    if (m_form == Rectangular)
        FillQuads();
    else
        FillTriangles();
    // Smallest first: by greatest distance, then area, and of equal ones the candidate
    // generated later comes first.
    std::reverse(m_candidates.begin(), m_candidates.end());
    std::stable_sort(m_candidates.begin(), m_candidates.end(),
                     [](const LocZoneCandidate& a, const LocZoneCandidate& b) {
                         return a.greatestDistance < b.greatestDistance ||
                                (a.greatestDistance == b.greatestDistance && a.area < b.area);
                     });
    return true;
}

void PlanarZoneBuilder::FillTriangles()
{
    const auto n = static_cast<std::int32_t>(m_sensors.size());
    const std::uint64_t total = CombinationCount(m_sensors.size(), m_form);
    std::uint64_t steps = 0;
    int last = 0;
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = i + 1; j < n; ++j) {
            // A sensor and its seam copy share a channel and never share a zone.
            if (Channel(j) == Channel(i)) {
                steps += static_cast<std::uint64_t>(n - j - 1);
                continue;
            }
            for (std::int32_t k = j + 1; k < n; ++k) {
                ++steps;
                if (Channel(k) == Channel(i) || Channel(k) == Channel(j))
                    continue;
                Report(steps, total, last);
                LocZoneCandidate c;
                c.sensor[0] = i;
                c.sensor[1] = j;
                c.sensor[2] = k;
                c.sensor[3] = -1;
                c.corner[0] = Corner(i);
                c.corner[1] = Corner(j);
                c.corner[2] = Corner(k);
                c.dropped = 3;
                const double d[3] = {PointDist2(c.corner[0], c.corner[1]), PointDist2(c.corner[2], c.corner[0]),
                                     PointDist2(c.corner[2], c.corner[1])};
                double smallest = 0.0;
                c.area = TriangleMetrics(d, smallest, c.greatestDistance);
                if (PointSegmentSide(c.corner[0], c.corner[1], c.corner[2]) == 0)
                    c.area = 0.0;
                c.ComputeCentreKey();
                m_candidates.push_back(c);
            }
        }
}

void PlanarZoneBuilder::FillQuads()
{
    const auto n = static_cast<std::int32_t>(m_sensors.size());
    const std::uint64_t total = CombinationCount(m_sensors.size(), m_form);
    std::uint64_t steps = 0;
    int last = 0;
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = i + 1; j < n; ++j) {
            if (Channel(j) == Channel(i))
                continue;
            for (std::int32_t k = j + 1; k < n; ++k) {
                if (Channel(k) == Channel(i) || Channel(k) == Channel(j))
                    continue;
                for (std::int32_t m = k + 1; m < n; ++m) {
                    ++steps;
                    if (Channel(m) == Channel(i) || Channel(m) == Channel(j) || Channel(m) == Channel(k))
                        continue;
                    Report(steps, total, last);
                    LocZoneCandidate c;
                    const std::int32_t sensors[4] = {i, j, k, m};
                    for (int q = 0; q < 4; ++q) {
                        c.sensor[q] = sensors[q];
                        c.corner[q] = Corner(sensors[q]);
                    }
                    const PlanePoint* p = c.corner;
                    double d[6] = {PointDist2(p[0], p[1]), PointDist2(p[2], p[0]), PointDist2(p[2], p[1]),
                                   PointDist2(p[3], p[0]), PointDist2(p[3], p[1]), PointDist2(p[3], p[2])};
                    double smallest = 0.0;
                    if (c.ClassifyQuad() != 0) {
                        PlanePoint rest[3];
                        int r = 0;
                        for (int q = 0; q < 4; ++q)
                            if (q != c.dropped)
                                rest[r++] = p[q];
                        const double sides[3] = {PointDist2(rest[0], rest[1]), PointDist2(rest[2], rest[0]),
                                                 PointDist2(rest[2], rest[1])};
                        if (c.area != 0.0 && PointSegmentSide(rest[0], rest[1], rest[2]) != 0)
                            c.area = TriangleMetrics(sides, smallest, c.greatestDistance);
                        else
                            c.area = c.greatestDistance = 0.0;
                    } else {
                        c.OrderCorners(d);
                        if (PointSegmentSide(p[0], p[1], p[2]) == 0 && PointSegmentSide(p[0], p[2], p[3]) == 0) {
                            c.area = c.greatestDistance = 0.0;
                        } else {
                            double greatest = 0.0;
                            const double first[3] = {d[0], d[2], d[1]};
                            const double second[3] = {d[3], d[5], d[1]};
                            c.area = TriangleMetrics(first, smallest, greatest) +
                                     TriangleMetrics(second, smallest, greatest);
                            c.greatestDistance = std::sqrt(*std::max_element(d, d + 6));
                        }
                    }
                    c.ComputeCentreKey();
                    m_candidates.push_back(c);
                }
            }
        }
}

bool PlanarZoneBuilder::BuildZones()
{
    if (!FillZoneCandidates())
        return false;
    {
        ProgressStep step(m_progress, IZoneBuildProgress::TestingZones, m_candidates.size());
        std::vector<std::size_t> taken;
        int last = 0;
        for (std::size_t t = 0; t < m_candidates.size(); ++t) {
            Report(t, m_candidates.size(), last);
            LocZoneCandidate& c = m_candidates[t];
            c.accepted = 0;
            if (c.area == 0.0)
                continue;
            const bool overlaps = std::any_of(taken.begin(), taken.end(), [&](std::size_t other) {
                const LocZoneCandidate& o = m_candidates[other];
                return ZonesOverlap(o.corner, o.dropped, c.corner, c.dropped) != 0;
            });
            if (!overlaps) {
                c.accepted = 1;
                taken.push_back(t);
            }
        }
        for (const std::size_t t : taken)
            InsertByCentreKey(m_candidates[t]);
    }
    return true;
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
    TAG_LOC_TRIANGLE zone{};
    for (int i = 0; i < 3; ++i) {
        zone.sensor[i] = c.sensor[i];
        zone.channel[i] = Channel(c.sensor[i]);
    }
    SortThree(zone);
    return zone;
}

TAG_LOC_QUAD PlanarZoneBuilder::QuadOf(const LocZoneCandidate& c) const
{
    SensorCell4 cell{};
    for (int i = 0; i < 4; ++i) {
        cell.sensors[i] = static_cast<std::uint32_t>(c.sensor[i]);
        cell.channels[i] = static_cast<std::uint32_t>(Channel(c.sensor[i]));
    }
    SortChannels4(cell);
    TAG_LOC_QUAD zone{};
    for (int i = 0; i < 4; ++i) {
        zone.sensor[i] = static_cast<std::int32_t>(cell.sensors[i]);
        zone.channel[i] = static_cast<std::int32_t>(cell.channels[i]);
    }
    zone.extra = c.dropped < 0 ? -1 : c.sensor[c.dropped];
    return zone;
}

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
