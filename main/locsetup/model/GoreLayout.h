#pragma once

#include "main/location/TagLocElements.h"

#include <cstdint>
#include <optional>
#include <vector>

// A sphere with a sensor at each pole and the others in belts, unrolled as m gores side by
// side (m sensors a belt): lens-shaped strips, each bounded by two arcs of radius R' that
// meet at the poles. Sensors sit on the left boundaries of the gores; each has an image on
// the right boundary of the gore to its left, so that every gore has corners on both sides.
// x runs round the equator (0 … 2πR), y from pole to pole (−πR/2 … πR/2).
class GoreLayout {
public:
    // The sphere's diameter, its n sensors (two poles among them) and the belts.
    GoreLayout(std::int32_t diameterMm, std::uint32_t sensors, std::uint32_t belts);

    std::uint32_t PerBelt() const { return m_; }
    double GoreWidth() const { return s_; }
    double QuarterMeridian() const { return q_; }
    double ArcRadius() const { return rp_; }
    // The number of points: the sensors, the pole copies at the other gores' tips and one
    // image a belt sensor.
    std::size_t PointCount() const;
    // The gore whose left half holds x, 0 when none does.
    std::int32_t GoreAtX(std::int32_t x) const;

    struct Layout {
        std::vector<TAG_LOC_SENSOR> points;
        std::vector<TAG_LOC_TRIANGLE> triangles;
    };
    // The first n points of the list placed: poles at gore 0's tips, belt sensors on the gores'
    // left boundaries evenly in angle between the tips; then the copies and images, and the
    // triangles of every gore. Without two sensors a belt between the poles there is no layout.
    std::optional<Layout> Build(const std::vector<TAG_LOC_SENSOR>& sensors) const;

    // "New zones" over a laid-out table: each gore's triangles from its bottom tip up to its
    // top tip, between its left-boundary sensors and its right-boundary images (each side in
    // ascending height, heights at a tip or met already left out). A gore with an empty side
    // gets none.
    std::vector<TAG_LOC_TRIANGLE> NewZones(const std::vector<TAG_LOC_SENSOR>& points) const;

    // A sensor slid along its gore's boundary to height y, its image following; false (nothing
    // moved) beyond the poles' heights or for a pole.
    bool SetHeight(std::vector<TAG_LOC_SENSOR>& points, std::size_t point, std::int32_t gore, std::int32_t y) const;

private:
    std::uint32_t n_, belts_, m_;
    double w_, q_, s_, a_, rp_;
};
