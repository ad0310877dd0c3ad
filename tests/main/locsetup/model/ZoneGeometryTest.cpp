/*
 * Checks the zone geometry functions on small hand-worked figures first, then checks the overlap
 * test on thousands of random pairs against an exact polygon clipper. A zone here is four corner
 * slots and the index of the slot left out, and both Overlap and Polygon take that same pair, so
 * ZonesOverlap and the oracle judge the same figure. The random quadrangles are themselves made
 * with ClassifyQuad and OrderCorners, so a failure in the last test can come from those as well as
 * from the overlap code.
 */
#include "main/locsetup/model/LocZoneCandidate.h"
#include "main/locsetup/model/ZoneGeometry.h"

#include "ClipOracle.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The corners in use must run round the polygon. A dropped of 0 to 3 names the slot that does not
// count, and -1 means that all four do.
struct Zone {
    PlanePoint corners[4];
    int dropped;
};

// The fourth slot is only filler: dropped is 3, so its (0, 0) must not influence a result.
Zone Triangle(PlanePoint a, PlanePoint b, PlanePoint c)
{
    return {{a, b, c, {0, 0}}, 3};
}

// Works on its own copy and shifts the unused slot too, so every corner plus the shift has to fit
// in 32 bits.
Zone Moved(Zone z, std::int32_t dx, std::int32_t dy)
{
    for (PlanePoint& p : z.corners)
        p = {p.x + dx, p.y + dy};
    return z;
}

int Overlap(const Zone& a, const Zone& b)
{
    return ZonesOverlap(a.corners, a.dropped, b.corners, b.dropped);
}

std::vector<PlanePoint> Polygon(const Zone& z)
{
    return clip_oracle::UsedPolygon(z.corners, z.dropped);
}

TEST(ZoneGeometry, MaxPointDistanceTruncatesTheGreatestDistance)
{
    EXPECT_EQ(MaxPointDistance({0, 0}, {3, 0}, {0, 4}), 5u);
    // The greatest distance is not the 10 along the axis but the one from (0, 4) to (10, 0), the
    // root of 116 or about 10.77, which truncates to 10.
    EXPECT_EQ(MaxPointDistance({0, 0}, {3, 0}, {0, 4}, {10, 0}), 10u);
    EXPECT_EQ(MaxPointDistance({0, 0}, {1, 1}, {2, 2}), 2u); // the root of 8, truncated
    // The diagonal of the whole coordinate range is about 1.41 times 2^32, more than the result
    // type holds, so the answer has to stop at the maximum instead of wrapping.
    EXPECT_EQ(MaxPointDistance({INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {0, 0}), UINT32_MAX);
}

TEST(ZoneGeometry, TriangleMetricsGivesHeronsAreaAndTheExtremeSides)
{
    // The input holds squared sides, so these are 3, 4 and 5. Half the perimeter is 6 and the area
    // is the root of 6 * 3 * 2 * 1, which is 6.
    const double sides[3] = {9.0, 16.0, 25.0};
    double smallest = 0.0, greatest = 0.0;
    EXPECT_DOUBLE_EQ(TriangleMetrics(sides, smallest, greatest), 6.0);
    EXPECT_DOUBLE_EQ(smallest, 3.0);
    EXPECT_DOUBLE_EQ(greatest, 5.0);
    // Sides 1, 1 and 2 lie flat on each other. Half the perimeter equals the longest side, so one
    // factor of the product is zero and the area must be exactly 0.
    const double flat[3] = {1.0, 1.0, 4.0};
    EXPECT_EQ(TriangleMetrics(flat, smallest, greatest), 0.0);
}

TEST(ZoneGeometry, ClassifyQuadDropsACornerInsideOrOnAnother)
{
    struct Case {
        PlanePoint corners[4];
        int result, dropped;
        double area;
    };
    // The area expected is 1.0 even where the remaining triangle measures 50, so it works as a
    // mark and not as a measure. For the coinciding corners 1 and 3 the lower index is dropped and
    // the mark is 0.0.
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0, -1, 1.0}, // convex
        {{{0, 0}, {10, 0}, {0, 10}, {2, 2}}, 1, 3, 1.0},    // inner corner
        {{{0, 0}, {5, 0}, {10, 0}, {0, 10}}, 1, 1, 1.0},    // on a side
        {{{0, 0}, {10, 0}, {0, 10}, {10, 0}}, 1, 1, 0.0},   // two sensors at one place
    };
    for (const Case& c : cases) {
        LocZoneCandidate z;
        std::copy(c.corners, c.corners + 4, z.corner);
        EXPECT_EQ(z.ClassifyQuad(), c.result);
        EXPECT_EQ(z.dropped, c.dropped);
        EXPECT_EQ(z.area, c.area);
    }
}

