#pragma once

#include "BeltSphere.h"

#include "main/location/TagLocGroup.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// One location group of each scheme with its sensors and a stream of sources spread over them,
// as the location benchmark and the recorded-location test both feed them: event n is emitted
// 10 ms after event n − 1 and reaches each sensor at 3 mm/µs.
namespace loc_scenes {

enum Kind { kTriangles, kQuadrangles, kVolume, kSphereBelt, kSphereCells, kCylinder, kCone, kBottom, kZonal };

struct Scene {
    int kind = kTriangles;
    TAG_LOC_GROUP group;
    // (x, y, z) in mm; on the belt-mode sphere (longitude arc, latitude arc).
    std::vector<std::array<double, 3>> sensors;
    // Where the square of sources begins.
    double originX = 0, originY = 0;
};

// A 4 × 4 grid of sensors 1 m apart from (x0, y0), cut into 18 triangles or 9 quadrangles.
inline void SensorGrid(Scene& s, std::int32_t scheme, bool triangles, double x0, double y0)
{
    const int side = 4;
    TAG_LOC_GROUP& g = s.group;
    g.SchemeType = scheme;
    g.CellKind = triangles ? 1 : 0;
    for (int i = 0; i < side * side; ++i) {
        const double x = x0 + (i % side) * 1000, y = y0 + (i / side) * 1000;
        g.Sensors.push_back({i, 0, std::int32_t(x), std::int32_t(y), 0});
        s.sensors.push_back({x, y, 0});
    }
    for (int r = 0; r + 1 < side; ++r)
        for (int c = 0; c + 1 < side; ++c) {
            const int a = r * side + c, b = a + 1, d = a + side, e = d + 1;
            if (triangles) {
                g.Triangles.push_back({{a, b, d}, {a, b, d}});
                g.Triangles.push_back({{b, e, d}, {b, e, d}});
            } else {
                g.Quadrangles.push_back({{a, b, e, d}, {a, b, e, d}, -1});
            }
        }
    g.CellCount = std::uint32_t(triangles ? g.Triangles.size() : g.Quadrangles.size());
    g.SensorCount = std::uint32_t(g.Sensors.size());
    s.originX = x0;
    s.originY = y0;
}

inline Scene MakeScene(int kind)
{
    Scene s;
    s.kind = kind;
    TAG_LOC_GROUP& g = s.group;
    g.VelocityMs = 3000;
    g.TypeScale = 10000;
    switch (kind) {
    case kTriangles:
    case kQuadrangles:
        SensorGrid(s, LOC_PLANE, kind == kTriangles, 0, 0);
        break;
    case kVolume: {
        g.SchemeType = LOC_3DIM;
        g.LengthMm = 3000;
        g.WidthMm = 3000;
        g.HeightMm = 2000;
        const int xyz[8][3] = {{0, 0, 0}, {3000, 0, 0}, {0, 3000, 0}, {3000, 3000, 0},
                               {0, 0, 2000}, {3000, 0, 2000}, {0, 3000, 2000}, {3000, 3000, 2000}};
        for (int i = 0; i < 8; ++i) {
            g.Sensors3D.push_back({i, 0, xyz[i][0], xyz[i][1], xyz[i][2], 0});
            s.sensors.push_back({double(xyz[i][0]), double(xyz[i][1]), double(xyz[i][2])});
        }
        g.SensorCount = 8;
        break;
    }
    case kSphereBelt:
        g = belt_sphere::Group();
        for (const belt_sphere::LonLat& p : belt_sphere::kSensors)
            s.sensors.push_back({p.lon, p.lat, 0});
        break;
    case kSphereCells:
        // Radius 2000 mm developed into a cube net (not sectorial): the grid lies on its band.
        SensorGrid(s, LOC_SPHERE, true, 500, -1500);
        g.WidthMm = 4000;
        g.Orientation = 1;
        break;
    case kCylinder:
        // 4000 mm long, 2000 mm across: the band is 0..4000 by ±πR.
        SensorGrid(s, LOC_CYLINDER, true, 250, -1500);
        g.LengthMm = 4000;
        g.WidthMm = 2000;
        break;
    case kCone:
        // 3500 mm long, from 4000 mm to 2000 mm across.
        SensorGrid(s, LOC_CONE, true, 250, -1500);
        g.LengthMm = 3500;
        g.WidthMm = 4000;
        g.HeightMm = 2000;
        break;
    case kBottom:
        // A bottom 5000 mm across, its ring 100 mm wide.
        SensorGrid(s, LOC_BOTTOM, true, -1500, -1500);
        g.WidthMm = 5000;
        g.HeightMm = 100;
        break;
    case kZonal:
        // Sixteen zones; packs of at least three hits within 2000 µs.
        SensorGrid(s, LOC_ZONARY, true, 0, 0);
        for (const TAG_LOC_SENSOR& p : g.Sensors)
            g.Sensors3D.push_back({p.channel, 0, p.x, p.y, 0, 0});
        g.Sensors.clear();
        g.Triangles.clear();
        g.CellCount = 0;
        g.TypeScale = 6000;
        g.SensorImageSize = 3;
        break;
    default:
        break;
    }
    return s;
}

// The path in mm from event n's source to sensor i: straight over the plane, the development
// or through the volume; along a great circle on the belt-mode sphere, whose sources cover
// longitudes 0..6283 mm and latitudes −1200..1200 mm.
inline double Distance(const Scene& s, int n, std::size_t i)
{
    const std::array<double, 3>& p = s.sensors[i];
    if (s.kind == kSphereBelt)
        return belt_sphere::Haversine({std::fmod(n * 377.0, 6283.0), std::fmod(n * 613.0, 2400.0) - 1200}, {p[0], p[1]});
    const double x = s.originX + 100 + std::fmod(n * 377.0, 2800.0), y = s.originY + 100 + std::fmod(n * 613.0, 2800.0),
                 z = s.kind == kVolume ? 100 + std::fmod(n * 211.0, 1800.0) : 0;
    return std::hypot(x - p[0], y - p[1], z - p[2]);
}

// When event n reaches sensor i, in µs, stamped to whole µs.
inline std::uint64_t Arrival(const Scene& s, int n, std::size_t i)
{
    return 10000ull * std::uint64_t(n) + std::uint64_t(std::llround(Distance(s, n, i) / 3.0));
}

} // namespace loc_scenes
