#pragma once

#include "main/location/TagLocGroup.h"

#include <cmath>
#include <cstdint>
#include <vector>

// A sphere of radius 1000 mm located in belt mode on a 10 mm grid, with eight sensors: six on
// the equator and one in each hemisphere. Positions are arcs in mm along the equator
// (longitude) and a meridian (latitude).
namespace belt_sphere {

inline constexpr double kR = 1000;

struct LonLat {
    double lon, lat;
};

inline const std::vector<LonLat> kSensors = {{0, 0},    {1047, 0}, {2094, 0}, {3142, 0},
                                             {4189, 0}, {5236, 0}, {700, 900}, {2800, -900}};

// Great-circle distance on the sphere by the haversine formula.
inline double Haversine(LonLat a, LonLat b)
{
    const double la1 = a.lat / kR, la2 = b.lat / kR, dlat = la2 - la1, dlon = (b.lon - a.lon) / kR;
    const double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
                     std::cos(la1) * std::cos(la2) * std::sin(dlon / 2) * std::sin(dlon / 2);
    return 2 * kR * std::asin(std::sqrt(h));
}

inline TAG_LOC_GROUP Group()
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_SPHERE;
    g.CellKind = 2;
    g.WidthMm = std::int32_t(2 * kR);
    g.VelocityMs = 3000;
    g.TypeScale = 3000;
    g.MinCellSizeMm = 10;
    g.MaxAreaSize = 10000;
    g.MinPackHits = 3;
    g.MaxHitsUsed = 8;
    for (std::size_t i = 0; i < kSensors.size(); ++i)
        g.Sensors3D.push_back({std::int32_t(i), 0, std::int32_t(kSensors[i].lon), std::int32_t(kSensors[i].lat), 0, 0});
    g.SensorCount = std::uint32_t(kSensors.size());
    g.PackParams.processing = 1;
    g.PackParams.objectSizeMm = 10000;
    return g;
}

} // namespace belt_sphere
