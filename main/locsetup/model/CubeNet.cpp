/*
 * Converts positions between a sphere's longitude and latitude and the flat net of its cube, lays
 * sensors out on that net and builds the zones between them. Both conversions calculate in the
 * column of an equatorial face: a polar face is cut along its diagonals into quarters, and a
 * quarter is turned onto the column it borders. The zone tables name points by rank, so the n
 * sensors must stand first in the list, followed by the extra points in a fixed order.
 * ArrangeSensors returns the count c that then selects the rows for Triangles and Quadrangles.
 */
#include "main/locsetup/model/CubeNet.h"

#include "main/locsetup/model/VesselZones.h"

#include "common/RoundToInt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// The latitude scale between the equatorial band of the net and the sphere, both ways, as
// the stored layouts were made with them.
constexpr double kToSphere = 0.82843;
// The reciprocal of kToSphere. In the polar faces the two factors swap roles, because there the
// distance from the pole is scaled instead of the distance from the equator.
constexpr double kToNet = 1.2071025916492644;

// Point indices of the zone tables: sensors below kExtra, extra point k as kExtra + k.
constexpr std::int32_t kExtra = 1000;
// Resolve turns this corner into list index n + k, so with 9 sensors E(3) is index 12.
constexpr std::int32_t E(std::int32_t k) { return kExtra + k; }

template <int Corners>
struct ZoneRow {
    std::uint32_t from, to; // the further sensors c for which the zone exists
    std::int32_t corners[Corners];
};

// With c = 0 face 0 is the two triangles 0 1 2 and 2 3 1. Further sensor number c has index 7 + c,
// so at c = 1 sensor 8 arrives, those rows end and four triangles round point 8 begin. Triangle 0
// 8 1 in turn ends at c = 6, because sensor 14 splits its edge 0-1 at c = 7. A new row must keep
// such ranges adjoining, or zones overlap or leave a gap.
constexpr ZoneRow<3> kTriangles[] = {
    {0, 0, {0, 1, 2}},
    {0, 0, {2, 3, 1}},
    {0, 1, {3, 4, 5}},
    {0, 1, {2, 3, 4}},
    {0, 2, {5, 6, 7}},
    {0, 2, {4, 5, 6}},
    {0, 3, {E(0), E(1), 7}},
    {0, 3, {E(0), 7, 6}},
    {0, 4, {0, E(3), 2}},
    {0, 4, {2, E(3), E(2)}},
    {0, 5, {1, E(5), E(4)}},
    {0, 5, {3, 1, E(4)}},
    {1, 17, {1, 8, 3}},
    {1, 6, {0, 8, 1}},
    {1, 7, {3, 8, 2}},
    {1, 16, {0, 8, 2}},
    {2, 11, {3, 9, 5}},
    {2, 7, {2, 9, 3}},
    {2, 8, {5, 9, 4}},
    {2, 10, {2, 9, 4}},
    {3, 15, {5, 10, 7}},
    {3, 8, {4, 10, 5}},
    {3, 9, {7, 10, 6}},
    {3, 14, {4, 10, 6}},
    {4, 13, {7, 11, E(1)}},
    {4, 9, {7, 11, 6}},
    {4, 12, {6, 11, E(0)}},
    {4, 6, {E(0), 11, E(1)}},
    {5, 12, {0, 12, E(3)}},
    {5, 16, {0, 12, 2}},
    {5, 10, {2, 12, E(2)}},
    {5, 14, {E(2), 12, E(3)}},
    {6, 13, {1, 13, E(5)}},
    {6, 17, {1, 13, 3}},
    {6, 11, {3, 13, E(4)}},
    {6, 15, {E(5), 13, E(4)}},
    {7, 18, {11, E(6), E(0)}},
    {7, 18, {11, E(6), E(1)}},
    {7, 18, {0, 14, 8}},
    {7, 18, {1, 14, 8}},
    {8, 18, {9, 15, 3}},
    {8, 18, {9, 15, 2}},
    {8, 18, {8, 15, 3}},
    {8, 18, {8, 15, 2}},
    {9, 18, {10, 16, 5}},
    {9, 18, {10, 16, 4}},
    {9, 18, {9, 16, 5}},
    {9, 18, {9, 16, 4}},
    {10, 18, {11, 17, 7}},
    {10, 18, {11, 17, 6}},
    {10, 18, {10, 17, 7}},
    {10, 18, {10, 17, 6}},
    {11, 18, {12, E(7), E(2)}},
    {11, 18, {12, E(7), 2}},
    {11, 18, {2, 9, 18}},
    {11, 18, {4, 9, 18}},
    {12, 18, {13, E(8), E(4)}},
    {12, 18, {13, E(8), 3}},
    {12, 18, {3, 9, 19}},
    {12, 18, {5, 9, 19}},
    {13, 18, {12, E(9), E(3)}},
    {13, 18, {12, E(9), 0}},
    {13, 18, {6, 11, 20}},
    {13, 18, {E(0), 11, 20}},
    {14, 18, {13, E(10), E(5)}},
    {14, 18, {13, E(10), 1}},
    {14, 18, {7, 11, 21}},
    {14, 18, {E(1), 11, 21}},
    {15, 18, {12, E(11), E(3)}},
    {15, 18, {12, E(11), E(2)}},
    {15, 18, {4, 10, 22}},
    {15, 18, {6, 10, 22}},
    {16, 18, {13, E(12), E(5)}},
    {16, 18, {13, E(12), E(4)}},
    {16, 18, {5, 10, 23}},
    {16, 18, {7, 10, 23}},
    {17, 18, {0, 24, 8}},
    {17, 18, {2, 24, 8}},
    {17, 18, {0, 24, 12}},
    {17, 18, {2, 24, 12}},
    {18, 18, {1, 25, 8}},
    {18, 18, {3, 25, 8}},
    {18, 18, {1, 25, 13}},
    {18, 18, {3, 25, 13}},
};

