/*
 * Lays sensors out on a cylinder unrolled into a strip, builds the cells between them and measures
 * the widest cell. Along x the strip holds the left cover, the shell and the right cover, a cover
 * taking twice its slant length; y is the arc length round the shell. PlaceSensors first deals
 * sensors into rings, then sets coordinates, then closes the rings, and builds cells last because
 * they rely on the closing points. For measuring, rim sensors are moved from the strip onto flat
 * images of the covers.
 */
#include "main/locsetup/model/CylinderLayout.h"

#include "main/locsetup/model/VesselZones.h"

#include "common/RoundToInt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// The distance from a cover's centre to its rim along the surface, 0 without a cover: height 300
// and radius 400 give 500. The conversion to double comes before the multiplication, so large
// heights do not overflow.
std::int32_t Slant(bool on, std::uint32_t height, std::int32_t radius)
{
    return on ? RoundToInt(std::sqrt(double(height) * height + double(radius) * radius)) : 0;
}

} // namespace

// The shell therefore runs from 2 * s1_ to lt_ - 2 * s2_, and the covers' centres lie at s1_ and
// lt_ - s2_.
CylinderLayout::CylinderLayout(const Geometry& geometry)
    : g_(geometry)
    , r_(RoundToInt(geometry.diameterMm * 0.5))
    , s1_(Slant(geometry.leftCover, geometry.leftHeightMm, r_))
    , s2_(Slant(geometry.rightCover, geometry.rightHeightMm, r_))
    , lt_(geometry.lengthMm + 2 * (s1_ + s2_))
{
}

// For a shell of 3000 and 4 belts, end belts stand at 0, 1000, 2000 and 3000 from the shell's
// start; otherwise they stand at 375, 1125, 1875 and 2625, half a spacing in from the ends. The
// spacing is rounded before it is multiplied, so the last belt can miss its exact place by a few
// millimetres.
std::vector<std::int32_t> CylinderLayout::BeltPositions() const
{
    const std::int32_t shell = lt_ - 2 * (s1_ + s2_);
    const std::int32_t belts = std::int32_t(g_.belts);
    std::int32_t spacing = 0, offset = 0;
    if (g_.endBelts) {
        // One belt has no spacing: it sits at the shell's start.
        spacing = belts > 1 ? RoundToInt(double(shell) / (belts - 1)) : 0;
    } else if (belts > 0) {
        spacing = RoundToInt(double(shell) / belts);
        offset = RoundToInt(spacing * 0.5);
    }
    std::vector<std::int32_t> positions;
    for (std::int32_t k = 0; k < belts; ++k)
        positions.push_back(2 * s1_ + offset + k * spacing);
    return positions;
}

// Without covers this is the diagonal over the shell's length and half its circumference; with a
// cover it is the shell's length plus the slants.
std::int32_t CylinderLayout::GetOptionsLength() const
{
    if (!g_.leftCover && !g_.rightCover)
        return RoundToInt(std::hypot(double(lt_ - 2 * s2_ - 2 * s1_), kPi * r_));
    return lt_ - s2_ - s1_;
}

