#include "common/PlaneGeometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

__extension__ typedef __int128 Wide;

constexpr std::int32_t kMax = 2147483647;
constexpr std::int32_t kMin = -2147483647 - 1;

// Orientation of X against P → Q from the cross product (Q − P) × (X − P), formed in 128 bits
// directly from the definition.
int OracleSide(PlanePoint X, PlanePoint P, PlanePoint Q)
{
    const Wide cross = (Wide(Q.x) - P.x) * (Wide(X.y) - P.y) - (Wide(Q.y) - P.y) * (Wide(X.x) - P.x);
    return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

struct SideCase {
    PlanePoint X, P, Q;
    int side;
};

TEST(PlaneGeometry, SegmentSideOfIntegerPointsIncludingTheFull32BitRange)
{
    const SideCase cases[] = {
        {{0, 1}, {0, 0}, {10, 0}, 1},
        {{0, -1}, {0, 0}, {10, 0}, -1},
        {{20, 0}, {0, 0}, {10, 0}, 0},
        // The line y = x + 1 across the whole range; a point one step right of it.
        {{kMax, kMax}, {kMin, kMin + 1}, {kMax - 1, kMax}, -1},
        {{kMin, kMin + 2}, {kMin, kMin + 1}, {kMax - 1, kMax}, 1},
        {{kMax - 1, kMax}, {kMin, kMin + 1}, {kMax - 2, kMax - 1}, 0},
        // Cross products of ±1 under terms near 2^62, where doubles would round to 0.
        {{kMin + 1, kMin + 1}, {kMin, kMin}, {kMax, kMax - 1}, 1},
        {{kMax - 1, kMax - 2}, {kMin, kMin}, {kMax, kMax - 1}, -1},
        {{kMax, kMax - 1}, {kMin, kMin}, {kMax, kMax - 1}, 0},
        {{0, 0}, {kMin, kMax}, {kMax, kMin + 1}, 1},
        {{0, 0}, {kMin, kMax}, {kMax, kMin}, 1},
        {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OracleSide(c.X, c.P, c.Q), c.side) << c.X.x << "," << c.X.y;
        EXPECT_EQ(PointSegmentSide(c.X, c.P, c.Q), c.side) << c.X.x << "," << c.X.y;
    }
}

TEST(PlaneGeometry, SegmentSideAgreesWithExactCrossProductOnRandomExtremes)
{
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<std::int32_t> any(kMin, kMax);
    std::uniform_int_distribution<std::int32_t> edge(-3, 3);
    auto pick = [&] {
        switch (rng() % 3) {
        case 0: return any(rng);
        case 1: return kMax - std::abs(edge(rng));
        default: return kMin + std::abs(edge(rng));
        }
    };
    for (int i = 0; i < 20000; ++i) {
        const PlanePoint P{pick(), pick()}, Q{pick(), pick()}, X{pick(), pick()};
        ASSERT_EQ(PointSegmentSide(X, P, Q), OracleSide(X, P, Q));
    }
}

TEST(PlaneGeometry, RationalPointsKeepTheirSideWhateverTheDenominator)
{
    const PlanePoint P{0, 0}, Q{10, 0};
    // (1/3, 1/3) lies above the x axis; (1/3, −1/3) below; (7/2, 0) on it.
    EXPECT_EQ(SegmentSide(1, 1, P, Q, 3), 1);
    EXPECT_EQ(SegmentSide(1, -1, P, Q, 3), -1);
    EXPECT_EQ(SegmentSide(7, 0, P, Q, 2), 0);
    // The same rational point written with negated numerators and denominator.
    EXPECT_EQ(SegmentSide(-1, -1, P, Q, -3), 1);
    EXPECT_EQ(SegmentSide(-1, 1, P, Q, -3), -1);
    // A point a 2^-60 fraction off a steep line through the range: exact, not rounded.
    const std::int64_t den = std::int64_t(1) << 60;
    const PlanePoint A{kMin, kMin}, B{kMax, kMax};
    EXPECT_EQ(SegmentSide(den * 5, den * 5 + 1, A, B, den), 1);
    EXPECT_EQ(SegmentSide(den * 5, den * 5 - 1, A, B, den), -1);
    EXPECT_EQ(SegmentSide(-den * 5, -den * 5 + 1, A, B, -den), -1);
    EXPECT_EQ(SegmentSide(den * 5, den * 5, A, B, den), 0);
}

struct BoundsCase {
    std::int64_t u, s, den;
    std::vector<PlanePoint> pts;
    int inside;
};

TEST(PlaneGeometry, PolygonBoundsTestIsStrictAndScalesByTheDenominator)
{
    const std::vector<PlanePoint> box{{0, 0}, {10, 5}};
    const BoundsCase cases[] = {
        {5, 2, 1, box, 1},
        {0, 2, 1, box, 0},    // on the left edge
        {10, 2, 1, box, 0},   // on the right edge
        {5, 5, 1, box, 0},    // on the top edge
        {11, 2, 1, box, 0},
        {15, 7, 3, box, 1},   // (5, 7/3)
        {-15, -7, -3, box, 1},
        {15, 7, -3, box, 0},  // (−5, −7/3)
        {99, 2, 1, {{3, 0}, {3, 5}}, 1},  // vertical pair: only y counts
        {99, 5, 1, {{3, 0}, {3, 5}}, 0},
        {2, 99, 1, {{0, 4}, {10, 4}}, 1}, // horizontal pair: only x counts
        {3, 3, 1, {{3, 3}, {3, 3}}, 0},   // a single point contains nothing
        {1, 1, 1, {{0, 0}}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PolygonBoundsTest(c.u, c.s, c.pts.data(), int(c.pts.size()), c.den), c.inside)
            << c.u << "," << c.s << "/" << c.den;
    EXPECT_EQ(PointInSegmentBox({5, 3}, {0, 0}, {10, 5}), 1);
    EXPECT_EQ(PointInSegmentBox({kMax - 1, 0}, {kMin, -1}, {kMax, 1}), 1);
}

struct CrossCase {
    PlanePoint A, B, E, F;
    int crosses;
};

TEST(PlaneGeometry, SegmentsIntersectTable)
{
    const CrossCase cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, 1},
        {{0, 0}, {10, 0}, {10, 0}, {10, 10}, 0},  // share only an end point
        {{0, 0}, {10, 0}, {5, 1}, {5, 8}, 1},     // E–F's line crosses A–B beyond E
        {{0, 0}, {10, 0}, {12, 1}, {12, -1}, 0},  // crossing outside A–B
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, 0},    // parallel
        {{0, 0}, {10, 0}, {5, 0}, {15, 0}, 1},    // collinear, overlapping
        {{0, 0}, {10, 0}, {2, 0}, {4, 0}, 1},     // collinear, contained
        {{0, 0}, {10, 0}, {0, 0}, {10, 0}, 0},    // identical
        {{0, 0}, {10, 0}, {10, 0}, {20, 0}, 0},   // collinear, touching
        // Across the whole range: the diagonals of the largest square cross at (−1/2, −1/2).
        {{kMin, kMin}, {kMax, kMax}, {kMin, kMax}, {kMax, kMin}, 1},
        {{kMin, kMin}, {kMax, kMin}, {kMin, kMax}, {kMax, kMax}, 0},
        {{kMin, kMin}, {kMin + 2, kMin + 2}, {kMax, kMax}, {kMax - 1, kMax}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SegmentsIntersect(c.A, c.B, c.E, c.F), c.crosses)
            << c.A.x << "," << c.A.y << " " << c.B.x << "," << c.B.y;
}