// The ranges work as in kTriangles. Sensor 8 halves face 0 for c from 1 to 7; at c = 8 sensors 14
// and 15 are both present, and the quads 0 14 15 2 and 1 14 15 3 take over.
constexpr ZoneRow<4> kQuadrangles[] = {
    {0, 0, {0, 1, 3, 2}},
    {0, 1, {2, 3, 5, 4}},
    {0, 2, {4, 5, 7, 6}},
    {0, 3, {6, 7, E(1), E(0)}},
    {0, 4, {0, 2, E(2), E(3)}},
    {0, 5, {1, 3, E(4), E(5)}},
    {1, 7, {0, 1, 8, 2}},
    {1, 7, {1, 8, 2, 3}},
    {2, 8, {2, 3, 9, 4}},
    {2, 8, {3, 9, 4, 5}},
    {3, 9, {4, 5, 10, 6}},
    {3, 9, {5, 10, 6, 7}},
    {4, 9, {6, 7, 11, E(0)}},
    {4, 9, {7, 11, E(0), E(1)}},
    {5, 12, {0, 2, E(2), 12}},
    {5, 12, {E(2), 12, 0, E(3)}},
    {6, 13, {1, E(5), 13, 3}},
    {6, 13, {E(5), 13, 3, E(4)}},
    {8, 16, {0, 14, 15, 2}},
    {8, 17, {1, 14, 15, 3}},
    {9, 10, {2, 15, 16, 4}},
    {9, 11, {3, 15, 16, 5}},
    {10, 14, {4, 16, 17, 6}},
    {10, 15, {5, 16, 17, 7}},
    {10, 12, {6, 17, E(6), E(0)}},
    {10, 13, {7, 17, E(6), E(1)}},
    {11, 18, {2, 15, 9, 18}},
    {11, 18, {4, 16, 9, 18}},
    {12, 18, {3, 15, 9, 19}},
    {12, 18, {5, 16, 9, 19}},
    {13, 18, {6, 17, 11, 20}},
    {13, 18, {E(0), E(6), 11, 20}},
    {13, 16, {0, E(9), E(7), 2}},
    {13, 14, {E(3), E(9), E(7), E(2)}},
    {14, 18, {7, 17, 11, 21}},
    {14, 18, {E(1), E(6), 11, 21}},
    {14, 17, {1, E(10), E(8), 3}},
    {14, 15, {E(5), E(10), E(8), E(4)}},
    {15, 18, {4, 16, 10, 22}},
    {15, 18, {6, 17, 10, 22}},
    {15, 18, {E(3), E(9), 12, E(11)}},
    {15, 18, {E(2), E(7), 12, E(11)}},
    {16, 18, {5, 16, 10, 23}},
    {16, 18, {7, 17, 10, 23}},
    {16, 18, {E(5), E(10), 13, E(12)}},
    {16, 18, {E(4), E(8), 13, E(12)}},
    {17, 18, {0, E(9), 12, 24}},
    {17, 18, {2, E(7), 12, 24}},
    {17, 18, {0, 14, 8, 24}},
    {17, 18, {2, 15, 8, 24}},
    {18, 18, {1, E(10), 13, 25}},
    {18, 18, {3, E(8), 13, 25}},
    {18, 18, {1, 14, 8, 25}},
    {18, 18, {3, 15, 8, 25}},
};