// The ring must already be closed: its last entry is then the copy of its first sensor. Cells
// round a centre use that copy to get all the way round, while a fan from the first sensor stops
// before it.
void CylinderLayout::CoverCells(Placement& p, const std::vector<std::int32_t>& ring, std::int32_t centre, bool fan,
                                bool triangles) const
{
    const auto n = std::int32_t(ring.size());
    // If a member is not found, the whole cell is left out.
    const auto add = [&p, triangles](std::initializer_list<std::int32_t> members) {
        std::vector<std::int32_t> corners;
        for (std::int32_t m : members) {
            const std::int32_t found = VesselZones::FindSensor(p.points, p.points.size(), p.points[std::size_t(m)]);
            if (found < 0)
                return;
            corners.push_back(found);
        }
        if (triangles)
            p.triangles.push_back(VesselZones::Triangle(p.points, corners[0], corners[1], corners[2]));
        else
            p.quadrangles.push_back(VesselZones::Quad(p.points, corners.data()));
    };
    const auto r = [&ring](std::int32_t j) { return ring[std::size_t(j)]; };
    // Six sensors and their closing point make n = 7, which gives six triangles or three quads
    // round the centre.
    if (centre >= 0) {
        if (triangles)
            for (std::int32_t j = 1; j < n; ++j)
                add({centre, r(j - 1), r(j)});
        else
            for (std::int32_t j = 0; j + 2 < n; j += 2)
                add({centre, r(j), r(j + 1), r(j + 2)});
        return;
    }
    // A fan needs a ring to fan over: a single joint sensor has none.
    if (!fan || n < 2)
        return;
    // For the same n = 7 the fan has four triangles, or the two quads 0 1 2 3 and 0 3 4 5.
    if (triangles)
        for (std::int32_t j = 1; j < n - 2; ++j)
            add({r(0), r(j), r(j + 1)});
    else
        for (std::int32_t j = 3; j - 2 < n - 3; j += 2)
            add({r(0), r(j - 2), r(j - 1), r(j)});
}