TEST(ZoneGeometry, OrderCornersUncrossesASquareAndCarriesSensorsAndDistances)
{
    LocZoneCandidate z;
    // Taken in this order the sides 0-1 and 2-3 are the diagonals and cross. Exchanging corners 1
    // and 2 gives the square, and the sensors 20, 21, 22, 23 must then read 20, 22, 21, 23.
    const PlanePoint listed[4] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    for (int i = 0; i < 4; ++i) {
        z.corner[i] = listed[i];
        z.sensor[i] = 20 + i;
    }
    auto distances = [](const PlanePoint* p, double d[6]) {
        // The order of the pairs is the layout OrderCorners expects of d, so it must not be
        // rearranged here alone.
        const int pairs[6][2] = {{0, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2}};
        for (int k = 0; k < 6; ++k)
            d[k] = PointDist2(p[pairs[k][0]], p[pairs[k][1]]);
    };
    double d[6];
    distances(z.corner, d);
    z.OrderCorners(d);
    const PlanePoint expected[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::int32_t sensors[4] = {20, 22, 21, 23};
    // Distances measured anew from the expected corners. The array that OrderCorners rearranged
    // must equal them: d[0] goes from 200, a diagonal, to 100, a side.
    double fresh[6];
    distances(expected, fresh);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(z.corner[i], expected[i]) << i;
        EXPECT_EQ(z.sensor[i], sensors[i]) << i;
    }
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(d[k], fresh[k]) << k;

    z.OrderCorners(d); // already round the square: stays
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(z.corner[i], expected[i]) << i;
}