// The table's points as indices of the list; false when the list lacks one.
template <int Corners>
bool Resolve(const ZoneRow<Corners>& row, std::uint32_t n, std::size_t size, std::int32_t out[Corners])
{
    for (int i = 0; i < Corners; ++i) {
        // The sum is formed in 64 bits so that a large n cannot wrap before the range check.
        const std::int64_t index = row.corners[i] >= kExtra ? std::int64_t(n) + (row.corners[i] - kExtra) : row.corners[i];
        // A sensor index at or beyond n is no sensor of this layout.
        if ((row.corners[i] < kExtra && index >= std::int64_t(n)) || index >= std::int64_t(size))
            return false;
        // After a false return out may be partly filled, so callers read the corners only when the
        // result is true.
        out[i] = std::int32_t(index);
    }
    return true;
}

} // namespace

// The exact lengths are kept beside the rounded ones, which are rounded separately: a diameter of
// 1000 gives a_ = 393 and b_ = 785, so 2 * a_ is not b_.
CubeNet::CubeNet(std::int32_t diameterMm)
    : r_(diameterMm / 2.0)
    , bigA_(std::numbers::pi * r_ / 4)
    , bigB_(std::numbers::pi * r_ / 2)
    , a_(RoundToInt(bigA_))
    , b_(RoundToInt(bigB_))
{
}

// In the equatorial band the longitude is x itself and only y is scaled. In a polar face the point
// is first turned into its column and then stretched sideways. With a = 393 and b = 785, net point
// (500, 600) stays in column 0 and becomes longitude 620, latitude 562.
CubeNet::LonLat CubeNet::ToLonLat(std::int32_t x, std::int32_t y) const
{
    const std::int32_t a = a_, b = b_;
    if (-a <= y && y <= a)
        return {x, RoundToInt(y * kToSphere)};
    // A point of a polar face turned back into the quarter above or below face 0.
    std::int32_t xp = x, yp = y;
    // The half of the top face nearer face 0. Its left quarter belongs to column 3, its right
    // quarter to column 1, and what lies between is already in column 0. The half beyond the pole
    // has column 2 in the middle instead.
    if (a < y && y <= b) {
        if (x < y - a)
            xp = 4 * b - y + a, yp = x + a;
        else if (x > b - y + a)
            xp = y + a, yp = b - x + a;
    } else if (-b <= y && y < -a) {
        // The bottom face mirrors the top one; yp stays negative so that the sign of the latitude
        // survives to the return.
        if (x < -(y + a))
            xp = a + 4 * b + y, yp = -(x + a);
        else if (x > y + b + a)
            xp = a - y, yp = x - b - a;
    } else if (b < y && y <= b + a) {
        if (x > y - a)
            xp = y + a, yp = b - x + a;
        else if (x < b - y + a)
            xp = 4 * b - y + a, yp = x + a;
        else
            xp = 3 * b - x, yp = 2 * b - y;
    } else if (-(b + a) <= y && y < -b) {
        if (x > -(y + a))
            xp = a - y, yp = x - b - a;
        else if (x < y + b + a)
            xp = a + 4 * b + y, yp = -(x + a);
        else
            xp = 3 * b - x, yp = -y - 2 * b;
    }
    const std::int32_t t = std::abs(yp);
    std::int32_t longitude = xp;
    // At the pole b - t is 0, so this case has to be taken before the division below.
    if (t == b) {
        longitude = 0; // a pole
    } else {
        // A quarter narrows towards the pole, and s widens it back to the full column: at t = 600
        // it is 393 / 185, about 2.12. The left and right halves of a column are scaled
        // separately, from its left edge and from its middle.
        const double s = double(a) / (b - t);
        for (std::int32_t k = 0; k < 4; ++k) {
            if (k * b <= xp && xp < k * b + a) {
                longitude = RoundToInt((xp - k * b - t + a) * s) + k * b;
                break;
            }
            if (k * b + a <= xp && xp < k * b + b) {
                longitude = RoundToInt((xp - k * b - a) * s) + k * b + a;
                break;
            }
        }
    }
    const std::int32_t latitude = b - RoundToInt((b - t) * kToNet);
    return {longitude, yp < 0 ? -latitude : latitude};
}