CylinderLayout::Placement CylinderLayout::PlaceSensors(const std::vector<TAG_LOC_SENSOR>& sensors, bool triangles) const
{
    Placement p;
    p.points = sensors;
    const std::int32_t belts = std::int32_t(g_.belts);
    // Without a belt there is no first position or ring to read below, so the points return
    // unplaced.
    if (belts < 1)
        return p;
    p.rings.resize(std::size_t(belts));
    const std::vector<std::int32_t> at = BeltPositions();
    const std::int32_t offset = at[0] - 2 * s1_;
    const double turn = 2 * kPi * r_;
    const std::int32_t top = RoundToInt(kPi * r_);

    std::int32_t c0 = 0, c1 = 0, c2 = 0;
    for (const TAG_LOC_SENSOR& s : sensors) {
        c0 += s.kind == 0;
        c1 += s.kind == 1 || s.kind == 5;
        c2 += s.kind == 2 || s.kind == 5;
    }
    const std::int32_t stepLeft = c1 != 0 ? RoundToInt(turn / c1) : 0;
    const std::int32_t stepRight = c2 != 0 ? RoundToInt(turn / c2) : 0;
    // With an even number of belts the last one has an odd index, so the right rim gets the same
    // half step as the odd belts further down.
    const std::int32_t stagger = belts % 2 == 0 && triangles ? stepRight / 2 : 0;

    // Shell sensors: m to a belt from the first belt off the left cover.
    const std::int32_t f = belts + !g_.rightCover + !g_.leftCover;
    // f - 2 is the number of belts not taken by a cover's rim. Four belts with both covers leave
    // two, so 10 shell sensors go 5 to a belt.
    const std::int32_t m = f > 2 ? RoundToInt(double(c0) / (f - 2)) : c0;
    const std::int32_t first = g_.leftCover ? 1 : 0;
    const std::int32_t lastShell = belts + !g_.rightCover - 2;
    std::int32_t taken = 0;
    for (std::size_t i = 0; i < sensors.size(); ++i) {
        if (sensors[i].kind != 0)
            continue;
        // m can round to 0, for example with 1 sensor for 3 belts, and must not be divided by.
        const std::int32_t ring = m > 0 ? first + taken / m : lastShell + 1;
        ++taken;
        if (ring <= lastShell && ring < belts) {
            p.rings[std::size_t(ring)].push_back(std::int32_t(i));
        } else {
            // Rounding m down leaves sensors over: 10 sensors on 3 belts give m = 3, and the tenth
            // lands here at the shell's start, in no ring.
            p.points[i].x = 2 * s1_;
            p.points[i].y = 0;
        }
    }
    // Rims and cover centres.
    std::int32_t t = 0, u = 0, leftCentre = -1, rightCentre = -1;
    for (std::size_t i = 0; i < sensors.size(); ++i) {
        TAG_LOC_SENSOR& s = p.points[i];
        const auto index = std::int32_t(i);
        switch (s.kind) {
        case 1:
        case 5:
            s.x = 2 * s1_ + offset;
            s.y = top - t;
            t += stepLeft;
            p.rings.front().push_back(index);
            // A sensor on both rims also uses up a step of the right rim. With a single belt the
            // front and back ring are the same, and the check keeps the sensor from entering it
            // twice.
            if (s.kind == 5) {
                u += stepRight;
                if (belts > 1)
                    p.rings.back().push_back(index);
            }
            break;
        case 2:
            // Measured from the shell's far end, so the rounding of the belt spacing does not
            // shift it.
            s.x = lt_ - 2 * s2_ - offset;
            s.y = top - u - stagger;
            u += stepRight;
            p.rings.back().push_back(index);
            break;
        case 3: s.x = s1_, s.y = 0, leftCentre = index; break;
        case 4: s.x = lt_ - s2_, s.y = 0, rightCentre = index; break;
        default: break;
        }
    }
    // The shell's rings spread evenly.
    if (f > 2) {
        // With both covers this ends before the last belt, whose places the right rim has already
        // set.
        const std::int32_t end = std::min(f - (!g_.leftCover && !g_.rightCover ? 1 : 0) - 1, belts);
        for (std::int32_t k = first; k < end; ++k) {
            const std::vector<std::int32_t>& ring = p.rings[std::size_t(k)];
            if (ring.empty())
                continue;
            // With radius 500 and 6 sensors w is 524, so y runs 1571, 1047, 523 and so on; a
            // staggered belt starts 262 lower.
            const std::int32_t w = RoundToInt(turn / double(ring.size()));
            const std::int32_t shift = k % 2 == 1 && triangles ? w / 2 : 0;
            for (std::size_t i = 0; i < ring.size(); ++i) {
                TAG_LOC_SENSOR& s = p.points[std::size_t(ring[i])];
                s.x = at[std::size_t(k)];
                s.y = top - std::int32_t(i) * w - shift;
            }
        }
    }
    // Each ring closed by its first sensor one turn earlier.
    const std::int32_t wrapTurn = RoundToInt(turn);
    // This has to follow the placing, since the closing point copies finished coordinates. It is
    // appended to the points, so the sensors keep their indices.
    for (std::vector<std::int32_t>& ring : p.rings) {
        if (ring.size() < 2)
            continue;
        TAG_LOC_SENSOR wrap = p.points[std::size_t(ring.front())];
        wrap.y -= wrapTurn;
        ring.push_back(std::int32_t(p.points.size()));
        p.points.push_back(wrap);
    }
    const auto records = [&p](const std::vector<std::int32_t>& ring) {
        std::vector<TAG_LOC_SENSOR> list;
        for (std::int32_t i : ring)
            list.push_back(p.points[std::size_t(i)]);
        return list;
    };
    // The fan is asked for only when rim sensors exist; otherwise the first ring is an ordinary
    // shell belt and its end stays open.
    CoverCells(p, p.rings.front(), leftCentre, c1 > 0, triangles);
    for (std::int32_t k = 1; k < belts; ++k) {
        const auto a = records(p.rings[std::size_t(k - 1)]), b = records(p.rings[std::size_t(k)]);
        if (triangles)
            VesselZones::BuildBeltTriangles(p.points, a, b, p.triangles);
        else
            VesselZones::BuildBeltQuads(p.points, a, b, p.quadrangles);
    }
    CoverCells(p, p.rings.back(), rightCentre, c2 > 0, triangles);
    return p;
}

