#pragma once

#include "main/location/TagLocElements.h"

#include <cstdint>
#include <vector>

// A sphere unfolded as the net of its inscribed cube: four equatorial faces side by side, the
// top face above the first and the bottom face below it. Sensors sit on the cube's corners,
// face centres and edge points; a point's place on the sphere is its longitude and latitude,
// arc lengths in mm. The extra points after the n sensors repeat sensors where the net is cut:
// kind 1 on its right edge, kind 7 round the bottom face, kind 6 round the top face.
class CubeNet {
public:
    explicit CubeNet(std::int32_t diameterMm);

    std::int32_t SmallA() const { return a_; } // an eighth of the circumference, rounded
    std::int32_t SmallB() const { return b_; } // a quarter

    struct LonLat {
        std::int32_t longitude, latitude;
        bool operator==(const LonLat&) const = default;
    };
    struct Point {
        std::int32_t x, y;
        bool operator==(const Point&) const = default;
    };
    LonLat ToLonLat(std::int32_t x, std::int32_t y) const;
    Point ToNet(std::int32_t longitude, std::int32_t latitude) const;
    // The net position of extra point `extra` (0 for the first after the sensors) that repeats
    // a sensor placed at `sensor` with this longitude.
    Point PlaceCopy(std::size_t extra, Point sensor, std::int32_t longitude) const;

    // The automatic layout: sensors by their rank to corners, face centres and edge points,
    // extra points to their places by kind; the sensors beyond the eight corners counted.
    std::uint32_t ArrangeSensors(std::vector<TAG_LOC_SENSOR>& points) const;
    // The zones for c sensors beyond the corners (at most 18) over n sensors, sorted by
    // channel; a zone naming a point the table does not hold is left out.
    static std::vector<TAG_LOC_TRIANGLE> Triangles(const std::vector<TAG_LOC_SENSOR>& points, std::uint32_t n,
                                                   std::uint32_t c);
    static std::vector<TAG_LOC_QUAD> Quadrangles(const std::vector<TAG_LOC_SENSOR>& points, std::uint32_t n,
                                                 std::uint32_t c);

private:
    double r_, bigA_, bigB_;
    std::int32_t a_, b_;
};