// The inverse of ToLonLat, apart from rounding: longitude 620, latitude 562 gives h = 600 and s =
// 185 / 393, hence (500, 600) again.
CubeNet::Point CubeNet::ToNet(std::int32_t longitude, std::int32_t latitude) const
{
    const std::int32_t a = a_, b = b_;
    const std::int32_t t = RoundToInt(latitude * kToNet);
    if (-a <= t && t <= a)
        return {longitude, t};
    std::int32_t h = RoundToInt((std::abs(latitude) - b) * kToSphere + b);
    if (latitude < 0)
        h = -h;
    // One turn is added or taken off at most, so a longitude must lie within a turn of the range 0
    // to 4b.
    std::int32_t l = longitude;
    if (l < 0)
        l += 4 * b;
    else if (l > 4 * b)
        l -= 4 * b;
    const std::int32_t u = std::abs(h);
    // Every longitude meets at the pole, which is the centre of the polar face.
    if (u == b)
        return {a, h < 0 ? -b : b};
    const double s = double(b - u) / a;
    std::int32_t x = l, y = u, column = -1;
    for (std::int32_t k = 0; k < 4 && column < 0; ++k) {
        if (k * b <= l && l < k * b + a) {
            x = k * b - a + u + RoundToInt((l - k * b) * s);
            column = k;
        } else if (k * b + a <= l && l < k * b + b) {
            x = k * b + a + RoundToInt((l - k * b - a) * s);
            column = k;
        }
    }
    // Into the polar face's quarter of the column.
    const std::int32_t x0 = x;
    // Undoes the turns of ToLonLat for columns 1 to 3; column 0 already lies in place. The cases
    // read x0 because x is overwritten before y is calculated.
    switch (column) {
    case 1: x = b - u + a, y = x0 - a; break;
    case 2: x = 3 * b - x0, y = 2 * b - u; break;
    case 3: x = u - a, y = 4 * b - x0 + a; break;
    default: break;
    }
    return {x, h < 0 ? -y : y};
}

// Here the extra's index fixes its place, so the extras must follow the sensors with kinds 1, 1,
// 7, 7, 6, 6, 1, 7, 6, 7, 6, 7, 6, the order the zone tables and the arrays of ArrangeSensors
// agree on. An index above 12 returns the sensor's own position.
CubeNet::Point CubeNet::PlaceCopy(std::size_t extra, Point p, std::int32_t longitude) const
{
    const double bigA = bigA_, bigB = bigB_;
    const std::int32_t b = b_;
    // These extras lie round the bottom face, where y is negative.
    const std::int32_t sign = extra == 2 || extra == 3 || extra == 7 || extra == 9 || extra == 11 ? -1 : 1;
    switch (extra) {
    case 0:
    case 1:
    case 6: p.x += 4 * b; break;
    case 2:
    case 4: {
        // The copy slides round a corner of the polar face as its sensor moves. With b = 785,
        // longitude 1520 gives d = -50 and a point on the side x = 785 at height 1128; longitude
        // 1620 gives d = 50 and x = 735 on the outer edge at height 1178.
        const std::int32_t d = longitude - 2 * b;
        const double v = d < 0 ? d + bigA : bigA;
        p.x = d < 0 ? b : b - d;
        p.y = sign * RoundToInt(v + bigB);
        break;
    }
    case 3:
    case 5: {
        // The opposite corner: up to longitude 3b the copy runs along the outer edge, beyond it
        // down the side x = 0.
        const std::int32_t d = longitude - 3 * b;
        const double v = d <= 0 ? bigA + bigB : bigA + bigB - d;
        p.x = d <= 0 ? -d : 0;
        p.y = sign * RoundToInt(v);
        break;
    }
    case 7:
    case 8: p.x = b, p.y = sign * RoundToInt(longitude - RoundToInt(bigA + bigB) + bigB); break;
    case 9:
    case 10: p.x = 0, p.y = sign * RoundToInt(bigB - (longitude - RoundToInt(3 * bigB + bigA))); break;
    case 11:
    case 12:
        p.y = sign * RoundToInt(bigA + bigB);
        p.x = RoundToInt(bigA - (longitude - RoundToInt(2 * bigB + bigA)));
        break;
    default: break;
    }
    return p;
}

