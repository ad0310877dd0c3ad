#pragma once

#include "common/PlaneGeometry.h"

#include <cstdint>

// Sizes and overlap of location zones: triangles or quadrangles whose corners are sensors.
// A zone is given as four corners and a dropped corner: −1 uses all four corners in their
// order round the polygon, 0 to 3 makes the zone the triangle of the other three. Every
// decision is exact for corners anywhere in the signed 32-bit range.

// The greatest distance between any two of the points, truncated to whole units.
std::uint32_t MaxPointDistance(PlanePoint p0, PlanePoint p1, PlanePoint p2);
std::uint32_t MaxPointDistance(PlanePoint p0, PlanePoint p1, PlanePoint p2, PlanePoint p3);

// The area of a triangle by Heron's formula from its three squared sides, with the shortest
// and the longest side. A triangle that rounding makes degenerate has area 0.
double TriangleMetrics(const double squaredSides[3], double& smallest, double& greatest);

// The place of the point (x / den, y / den) against the zone's polygon: a PolygonPlace code
// (0 inside, 1 on an edge, 2 on a corner, 3 outside).
int ZonePointTest(std::int64_t x, std::int64_t y, const PlanePoint corners[4], int dropped,
                  std::int64_t den);

// 1 when the two zones share a positive area, 0 when they are apart or only touch along a
// shared side or at shared corners.
int ZonesOverlap(const PlanePoint cornersA[4], int droppedA, const PlanePoint cornersB[4],
                 int droppedB);
