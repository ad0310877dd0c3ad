#include "common/PlaneGeometry.h"

#include <algorithm>
#include <utility>

namespace {

// Products of 64-bit numerators and 33-bit coordinate differences reach 2^96, and the
// crossing point of two lines holds numerators of that size: 128-bit integers keep every
// term exact.
__extension__ typedef __int128 Wide;

int SignOf(Wide v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

int SideOf(Wide u, Wide s, PlanePoint P, PlanePoint Q, Wide den)
{
    // H = (u·(P.y − Q.y) + s·(Q.x − P.x)) / den + (P.x·Q.y − Q.x·P.y); its sign is that of
    // H·den times the sign of den, and H·den is an exact integer.
    const Wide k = Wide(P.x) * Q.y - Wide(Q.x) * P.y;
    const Wide scaled = u * (Wide(P.y) - Q.y) + s * (Wide(Q.x) - P.x) + k * den;
    return SignOf(scaled) * SignOf(den);
}

int BoundsTest(Wide u, Wide s, const PlanePoint* points, int n, Wide den)
{
    if (n <= 1 || points == nullptr)
        return 0;
    std::int32_t minX = points[0].x, maxX = points[0].x;
    std::int32_t minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    Wide xl = Wide(minX) * den, xh = Wide(maxX) * den;
    Wide yl = Wide(minY) * den, yh = Wide(maxY) * den;
    if (den < 0) {
        std::swap(xl, xh);
        std::swap(yl, yh);
    }
    const bool inX = xl < u && u < xh;
    const bool inY = yl < s && s < yh;
    if (xl == xh)
        return inY ? 1 : 0;
    if (yl == yh)
        return inX ? 1 : 0;
    return inX && inY ? 1 : 0;
}

Wide Length2(PlanePoint a, PlanePoint b)
{
    const Wide dx = Wide(a.x) - b.x;
    const Wide dy = Wide(a.y) - b.y;
    return dx * dx + dy * dy;
}

bool CollinearOverlap(PlanePoint A, PlanePoint B, PlanePoint E, PlanePoint F)
{
    if (PointSegmentSide(A, E, F) != 0)
        return false;
    const bool abLonger = Length2(A, B) >= Length2(E, F);
    const PlanePoint r0 = abLonger ? A : E, r1 = abLonger ? B : F;
    const PlanePoint o0 = abLonger ? E : A, o1 = abLonger ? F : B;
    return PointInSegmentBox(o0, r0, r1) != 0 || PointInSegmentBox(o1, r0, r1) != 0;
}

} // namespace

int SegmentSide(std::int64_t u, std::int64_t s, PlanePoint P, PlanePoint Q, std::int64_t den)
{
    return SideOf(u, s, P, Q, den);
}

int PointSegmentSide(PlanePoint X, PlanePoint P, PlanePoint Q)
{
    return SegmentSide(X.x, X.y, P, Q, 1);
}

int PolygonBoundsTest(std::int64_t u, std::int64_t s, const PlanePoint* points, int n,
                      std::int64_t den)
{
    return BoundsTest(u, s, points, n, den);
}

int PointInSegmentBox(PlanePoint X, PlanePoint P, PlanePoint Q)
{
    const PlanePoint ends[2] = {P, Q};
    return PolygonBoundsTest(X.x, X.y, ends, 2, 1);
}

int SegmentsIntersect(PlanePoint A, PlanePoint B, PlanePoint E, PlanePoint F)
{
    const Wide rx = Wide(B.x) - A.x, ry = Wide(B.y) - A.y;
    const Wide tx = Wide(F.x) - E.x, ty = Wide(F.y) - E.y;
    const Wide den = tx * ry - ty * rx;
    if (den == 0)
        return CollinearOverlap(A, B, E, F) ? 1 : 0;
    const Wide cAB = Wide(A.x) * B.y - Wide(B.x) * A.y;
    const Wide cEF = Wide(E.x) * F.y - Wide(F.x) * E.y;
    const Wide u = tx * cAB - rx * cEF;
    const Wide s = ty * cAB - ry * cEF;
    const PlanePoint ends[2] = {A, B};
    return BoundsTest(u, s, ends, 2, den) != 0 ? 1 : 0;
}

namespace {

// A 256-bit two's-complement integer, enough for the sides of a crossing point: products of
// its 98-bit numerators and 33-bit differences, or of a 64-bit cross term and its 67-bit
// denominator, stay below 2^133.
struct Wide256 {
    unsigned __int128 hi = 0;
    unsigned __int128 lo = 0;
};

Wide256 Product(Wide a, Wide b)
{
    const bool negative = (a < 0) != (b < 0);
    const unsigned __int128 ua = a < 0 ? -static_cast<unsigned __int128>(a) : a;
    const unsigned __int128 ub = b < 0 ? -static_cast<unsigned __int128>(b) : b;
    const unsigned __int128 mask = ~std::uint64_t(0);
    const unsigned __int128 a0 = ua & mask, a1 = ua >> 64, b0 = ub & mask, b1 = ub >> 64;
    const unsigned __int128 low = a0 * b0, mid1 = a0 * b1, mid2 = a1 * b0;
    Wide256 r;
    r.lo = low + (mid1 << 64);
    unsigned __int128 carry = r.lo < low ? 1 : 0;
    const unsigned __int128 before = r.lo;
    r.lo += mid2 << 64;
    carry += r.lo < before ? 1 : 0;
    r.hi = a1 * b1 + (mid1 >> 64) + (mid2 >> 64) + carry;
    if (negative) {
        r.lo = ~r.lo + 1;
        r.hi = ~r.hi + (r.lo == 0 ? 1 : 0);
    }
    return r;
}

Wide256 Sum(Wide256 a, Wide256 b)
{
    Wide256 r;
    r.lo = a.lo + b.lo;
    r.hi = a.hi + b.hi + (r.lo < a.lo ? 1 : 0);
    return r;
}

int SignOf(Wide256 v)
{
    if ((v.hi >> 127) != 0)
        return -1;
    return (v.hi | v.lo) != 0 ? 1 : 0;
}

// Number of bits of |v|.
int BitLength(Wide v)
{
    const unsigned __int128 m = v < 0 ? -static_cast<unsigned __int128>(v) : v;
    const std::uint64_t hi = std::uint64_t(m >> 64), lo = std::uint64_t(m);
    return hi != 0 ? 128 - __builtin_clzll(hi) : (lo != 0 ? 64 - __builtin_clzll(lo) : 0);
}

int CrossingSide(const PlaneCrossing& X, PlanePoint P, PlanePoint Q)
{
    const Wide k = Wide(P.x) * Q.y - Wide(Q.x) * P.y;
    // Corners of everyday size keep each term below 2^125 (differences of 32-bit values have
    // at most 33 bits), so 128 bits decide exactly and the 256-bit sums are left for the rest.
    if (BitLength(X.u) <= 92 && BitLength(X.s) <= 92 && BitLength(k) + BitLength(X.den) <= 125)
        return SideOf(X.u, X.s, P, Q, X.den);
    const Wide256 scaled = Sum(Sum(Product(X.u, Wide(P.y) - Q.y), Product(X.s, Wide(Q.x) - P.x)),
                               Product(k, X.den));
    return SignOf(scaled) * SignOf(X.den);
}

// The place of a point against a convex polygon of either orientation, from the point's
// vertex test, its side against each edge and its bounding-box test (for a two-point polygon).
template <class IsVertex, class Side, class InBox>
int PlaceInPolygon(const PlanePoint* points, int n, IsVertex isVertex, Side side, InBox inBox)
{
    if (n <= 1 || points == nullptr)
        return kInsidePolygon;
    int negative = 0, zero = 0, positive = 0;
    for (int i = 0; i < n; ++i) {
        const PlanePoint& p = points[i];
        if (isVertex(p))
            return kOnPolygonVertex;
        const int place = side(p, points[(i + 1) % n]);
        (place < 0 ? negative : place == 0 ? zero : positive) += 1;
    }
    if (n == 2)
        return zero == 2 && inBox() ? kInsidePolygon : kOutsidePolygon;
    if (negative == n || positive == n)
        return kInsidePolygon;
    if (zero > 0 && (negative == 0 || positive == 0))
        return kOnPolygonEdge;
    return kOutsidePolygon;
}

} // namespace

int PointInPolygon(std::int64_t u, std::int64_t s, const PlanePoint* points, int n,
                   std::int64_t den)
{
    return PlaceInPolygon(
        points, n, [&](PlanePoint p) { return Wide(p.x) * den == u && Wide(p.y) * den == s; },
        [&](PlanePoint p, PlanePoint q) { return SegmentSide(u, s, p, q, den); },
        [&] { return PolygonBoundsTest(u, s, points, 2, den) == 1; });
}

bool LineCrossing(PlanePoint A, PlanePoint B, PlanePoint E, PlanePoint F, PlaneCrossing& out)
{
    const Wide rx = Wide(B.x) - A.x, ry = Wide(B.y) - A.y;
    const Wide tx = Wide(F.x) - E.x, ty = Wide(F.y) - E.y;
    const Wide den = rx * ty - ry * tx;
    if (den == 0)
        return false;
    // A + t (B − A) with t = ((E − A) × (F − E)) / den, kept as numerators over den.
    const Wide t = (Wide(E.x) - A.x) * ty - (Wide(E.y) - A.y) * tx;
    out.u = Wide(A.x) * den + t * rx;
    out.s = Wide(A.y) * den + t * ry;
    out.den = den;
    return true;
}

int PointInPolygon(const PlaneCrossing& X, const PlanePoint* points, int n)
{
    return PlaceInPolygon(
        points, n, [&](PlanePoint p) { return Wide(p.x) * X.den == X.u && Wide(p.y) * X.den == X.s; },
        [&](PlanePoint p, PlanePoint q) { return CrossingSide(X, p, q); },
        [&] { return BoundsTest(X.u, X.s, points, 2, X.den) == 1; });
}

double PointDist2(PlanePoint a, PlanePoint b)
{
    const double dx = double(std::int64_t(a.x) - b.x);
    const double dy = double(std::int64_t(a.y) - b.y);
    return dy * dy + dx * dx;
}

namespace {

// A corner lying on the segment between two others fixes the order at once: the pair of
// roles (outer corner, segment ends) tells which swap, if any, puts it on a side.
bool OrderByCollinearCorner(PlanePoint p[4])
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int m = 0; m < 4; ++m) {
                if (i == j || i == m || j == m)
                    continue;
                if (PointSegmentSide(p[i], p[j], p[m]) != 0 || PointInSegmentBox(p[i], p[j], p[m]) == 0)
                    continue;
                const bool keep = ((i == 0 || i == 2) && j == 1 && m == 3) ||
                                  ((i == 1 || i == 3) && j == 0 && m == 2);
                const bool swap12 = ((i == 0 || i == 1) && j == 2) || ((i == 2 || i == 3) && m == 1);
                if (keep)
                    return true;
                if (swap12)
                    std::swap(p[1], p[2]);
                else
                    std::swap(p[2], p[3]);
                return true;
            }
    return false;
}

bool SidesCross(const PlanePoint p[4])
{
    return SegmentsIntersect(p[0], p[3], p[1], p[2]) != 0 ||
           SegmentsIntersect(p[0], p[1], p[3], p[2]) != 0;
}

} // namespace

void OrderQuadPoints(PlanePoint p[4])
{
    if (OrderByCollinearCorner(p))
        return;
    if (!SidesCross(p))
        return;
    std::swap(p[2], p[3]);
    if (SidesCross(p))
        std::swap(p[1], p[2]);
}