// Ranks are counted by kind in list order, so reordering the list moves sensors to other places.
// Extra points beyond the places held for their kind keep their coordinates.
std::uint32_t CubeNet::ArrangeSensors(std::vector<TAG_LOC_SENSOR>& points) const
{
    const double bigA = bigA_, bigB = bigB_;
    const std::int32_t a = a_, b = b_;
    const std::int32_t turn = RoundToInt(2 * std::numbers::pi * r_);
    const std::int32_t rimLow = RoundToInt(-bigA), rimHigh = RoundToInt(bigB - bigA);
    // The edge points of the faces, in the order the further sensors take them (roles 18 …).
    const std::int32_t edgeX[] = {RoundToInt(bigA + bigB), RoundToInt(3 * bigB + bigA), RoundToInt(2 * bigB + bigA),
                                  RoundToInt(bigA)};
    const Point rim[] = {{turn, rimLow}, {turn, rimHigh}, {turn, 0}};
    // Places round the bottom face for kind 7; kind 6 uses the same ones with y negated.
    const Point bottom[] = {{b, -RoundToInt(bigA + bigB)}, {0, -RoundToInt(bigA + bigB)}, {b, -RoundToInt(bigB)},
                            {0, -RoundToInt(bigB)}, {RoundToInt(bigA), -RoundToInt(bigA + bigB)}};
    std::uint32_t sensors = 0, further = 0, ofKind1 = 0, ofKind6 = 0, ofKind7 = 0;
    for (TAG_LOC_SENSOR& s : points) {
        if (s.kind == 0) {
            const std::uint32_t role = sensors++;
            // Corners come in pairs, lower then upper: role 5 gets x = 2b and y = b - a.
            if (role < 8) {
                s.x = std::int32_t(role / 2) * b;
                s.y = std::int32_t(role % 2) * b - a;
                continue;
            }
            // Sensors past role 25 are counted too, although no branch below moves them.
            ++further;
            if (role < 12)
                s.x = RoundToInt(bigA + (role - 8) * bigB);
            else if (role < 14)
                s.x = RoundToInt(bigA), s.y = (role == 12 ? -1 : 1) * RoundToInt(bigB);
            else if (role < 18)
                s.x = RoundToInt((role - 14) * bigB);
            else if (role < 26)
                s.x = edgeX[(role - 18) / 2], s.y = role % 2 == 0 ? rimLow : rimHigh;
        } else if (s.kind == 1 && ofKind1 < 3) {
            s.x = rim[ofKind1].x, s.y = rim[ofKind1].y;
            ++ofKind1;
        } else if (s.kind == 7 && ofKind7 < 5) {
            s.x = bottom[ofKind7].x, s.y = bottom[ofKind7].y;
            ++ofKind7;
        } else if (s.kind == 6 && ofKind6 < 5) {
            s.x = bottom[ofKind6].x, s.y = -bottom[ofKind6].y;
            ++ofKind6;
        }
    }
    // The cap is needed because no table row reaches beyond 18: a larger c would select no zones
    // at all.
    return std::min<std::uint32_t>(further, 18);
}

// Zones come out in table order, and c should be the value ArrangeSensors returned for the same
// list. With fewer than eight sensors, rows naming a missing corner drop out through Resolve.
std::vector<TAG_LOC_TRIANGLE> CubeNet::Triangles(const std::vector<TAG_LOC_SENSOR>& points, std::uint32_t n,
                                                 std::uint32_t c)
{
    std::vector<TAG_LOC_TRIANGLE> zones;
    for (const ZoneRow<3>& row : kTriangles) {
        std::int32_t corners[3];
        if (row.from <= c && c <= row.to && Resolve(row, n, points.size(), corners))
            zones.push_back(VesselZones::Triangle(points, corners[0], corners[1], corners[2]));
    }
    return zones;
}

std::vector<TAG_LOC_QUAD> CubeNet::Quadrangles(const std::vector<TAG_LOC_SENSOR>& points, std::uint32_t n,
                                               std::uint32_t c)
{
    std::vector<TAG_LOC_QUAD> zones;
    for (const ZoneRow<4>& row : kQuadrangles) {
        std::int32_t corners[4];
        if (row.from <= c && c <= row.to && Resolve(row, n, points.size(), corners))
            zones.push_back(VesselZones::Quad(points, corners));
    }
    return zones;
}