TEST(ZoneGeometry, CentreKeyIsFourTimesTheCentroid)
{
    LocZoneCandidate triangle;
    triangle.corner[0] = {0, 0};
    triangle.corner[1] = {3, 0};
    triangle.corner[2] = {0, 3};
    triangle.corner[3] = {1000, 1000}; // dropped: not counted
    triangle.dropped = 3;
    triangle.ComputeCentreKey();
    // The three corners sum to 3 on each axis, the centroid is 1 and the key 4. The square below
    // also has its centroid at 1 and gets the same 4, so keys of three-cornered and four-cornered
    // zones can be compared.
    EXPECT_EQ(triangle.key[0], 4);
    EXPECT_EQ(triangle.key[1], 4);

    LocZoneCandidate square;
    const PlanePoint corners[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    std::copy(corners, corners + 4, square.corner);
    square.dropped = -1;
    square.ComputeCentreKey();
    EXPECT_EQ(square.key[0], 4);
    EXPECT_EQ(square.key[1], 4);
}

TEST(ZoneGeometry, SetQuadFromSensorsWritesTheDroppedSensor)
{
    const std::vector<TAG_LOC_SENSOR> sensors = {
        {0, 0, 0, 0, 0}, {1, 0, 2, 2, 0}, {2, 0, 10, 0, 0}, {3, 0, 0, 10, 0}, {4, 0, 10, 10, 0}};
    // Sensor 1 stands at (2, 2), inside the triangle of sensors 0, 2 and 3, so it is the one
    // dropped.
    TAG_LOC_QUAD quad = {{0, 1, 2, 3}, {0, 1, 2, 3}, -1};
    LocZoneCandidate z;
    EXPECT_EQ(z.SetQuadFromSensors(quad, sensors), 1);
    EXPECT_EQ(quad.extra, 1);

    // Starts with a stale extra of 2 to show that a convex quadrangle sets it back to -1.
    quad = {{0, 2, 4, 3}, {0, 2, 4, 3}, 2};
    EXPECT_EQ(z.SetQuadFromSensors(quad, sensors), 0);
    EXPECT_EQ(quad.extra, -1);

    quad = {{0, 2, 9, 3}, {0, 2, 9, 3}, 2}; // names no sensor of the list
    EXPECT_EQ(z.SetQuadFromSensors(quad, sensors), 0);
    EXPECT_EQ(quad.extra, -1);
}

TEST(ZoneGeometry, ZonePointTestPlacesRationalPoints)
{
    const PlanePoint square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(ZonePointTest(5, 5, square, -1, 1), kInsidePolygon);
    // The last argument is a common denominator: 11 and 0 over 2 is the point (5.5, 0).
    EXPECT_EQ(ZonePointTest(11, 0, square, -1, 2), kOnPolygonEdge); // (5.5, 0)
    EXPECT_EQ(ZonePointTest(20, 20, square, -1, 2), kOnPolygonVertex);
    EXPECT_EQ(ZonePointTest(12, 5, square, 3, 1), kOutsidePolygon);
    EXPECT_EQ(ZonePointTest(8, 4, square, 3, 1), kInsidePolygon); // triangle (0,0),(10,0),(10,10)
    // The point is inside the square but above the diagonal from (0, 0) to (10, 10), so dropping
    // corner 3 puts it outside.
    EXPECT_EQ(ZonePointTest(2, 8, square, 3, 1), kOutsidePolygon);
}

// Pairs of zones that touch or overlap, with the answer, whichever zone comes first.
struct OverlapCase {
    const char* name;
    Zone a, b;
    int overlap;
};

std::vector<OverlapCase> OverlapCases()
{
    // The two halves of one square, lying on opposite sides of the line from (10, 0) to (0, 10).
    // They share that whole side but no area, which must count as no overlap.
    const Zone lower = Triangle({0, 0}, {10, 0}, {0, 10});
    const Zone upper = Triangle({10, 0}, {10, 10}, {0, 10});
    const Zone square = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, -1};
    return {
        {"shared side", lower, upper, 0},
        {"same triangle", lower, lower, 1},
        {"shared corner", lower, Triangle({10, 0}, {20, 0}, {20, 10}), 0},
        {"corner inside", lower, Triangle({2, 2}, {30, 2}, {30, 30}), 1},
        {"crossing sides", Triangle({0, 0}, {10, 0}, {5, 8}), Triangle({0, 6}, {10, 6}, {5, -2}), 1},
        {"star of David", Triangle({0, 0}, {12, 0}, {6, 10}), Triangle({0, 7}, {12, 7}, {6, -3}), 1},
        {"apart", lower, Triangle({20, 20}, {30, 20}, {20, 30}), 0},
        {"square and its half", square, upper, 1},
        {"squares side by side", square, {{{10, 0}, {20, 0}, {20, 10}, {10, 10}}, -1}, 0},
        {"collinear sides same half-plane", lower, Triangle({5, 0}, {15, 0}, {15, 10}), 1},
        {"inner square crossing diagonals", square, {{{2, 2}, {8, 2}, {8, 8}, {2, 8}}, -1}, 1},
    };
}

TEST(ZoneGeometry, ZonesOverlapTable)
{
    for (const OverlapCase& c : OverlapCases()) {
        EXPECT_EQ(Overlap(c.a, c.b), c.overlap) << c.name;
        EXPECT_EQ(Overlap(c.b, c.a), c.overlap) << c.name << " reversed";
    }
}

TEST(ZoneGeometry, ZonesOverlapKeepsItsAnswersFarFromTheOrigin)
{
    // The largest coordinate in the table is 30, so 2^30 plus it still fits in 32 bits, while
    // products of two such coordinates come near 2^60.
    const std::int32_t far = 1 << 30;
    const std::int32_t shifts[][2] = {{far, far}, {-far, -far}, {far, -far}, {-far, far}};
    for (const OverlapCase& c : OverlapCases())
        for (const auto& s : shifts) {
            EXPECT_EQ(Overlap(Moved(c.a, s[0], s[1]), Moved(c.b, s[0], s[1])), c.overlap) << c.name;
            EXPECT_EQ(Overlap(Moved(c.b, s[0], s[1]), Moved(c.a, s[0], s[1])), c.overlap) << c.name;
        }
}