struct PlaceCase {
    std::int64_t u, s, den;
    int place;
};

TEST(PlaneGeometry, PointInPolygonPlaces)
{
    const PlanePoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const PlanePoint reversed[] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    const PlaceCase cases[] = {
        {5, 5, 1, kInsidePolygon},
        {10, 10, 1, kOnPolygonVertex},
        {20, 20, 2, kOnPolygonVertex},
        {5, 0, 1, kOnPolygonEdge},
        {15, 0, 1, kOutsidePolygon},   // on an edge's extension
        {11, 5, 1, kOutsidePolygon},
        {-21, -3, -2, kOutsidePolygon}, // (10.5, 1.5)
        {-19, -3, -2, kInsidePolygon},  // (9.5, 1.5)
        {-20, -3, -2, kOnPolygonEdge},  // (10, 1.5)
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PointInPolygon(c.u, c.s, square, 4, c.den), c.place) << c.u << "," << c.s;
        EXPECT_EQ(PointInPolygon(c.u, c.s, reversed, 4, c.den), c.place) << c.u << "," << c.s;
    }
    const PlanePoint segment[] = {{0, 0}, {10, 0}};
    EXPECT_EQ(PointInPolygon(5, 0, segment, 2, 1), kInsidePolygon);
    EXPECT_EQ(PointInPolygon(15, 0, segment, 2, 1), kOutsidePolygon);
    EXPECT_EQ(PointInPolygon(5, 1, segment, 2, 1), kOutsidePolygon);
    EXPECT_EQ(PointInPolygon(5, 1, square, 1, 1), kInsidePolygon);
    EXPECT_EQ(PointInPolygon(5, 1, square, 0, 1), kInsidePolygon);
}