// The four tables keep the order of the points, so a zone's indices fit any of them; points off
// the rims stay unchanged. A drawing image puts a rim sensor on the cover's edge, a polar image at
// its true distance from the centre: with s1_ = 500 and the belt 100 into the shell, a sensor at y
// = 0 gets x = 1000 in the first and 1100 in the second.
CylinderLayout::CoverImages CylinderLayout::BuildCoverImages(const std::vector<TAG_LOC_SENSOR>& points) const
{
    CoverImages images{points, points, points, points};
    const double s1 = s1_, s2 = s2_;
    const std::int32_t c2 = lt_ - s2_;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TAG_LOC_SENSOR& p = points[i];
        // The arc length becomes an angle; a zero radius gives angle 0 instead of a division by
        // zero.
        const double theta = r_ != 0 ? double(p.y) / r_ : 0.0;
        const double cosT = std::cos(theta), sinT = std::sin(theta);
        if (p.kind == 1 || p.kind == 5) {
            const double d = double(p.x) - s1;
            images.leftDrawing[i].x = s1_ + RoundToInt(s1 * cosT);
            images.leftDrawing[i].y = RoundToInt(s1 * sinT);
            images.leftPolar[i].x = s1_ + RoundToInt(d * cosT);
            images.leftPolar[i].y = RoundToInt(d * sinT);
        }
        if (p.kind == 2 || p.kind == 5) {
            // Negative for a belt on the shell side of the centre, hence the opposite signs from
            // the left cover.
            const double b = double(p.x) - (lt_ - s2);
            images.rightDrawing[i].x = c2 - RoundToInt(s2 * cosT);
            images.rightDrawing[i].y = RoundToInt(s2 * sinT);
            images.rightPolar[i].x = c2 + RoundToInt(b * cosT);
            images.rightPolar[i].y = -RoundToInt(b * sinT);
        }
    }
    return images;
}

template <typename Zone, int Corners>
std::uint32_t CylinderLayout::SpanOf(const std::vector<TAG_LOC_SENSOR>& points, const CoverImages& images,
                                     const Zone& zone) const
{
    // A zone with a corner outside the list counts as 0 and so cannot raise the maximum.
    for (std::int32_t c : zone.sensor)
        if (c < 0 || std::size_t(c) >= points.size())
            return 0;
    // The class picks the table to measure in. On the strip the rim sensors of a cover lie in one
    // straight line, which says nothing about distances across the cover.
    const std::int32_t cellClass = VesselZones::ClassOf(points, zone.sensor, Corners);
    const std::vector<TAG_LOC_SENSOR>& table =
        cellClass == 1 || cellClass == 3 ? images.leftPolar : cellClass == 2 || cellClass == 4 ? images.rightPolar : points;
    std::vector<TAG_LOC_SENSOR> corners;
    for (std::int32_t c : zone.sensor)
        corners.push_back(table[std::size_t(c)]);
    // These two classes are measured from the cover's centre, and the distance is doubled.
    if (cellClass == 1 || cellClass == 2) {
        const TAG_LOC_SENSOR centre{0, 0, cellClass == 1 ? s1_ : lt_ - s2_, 0, 0};
        return 2 * VesselZones::MaxDistanceTo(corners, centre, false);
    }
    std::uint32_t span = 0;
    // The greatest distance between two corners, cut down to whole millimetres.
    for (const TAG_LOC_SENSOR& p : corners)
        for (const TAG_LOC_SENSOR& q : corners)
            span = std::max(span, std::uint32_t(std::sqrt(std::pow(double(p.x) - q.x, 2) + std::pow(double(p.y) - q.y, 2))));
    return span;
}

template <typename Zone, int Corners>
std::uint32_t CylinderLayout::GreatestSpan(const std::vector<TAG_LOC_SENSOR>& points, const std::vector<Zone>& zones) const
{
    // The images are built once for the whole list; an empty list of zones gives 0.
    const CoverImages images = BuildCoverImages(points);
    std::uint32_t span = 0;
    for (const Zone& zone : zones)
        span = std::max(span, SpanOf<Zone, Corners>(points, images, zone));
    return span;
}

std::uint32_t CylinderLayout::MaxCellSpan(const std::vector<TAG_LOC_SENSOR>& points,
                                          const std::vector<TAG_LOC_TRIANGLE>& triangles) const
{
    return GreatestSpan<TAG_LOC_TRIANGLE, 3>(points, triangles);
}

std::uint32_t CylinderLayout::MaxCellSpan(const std::vector<TAG_LOC_SENSOR>& points,
                                          const std::vector<TAG_LOC_QUAD>& quads) const
{
    return GreatestSpan<TAG_LOC_QUAD, 4>(points, quads);
}