// Random triangles of positive area with corners in 0…8: ZonesOverlap answers 1 whenever
// the exact clipping finds a common area and 0 when the triangles share no point; scaled to
// corners near ±2^31, where crossings need more than 64-bit numerators, the answers stay.
TEST(ZoneGeometry, ZonesOverlapAgreesWithExactClipping)
{
    std::mt19937 random(43);
    std::uniform_int_distribution<int> coordinate(0, 8);
    auto randomTriangle = [&] {
        for (;;) {
            const PlanePoint a{coordinate(random), coordinate(random)};
            const PlanePoint b{coordinate(random), coordinate(random)};
            const PlanePoint c{coordinate(random), coordinate(random)};
            // Corners that coincide or lie on one line have no area and are drawn again.
            if (clip_oracle::Orient(a, b, c) != 0)
                return Triangle(a, b, c);
        }
    };
    // The factor is 2^29 - 1: coordinates 0 to 8 become -4 to 4 and reach at most 2147483644
    // either way. A factor of 2^29 would give 2^31 and overflow.
    auto scaled = [](Zone z) {
        for (PlanePoint& p : z.corners)
            p = {(p.x - 4) * 536870911, (p.y - 4) * 536870911};
        return z;
    };
    int overlapping = 0, apart = 0, touching = 0;
    for (int pair = 0; pair < 10000; ++pair) {
        const Zone a = randomTriangle(), b = randomTriangle();
        const int answer = Overlap(a, b);
        if (clip_oracle::Sign(clip_oracle::CommonTwiceArea(Polygon(a), Polygon(b))) > 0) {
            ++overlapping;
            ASSERT_EQ(answer, 1) << "pair " << pair;
        } else if (!clip_oracle::SharePoint(Polygon(a), Polygon(b))) {
            ++apart;
            ASSERT_EQ(answer, 0) << "pair " << pair;
        } else {
            // Pairs that meet without a common area are only counted. Their answer is not compared
            // with the oracle, but it still has to survive the scaling below.
            ++touching;
        }
        ASSERT_EQ(Overlap(scaled(a), scaled(b)), answer) << "pair " << pair << " scaled";
    }
    // The draw holds every kind of pair, so each branch above was exercised.
    EXPECT_GT(overlapping, 1000);
    EXPECT_GT(apart, 1000);
    EXPECT_GT(touching, 100);
}

// Random quadrangles made as the zone builder makes them (a corner inside the others
// dropped, the rest put round the polygon) against random triangles and each other.
TEST(ZoneGeometry, QuadrangleZonesOverlapAgreesWithExactClipping)
{
    std::mt19937 random(4);
    std::uniform_int_distribution<int> coordinate(0, 8);
    auto randomQuad = [&] {
        for (;;) {
            LocZoneCandidate c;
            for (PlanePoint& p : c.corner)
                p = {coordinate(random), coordinate(random)};
            double d[6] = {};
            // Only a quadrangle that keeps all four corners needs ordering, as three corners
            // cannot cross. Nothing reads d afterwards.
            if (c.ClassifyQuad() == 0)
                c.OrderCorners(d);
            const std::vector<PlanePoint> polygon = clip_oracle::UsedPolygon(c.corner, c.dropped);
            // Both conditions are needed: the first refuses coinciding corners, which ClassifyQuad
            // marks with 0.0, the second figures whose corners in use enclose nothing.
            if (c.area != 0.0 && clip_oracle::Sign(clip_oracle::TwiceArea(clip_oracle::ToPoints(polygon))) != 0)
                return Zone{{c.corner[0], c.corner[1], c.corner[2], c.corner[3]}, c.dropped};
        }
    };
    int overlapping = 0, apart = 0;
    for (int pair = 0; pair < 5000; ++pair) {
        const Zone a = randomQuad(), b = randomQuad();
        const int answer = Overlap(a, b);
        // Swapping the zones must not change the answer, and this holds for touching pairs too,
        // which neither branch below checks.
        ASSERT_EQ(Overlap(b, a), answer) << "pair " << pair;
        if (clip_oracle::Sign(clip_oracle::CommonTwiceArea(Polygon(a), Polygon(b))) > 0) {
            ++overlapping;
            ASSERT_EQ(answer, 1) << "pair " << pair;
        } else if (!clip_oracle::SharePoint(Polygon(a), Polygon(b))) {
            ++apart;
            ASSERT_EQ(answer, 0) << "pair " << pair;
        }
    }
    EXPECT_GT(overlapping, 500);
    EXPECT_GT(apart, 200);
}

} // namespace