// Crossings of lines through corners at the ends of the 32-bit range need numerators beyond
// 64 bits; they are still placed exactly.
TEST(PlaneGeometry, CrossingPointsOfFarCornersArePlacedExactly)
{
    const PlanePoint low{kMin, kMin}, high{kMax - 1, kMax - 1};           // y = x
    const PlanePoint e{kMax - 2, kMin + 1}, f{kMin + 1, kMax - 2};        // y = −x − 2
    PlaneCrossing X{};
    ASSERT_TRUE(LineCrossing(low, high, e, f, X));                        // at (−1, −1)
    EXPECT_EQ(X.u, -X.den);
    EXPECT_EQ(X.s, -X.den);
    const PlanePoint atCorner[] = {{-1, -1}, {kMax, 0}, {0, kMax}};
    const PlanePoint onSide[] = {{kMin, -1}, {kMax, -1}, {0, kMax}};
    const PlanePoint around[] = {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}, {kMin, kMax}};
    const PlanePoint beside[] = {{0, 0}, {kMax, 0}, {kMax, kMax}};
    const PlanePoint justBeside[] = {{-1, kMin}, {kMax, kMin}, {-1, kMax}}; // x = −1 is its side
    EXPECT_EQ(PointInPolygon(X, atCorner, 3), kOnPolygonVertex);
    EXPECT_EQ(PointInPolygon(X, onSide, 3), kOnPolygonEdge);
    EXPECT_EQ(PointInPolygon(X, around, 4), kInsidePolygon);
    EXPECT_EQ(PointInPolygon(X, beside, 3), kOutsidePolygon);
    EXPECT_EQ(PointInPolygon(X, justBeside, 3), kOnPolygonEdge);

    // Half a unit off the integers: (−0.5, −0.5) on the far square's diagonals.
    ASSERT_TRUE(LineCrossing({kMin, kMin}, {kMax, kMax}, {kMax, kMin}, {kMin, kMax}, X));
    const PlanePoint lowerHalf[] = {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}};
    const PlanePoint leftOf[] = {{kMin, kMin}, {-1, kMin}, {-1, kMax}, {kMin, kMax}};
    EXPECT_EQ(PointInPolygon(X, lowerHalf, 3), kOnPolygonEdge);
    EXPECT_EQ(PointInPolygon(X, leftOf, 4), kOutsidePolygon);

    EXPECT_FALSE(LineCrossing({0, 0}, {kMax, kMax}, {1, 0}, {kMax, kMax - 1}, X)); // parallel
}

TEST(PlaneGeometry, PointDist2)
{
    EXPECT_EQ(PointDist2({0, 0}, {3, 4}), 25.0);
    EXPECT_EQ(PointDist2({kMin, 0}, {kMax, 0}), 18446744065119617025.0);
}

struct QuadCase {
    PlanePoint in[4];
    PlanePoint out[4];
};

TEST(PlaneGeometry, OrderQuadPointsGivesNonCrossingSides)
{
    const QuadCase cases[] = {
        {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {{{0, 0}, {10, 10}, {0, 10}, {10, 0}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        // p0 between p1 and p3: already a (flat-cornered) quadrangle.
        {{{5, 0}, {0, 0}, {3, 7}, {10, 0}}, {{5, 0}, {0, 0}, {3, 7}, {10, 0}}},
        // p2 between p0 and p1 (i = 2, m = 1): points 1 and 2 change places.
        {{{0, 0}, {10, 0}, {5, 0}, {3, 7}}, {{0, 0}, {5, 0}, {10, 0}, {3, 7}}},
    };
    for (const auto& c : cases) {
        PlanePoint p[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        OrderQuadPoints(p);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(p[k], c.out[k]) << "corner " << k << " of " << c.in[1].x << "," << c.in[1].y;
        EXPECT_EQ(SegmentsIntersect(p[0], p[1], p[2], p[3]), 0);
        EXPECT_EQ(SegmentsIntersect(p[1], p[2], p[3], p[0]), 0);
    }
}

} // namespace
