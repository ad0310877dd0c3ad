/*
 * Computes the overlap of zone polygons in two separate ways. For the area, the corners left by
 * UsedPolygon() become fractions, and CommonTwiceArea() cuts one polygon by the edges of the
 * other. SharePoint() stays with whole numbers and looks only at the signs of cross products. The
 * two differ for polygons that merely touch: they share a point, yet their common area is 0. Both
 * rely on the polygons being convex with the corners in order round the outline.
 */
#pragma once

// An exact oracle for zone overlap tests: the common area of two convex polygons by
// clipping one against the other in rational arithmetic, and whether two closed polygons
// share any point. Independent of the geometry under test.

#include "common/PlaneGeometry.h"

#include <cstdint>
#include <algorithm>
#include <vector>

namespace clip_oracle {

// The type is a compiler extension, and __extension__ keeps pedantic builds from warning about it.
// Products are formed before they are reduced, so they must fit in 128 bits.
__extension__ typedef __int128 Big;

// Values made by Make() have a positive denominator and no common factor, so Sign() needs only the
// numerator.
struct Fraction {
    Big n = 0;
    Big d = 1;
};

inline Big Gcd(Big a, Big b)
{
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    while (b != 0) {
        const Big t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// Moves the sign to the numerator and reduces: 6 / -4 becomes -6 / 4 and then -3 / 2. The
// denominator must not be 0, so neither may the divisor in operator/.
inline Fraction Make(Big n, Big d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const Big g = Gcd(n, d);
    return g > 1 ? Fraction{n / g, d / g} : Fraction{n, d};
}
inline Fraction operator+(Fraction a, Fraction b) { return Make(a.n * b.d + b.n * a.d, a.d * b.d); }
inline Fraction operator-(Fraction a, Fraction b) { return Make(a.n * b.d - b.n * a.d, a.d * b.d); }
inline Fraction operator*(Fraction a, Fraction b) { return Make(a.n * b.n, a.d * b.d); }
inline Fraction operator/(Fraction a, Fraction b) { return Make(a.n * b.d, a.d * b.n); }
inline int Sign(Fraction a) { return a.n > 0 ? 1 : (a.n < 0 ? -1 : 0); }

struct Point {
    Fraction x;
    Fraction y;
};

// Positive when b lies to the left of the line from o to a, 0 when it is on the line.
inline Fraction Cross(const Point& o, const Point& a, const Point& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The corners a zone uses, round its polygon: all four, or the three beside the dropped one.
inline std::vector<PlanePoint> UsedPolygon(const PlanePoint corners[4], int dropped)
{
    // An index outside 0 to 3, such as -1, matches no corner and keeps all four.
    std::vector<PlanePoint> out;
    for (int i = 0; i < 4; ++i)
        if (i != dropped)
            out.push_back(corners[i]);
    return out;
}

inline std::vector<Point> ToPoints(const std::vector<PlanePoint>& polygon)
{
    std::vector<Point> out;
    for (const PlanePoint& p : polygon)
        out.push_back({Make(p.x, 1), Make(p.y, 1)});
    return out;
}

// Shoelace sum, positive for counterclockwise corners. A square of side 2 gives 8.
inline Fraction TwiceArea(const std::vector<Point>& poly)
{
    Fraction sum;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Point& a = poly[i];
        const Point& b = poly[(i + 1) % poly.size()];
        sum = sum + (a.x * b.y - b.x * a.y);
    }
    return sum;
}

// Twice the area of the common part of two convex polygons of positive area (either
// orientation), by Sutherland–Hodgman clipping.
inline Fraction CommonTwiceArea(const std::vector<PlanePoint>& a, const std::vector<PlanePoint>& b)
{
    std::vector<Point> subject = ToPoints(a);
    std::vector<Point> clipper = ToPoints(b);
    // The clipping keeps what lies left of each edge, so the clipper must run counterclockwise.
    // The subject may run either way, as the sign of its area is dropped at the end.
    if (Sign(TwiceArea(clipper)) < 0)
        clipper.assign(clipper.rbegin(), clipper.rend());
    for (std::size_t e = 0; e < clipper.size() && !subject.empty(); ++e) {
        const Point& p = clipper[e];
        const Point& q = clipper[(e + 1) % clipper.size()];
        std::vector<Point> kept;
        for (std::size_t i = 0; i < subject.size(); ++i) {
            const Point& s = subject[i];
            const Point& t = subject[(i + 1) % subject.size()];
            const Fraction cs = Cross(p, q, s), ct = Cross(p, q, t);
            // Corners exactly on the edge are kept here. The crossing test below needs strictly
            // opposite signs, so such a corner is not added a second time.
            if (Sign(cs) >= 0)
                kept.push_back(s);
            if ((Sign(cs) > 0 && Sign(ct) < 0) || (Sign(cs) < 0 && Sign(ct) > 0)) {
                // The signs are opposite, so the divisor cannot be 0. With cs = 3 and ct = -1, r
                // is 3/4 of the way from s to t.
                const Fraction r = cs / (cs - ct);
                kept.push_back({s.x + r * (t.x - s.x), s.y + r * (t.y - s.y)});
            }
        }
        subject = kept;
    }
    if (subject.size() < 3)
        return {};
    Fraction area = TwiceArea(subject);
    return Sign(area) < 0 ? Make(-area.n, area.d) : area;
}

inline int Orient(PlanePoint o, PlanePoint a, PlanePoint b)
{
    // Coordinates are widened before the subtraction and the product is taken in 128 bits, so the
    // sign is exact.
    const Big v = Big(a.x - std::int64_t(o.x)) * (b.y - std::int64_t(o.y)) -
                  Big(a.y - std::int64_t(o.y)) * (b.x - std::int64_t(o.x));
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

inline bool OnSegment(PlanePoint p, PlanePoint a, PlanePoint b)
{
    return Orient(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
           std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

inline bool ClosedSegmentsMeet(PlanePoint a, PlanePoint b, PlanePoint c, PlanePoint d)
{
    // Opposite signs on both segments mean a true crossing. Touching ends and overlaps on one line
    // give a 0 and are caught by the endpoint checks.
    const int o1 = Orient(a, b, c), o2 = Orient(a, b, d), o3 = Orient(c, d, a), o4 = Orient(c, d, b);
    if (o1 * o2 < 0 && o3 * o4 < 0)
        return true;
    return OnSegment(c, a, b) || OnSegment(d, a, b) || OnSegment(a, c, d) || OnSegment(b, c, d);
}

inline bool InsideOrOn(PlanePoint p, const std::vector<PlanePoint>& poly)
{
    // A point is outside when it lies left of one edge and right of another. Zeros count for
    // neither side, so the border belongs to the polygon and its orientation does not matter.
    int pos = 0, neg = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const int o = Orient(poly[i], poly[(i + 1) % poly.size()], p);
        pos += o > 0;
        neg += o < 0;
    }
    return pos == 0 || neg == 0;
}

// True when the closed convex polygons have any point in common.
inline bool SharePoint(const std::vector<PlanePoint>& a, const std::vector<PlanePoint>& b)
{
    for (const PlanePoint& p : a)
        if (InsideOrOn(p, b))
            return true;
    for (const PlanePoint& p : b)
        if (InsideOrOn(p, a))
            return true;
    // Needed for polygons that cross like a plus sign, where no corner of one lies in the other.
    // The corner checks above cover one polygon lying wholly inside the other, where no edges
    // meet.
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            if (ClosedSegmentsMeet(a[i], a[(i + 1) % a.size()], b[j], b[(j + 1) % b.size()]))
                return true;
    return false;
}

} // namespace clip_oracle
