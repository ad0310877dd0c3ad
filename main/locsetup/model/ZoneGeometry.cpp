#include "main/locsetup/model/ZoneGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::uint32_t TruncatedRoot(double squared)
{
    const double root = std::sqrt(squared);
    constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
    return root >= kMax ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(root);
}

// The corners a zone uses, in their order round the polygon.
int UsedCorners(const PlanePoint corners[4], int dropped, PlanePoint out[4])
{
    int n = 0;
    for (int i = 0; i < 4; ++i)
        if (i != dropped)
            out[n++] = corners[i];
    return n;
}

struct Segment {
    PlanePoint a;
    PlanePoint b;
};

// The sides of a zone, and for a whole quadrangle its two diagonals as well: a crossing
// inside both zones can only be found on a diagonal.
int ZoneSegments(const PlanePoint corners[4], int dropped, Segment out[6])
{
    PlanePoint used[4];
    const int n = UsedCorners(corners, dropped, used);
    int count = 0;
    for (int i = 0; i < n; ++i)
        out[count++] = {used[i], used[(i + 1) % n]};
    if (dropped < 0) {
        out[count++] = {used[0], used[2]};
        out[count++] = {used[1], used[3]};
    }
    return count;
}

double Length2(const Segment& s)
{
    return PointDist2(s.a, s.b);
}

bool SegmentsOverlap(const Segment& a, const PlanePoint usedA[4], int nA, const Segment& b,
                     const PlanePoint usedB[4], int nB)
{
    // Every answer of 1 below needs a point on both closed segments (a point of a convex
    // zone's boundary on the line of its side or diagonal lies on that segment), so
    // segments whose boxes are apart settle nothing.
    if (std::max(a.a.x, a.b.x) < std::min(b.a.x, b.b.x) || std::max(b.a.x, b.b.x) < std::min(a.a.x, a.b.x) ||
        std::max(a.a.y, a.b.y) < std::min(b.a.y, b.b.y) || std::max(b.a.y, b.b.y) < std::min(a.a.y, a.b.y))
        return false;
    PlaneCrossing X;
    if (LineCrossing(a.a, a.b, b.a, b.b, X)) {
        const int P = PointInPolygon(X, usedA, nA);
        const int Q = PointInPolygon(X, usedB, nB);
        const int product = P * Q;
        // On a side of both, or on a side of one and a corner of the other, the boundaries
        // cross; strictly inside both (two diagonals) the interiors meet. A corner of both is
        // a shared corner only.
        return product == 1 || product == 2 || (P == kInsidePolygon && Q == kInsidePolygon);
    }
    if (PointSegmentSide(a.a, b.a, b.b) != 0)
        return false; // parallel lines apart
    // One line: the segments overlap when an end of one lies strictly within the other. The
    // exact squared lengths decide which one is the longer; a whole shared side does not count.
    const bool aLonger = Length2(a) >= Length2(b);
    const Segment& longer = aLonger ? a : b;
    const Segment& other = aLonger ? b : a;
    return PointInSegmentBox(other.a, longer.a, longer.b) != 0 ||
           PointInSegmentBox(other.b, longer.a, longer.b) != 0;
}

struct Box {
    std::int32_t minX, minY, maxX, maxY;
};

Box BoundsOf(const PlanePoint used[4], int n)
{
    Box box{used[0].x, used[0].y, used[0].x, used[0].y};
    for (int i = 1; i < n; ++i) {
        box.minX = std::min(box.minX, used[i].x);
        box.minY = std::min(box.minY, used[i].y);
        box.maxX = std::max(box.maxX, used[i].x);
        box.maxY = std::max(box.maxY, used[i].y);
    }
    return box;
}

bool BoxesApart(const Box& a, const Box& b)
{
    return a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY;
}

} // namespace

std::uint32_t MaxPointDistance(PlanePoint p0, PlanePoint p1, PlanePoint p2)
{
    return TruncatedRoot(std::max({PointDist2(p0, p1), PointDist2(p1, p2), PointDist2(p0, p2)}));
}

std::uint32_t MaxPointDistance(PlanePoint p0, PlanePoint p1, PlanePoint p2, PlanePoint p3)
{
    return TruncatedRoot(std::max({PointDist2(p0, p1), PointDist2(p1, p2), PointDist2(p0, p2),
                                   PointDist2(p0, p3), PointDist2(p1, p3), PointDist2(p2, p3)}));
}

double TriangleMetrics(const double squaredSides[3], double& smallest, double& greatest)
{
    const double s1 = std::sqrt(squaredSides[0]);
    const double s2 = std::sqrt(squaredSides[1]);
    const double s3 = std::sqrt(squaredSides[2]);
    smallest = std::min({s1, s2, s3});
    greatest = std::max({s1, s2, s3});
    const double h = (s1 + s2 + s3) / 2.0;
    const double product = h * (h - s1) * (h - s2) * (h - s3);
    // A nearly flat triangle can round to a negative product; it has no usable area.
    return product > 0.0 ? std::sqrt(product) : 0.0;
}

int ZonePointTest(std::int64_t x, std::int64_t y, const PlanePoint corners[4], int dropped,
                  std::int64_t den)
{
    PlanePoint used[4];
    const int n = UsedCorners(corners, dropped, used);
    return PointInPolygon(x, y, used, n, den);
}

int ZonesOverlap(const PlanePoint cornersA[4], int droppedA, const PlanePoint cornersB[4],
                 int droppedB)
{
    PlanePoint usedA[4], usedB[4];
    const int nA = UsedCorners(cornersA, droppedA, usedA);
    const int nB = UsedCorners(cornersB, droppedB, usedB);
    // Zones whose bounding boxes are apart share no point; most pairs of a zone building are
    // such, and the box settles them without the exact tests below.
    if (BoxesApart(BoundsOf(usedA, nA), BoundsOf(usedB, nB)))
        return 0;

    int sharedCorners = 0;
    for (int i = 0; i < 4; ++i) {
        if (i != droppedB) {
            const int place = ZonePointTest(cornersB[i].x, cornersB[i].y, cornersA, droppedA, 1);
            if (place == kInsidePolygon)
                return 1;
            sharedCorners += place == kOnPolygonVertex ? 1 : 0;
        }
        if (i != droppedA &&
            ZonePointTest(cornersA[i].x, cornersA[i].y, cornersB, droppedB, 1) == kInsidePolygon)
            return 1;
    }
    if (sharedCorners > 2)
        return 1;

    Segment segmentsA[6], segmentsB[6];
    const int sA = ZoneSegments(cornersA, droppedA, segmentsA);
    const int sB = ZoneSegments(cornersB, droppedB, segmentsB);
    for (int i = 0; i < sA; ++i)
        for (int j = 0; j < sB; ++j)
            if (SegmentsOverlap(segmentsA[i], usedA, nA, segmentsB[j], usedB, nB))
                return 1;
    return 0;
}
