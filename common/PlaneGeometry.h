#pragma once

#include <cstdint>

// Exact integer plane geometry for cells, zones and quadrangle corners. Coordinates are
// signed 32-bit millimetres or pixels; a point under test may be rational (u / den, s / den)
// so that a crossing point of two lines is handed on without rounding. Every decision is
// taken on exact integers wide enough for the whole 32-bit range, so no input near ±2^31
// can overflow or round a sign away.

struct PlanePoint {
    std::int32_t x;
    std::int32_t y;
    bool operator==(const PlanePoint&) const = default;
};

// Side of the rational point (u / den, s / den) against the directed line P → Q: +1 on the
// counter-clockwise side (y up), −1 on the clockwise side, 0 on the line. den must not be 0.
int SegmentSide(std::int64_t u, std::int64_t s, PlanePoint P, PlanePoint Q, std::int64_t den);
int PointSegmentSide(PlanePoint X, PlanePoint P, PlanePoint Q);

// 1 when the rational point lies strictly inside the bounding box of the points (only y is
// tested for a vertical box, only x for a horizontal one); fewer than two points give 0.
int PolygonBoundsTest(std::int64_t u, std::int64_t s, const PlanePoint* points, int n,
                      std::int64_t den);
int PointInSegmentBox(PlanePoint X, PlanePoint P, PlanePoint Q);

// 1 when the line through E and F crosses the segment A–B strictly between A and B, or when
// collinear segments overlap (an end of the shorter strictly inside the longer).
int SegmentsIntersect(PlanePoint A, PlanePoint B, PlanePoint E, PlanePoint F);

// Codes returned by PointInPolygon for a convex polygon of either orientation.
enum PolygonPlace { kInsidePolygon = 0, kOnPolygonEdge = 1, kOnPolygonVertex = 2, kOutsidePolygon = 3 };
int PointInPolygon(std::int64_t u, std::int64_t s, const PlanePoint* points, int n,
                   std::int64_t den);

// The crossing point of two lines through 32-bit corners, kept exact: numerators of up to
// about 2^98 over a denominator of up to about 2^66, more than 64-bit numerators can hold.
__extension__ typedef __int128 PlaneWide;
struct PlaneCrossing {
    PlaneWide u;
    PlaneWide s;
    PlaneWide den;
};

// The point where the line through A and B meets the line through E and F; false, and out
// untouched, when the lines are parallel (or a pair of ends coincides).
bool LineCrossing(PlanePoint A, PlanePoint B, PlanePoint E, PlanePoint F, PlaneCrossing& out);
// PointInPolygon of a crossing point; its sides are decided in 256-bit arithmetic.
int PointInPolygon(const PlaneCrossing& X, const PlanePoint* points, int n);

// Squared distance of two integer points.
double PointDist2(PlanePoint a, PlanePoint b);

// Reorders four corners in place so that going round them draws a quadrangle whose sides do
// not cross.
void OrderQuadPoints(PlanePoint p[4]);
