#include "main/locsetup/model/VesselZones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// A table of points on channels 0, 1, … with these kinds, spread along x.
std::vector<TAG_LOC_SENSOR> Points(std::initializer_list<std::int32_t> kinds)
{
    std::vector<TAG_LOC_SENSOR> points;
    for (std::int32_t kind : kinds) {
        const auto i = std::int32_t(points.size());
        points.push_back({i, kind, 100 * i, 37 * i * i, 0});
    }
    return points;
}

template <typename Zone>
std::set<std::set<std::int32_t>> CornerSets(const std::vector<Zone>& zones, int corners)
{
    std::set<std::set<std::int32_t>> sets;
    for (const Zone& z : zones)
        sets.insert(std::set<std::int32_t>(z.sensor, z.sensor + corners));
    return sets;
}

TEST(VesselZones, BeltsGiveTrianglesAndQuadranglesByTheirCounts)
{
    const std::pair<int, int> belts[] = {{4, 4}, {3, 5}, {5, 3}, {2, 6}, {1, 1}, {1, 4}, {0, 3}};
    for (const auto& [na, nb] : belts) {
        SCOPED_TRACE(testing::Message() << na << " and " << nb);
        std::vector<TAG_LOC_SENSOR> a, b, table;
        // Two rings 500 mm apart, points spread evenly over 1200 mm of arc each.
        for (int i = 0; i < na; ++i)
            a.push_back({i, 0, 0, na > 1 ? 1200 * i / (na - 1) : 0, 0});
        for (int i = 0; i < nb; ++i)
            b.push_back({100 + i, 0, 500, nb > 1 ? 1200 * i / (nb - 1) : 0, 0});
        table = a;
        table.insert(table.end(), b.begin(), b.end());
        std::vector<TAG_LOC_TRIANGLE> triangles;
        std::vector<TAG_LOC_QUAD> quads;
        VesselZones::BuildBeltTriangles(table, a, b, triangles);
        VesselZones::BuildBeltQuads(table, a, b, quads);
        const int expectTriangles = na == 0 || nb == 0 ? 0 : na + nb - 2;
        const int expectQuads = na == 0 || nb == 0 ? 0 : std::min(na, nb) - 1;
        EXPECT_EQ(int(triangles.size()), expectTriangles);
        EXPECT_EQ(int(quads.size()), expectQuads);
        for (const TAG_LOC_TRIANGLE& t : triangles) {
            // One corner on one ring, two on the other; channels ascending with their points.
            const int onA = int(std::count_if(t.sensor, t.sensor + 3, [ringA = na](std::int32_t s) { return s < ringA; }));
            EXPECT_TRUE(onA == 1 || onA == 2);
            EXPECT_LT(t.channel[0], t.channel[1]);
            EXPECT_LT(t.channel[1], t.channel[2]);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(table[std::size_t(t.sensor[c])].channel, t.channel[c]);
        }
        for (const TAG_LOC_QUAD& q : quads)
            EXPECT_EQ(q.extra, -1);
    }
}

TEST(VesselZones, ABeltPointTheTableLacksSkipsItsZones)
{
    std::vector<TAG_LOC_SENSOR> a{{0, 0, 0, 0, 0}, {1, 0, 0, 600, 0}}, b{{2, 0, 500, 0, 0}, {3, 0, 500, 600, 0}};
    std::vector<TAG_LOC_SENSOR> table{a[0], a[1], b[0]}; // b[1] is missing
    table[0].kind = 1;                                     // kind and colour are not compared
    std::vector<TAG_LOC_TRIANGLE> triangles;
    VesselZones::BuildBeltTriangles(table, a, b, triangles);
    ASSERT_EQ(triangles.size(), 1u);
    EXPECT_EQ(CornerSets(triangles, 3), (std::set<std::set<std::int32_t>>{{0, 1, 2}}));
    EXPECT_EQ(VesselZones::FindSensor(table, table.size(), b[1]), -1);
    EXPECT_EQ(VesselZones::FindSensor(table, 2, b[0]), -1) << "only the first points counted";
}

TEST(VesselZones, KindsDecideClassAndOneSidedness)
{
    struct Case {
        std::initializer_list<std::int32_t> kinds;
        std::int32_t zoneClass;
        bool oneSided;
    };
    const Case cases[] = {
        {{1, 5, 5}, 1, true}, {{2, 5, 5}, 2, false}, {{2, 4, 2}, 4, true},
        {{0, 1, 2}, 0, false}, {{3, 1, 5}, 3, true}, {{1, 1, 3, 5}, 3, true}, {{2, 2, 5, 2}, 2, false},
    };
    for (const Case& c : cases) {
        const auto points = Points(c.kinds);
        const std::int32_t corners[4] = {0, 1, 2, 3};
        const int n = int(c.kinds.size());
        SCOPED_TRACE(n);
        EXPECT_EQ(VesselZones::ClassOf(points, corners, n), c.zoneClass);
        EXPECT_EQ(VesselZones::IsOneSided(points, corners, n), c.oneSided);
    }
}

TEST(VesselZones, ACoverCentrePairsOnlyWithItsRim)
{
    // A left centre, a left rim, a point on both rims, a shell point.
    const auto points = Points({3, 1, 5, 0});
    EXPECT_EQ(CornerSets(VesselZones::TriangleCandidates(points, {}), 3),
              (std::set<std::set<std::int32_t>>{{0, 1, 2}, {1, 2, 3}}));
    // Quadrangles: the centre's zone holds rim points only; each set of corners comes once.
    const auto five = Points({3, 1, 5, 1, 0});
    const auto quads = VesselZones::QuadCandidates(five, {});
    EXPECT_EQ(CornerSets(quads, 4), (std::set<std::set<std::int32_t>>{{0, 1, 2, 3}, {1, 2, 3, 4}}));
    EXPECT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].extra, -1);
}

TEST(VesselZones, TwoPointsOfOneChannelNeverShareACandidate)
{
    auto points = Points({0, 0, 0, 0});
    points[3].channel = 0; // the seam's copy of sensor 0
    EXPECT_EQ(CornerSets(VesselZones::TriangleCandidates(points, {}), 3),
              (std::set<std::set<std::int32_t>>{{0, 1, 2}, {1, 2, 3}}));
    EXPECT_TRUE(VesselZones::QuadCandidates(points, {}).empty());
    EXPECT_TRUE(VesselZones::HasSensorKey(points, 3, 4, 0));
    EXPECT_FALSE(VesselZones::HasSensorKey(points, 3, 4, 1));
}

TEST(VesselZones, ExistingZonesAreNotOfferedAgain)
{
    const auto points = Points({0, 0, 0, 0});
    const std::vector<TAG_LOC_TRIANGLE> existing{VesselZones::Triangle(points, 2, 0, 1)};
    EXPECT_EQ(CornerSets(VesselZones::TriangleCandidates(points, existing), 3),
              (std::set<std::set<std::int32_t>>{{0, 1, 3}, {0, 2, 3}, {1, 2, 3}}));
    const std::int32_t corners[4] = {3, 1, 0, 2};
    EXPECT_TRUE(VesselZones::QuadCandidates(points, {VesselZones::Quad(points, corners)}).empty());
    // A zone of one cover on the same channels as an existing one, through a seam copy, is
    // not offered; on the shell it is.
    for (const std::int32_t kind : {1, 0}) {
        auto seam = Points({kind, kind, kind, kind});
        seam[3].channel = 0;
        const std::vector<TAG_LOC_TRIANGLE> zone{VesselZones::Triangle(seam, 0, 1, 2)};
        using Sets = std::set<std::set<std::int32_t>>;
        const Sets expected = kind == 1 ? Sets{} : Sets{{1, 2, 3}};
        EXPECT_EQ(CornerSets(VesselZones::TriangleCandidates(seam, zone), 3), expected);
    }
}

TEST(VesselZones, AChannelSwapResortsEveryZone)
{
    const auto points = Points({0, 0, 0, 0});
    std::vector<TAG_LOC_TRIANGLE> triangles{VesselZones::Triangle(points, 0, 1, 2)};
    const std::int32_t corners[4] = {0, 1, 2, 3};
    std::vector<TAG_LOC_QUAD> quads{VesselZones::Quad(points, corners)};
    VesselZones::SwapChannels(triangles, 0, 7);
    VesselZones::SwapChannels(quads, 1, 9);
    EXPECT_EQ(std::vector<std::int32_t>(triangles[0].channel, triangles[0].channel + 3),
              (std::vector<std::int32_t>{1, 2, 7}));
    EXPECT_EQ(std::vector<std::int32_t>(triangles[0].sensor, triangles[0].sensor + 3),
              (std::vector<std::int32_t>{1, 2, 0}));
    EXPECT_EQ(std::vector<std::int32_t>(quads[0].channel, quads[0].channel + 4), (std::vector<std::int32_t>{0, 2, 3, 9}));
    EXPECT_EQ(std::vector<std::int32_t>(quads[0].sensor, quads[0].sensor + 4), (std::vector<std::int32_t>{0, 2, 3, 1}));
}

TEST(VesselZones, NearestByYTakesTheFirstOfEquallyCloseAndCornerPositionsCountFromOne)
{
    const std::vector<TAG_LOC_SENSOR> belt{{0, 0, 0, 100, 0}, {1, 0, 0, 300, 0}, {2, 0, 0, 500, 0}};
    EXPECT_EQ(VesselZones::NearestByY(belt, 200)->channel, 0);
    EXPECT_EQ(VesselZones::NearestByY(belt, 460)->channel, 2);
    EXPECT_FALSE(VesselZones::NearestByY({}, 0).has_value());
    const std::int32_t corners[3] = {4, 9, 2};
    EXPECT_EQ(VesselZones::CornerPosition(corners, 3, 9), 2);
    EXPECT_EQ(VesselZones::CornerPosition(corners, 3, 5), 0);
    // The cosine at r of a right angle is 0; a side of no length gives 1.
    EXPECT_NEAR(VesselZones::AngleCosine({0, 0, 300, 0, 0}, {0, 0, 0, 400, 0}, {0, 0, 0, 0, 0}), 0.0, 1e-12);
    EXPECT_EQ(VesselZones::AngleCosine({0, 0, 0, 0, 0}, {0, 0, 5, 5, 0}, {0, 0, 0, 0, 0}), 1.0);
}

} // namespace

namespace {

TEST(VesselZoneSpans, TheLongestSideOrCornerDistanceOfAnyZone)
{
    const std::vector<TAG_LOC_SENSOR> points{{0, 0, 0, 0, 0}, {1, 0, 300, 0, 0}, {2, 0, 0, 400, 0}, {3, 0, 300, 401, 0}};
    EXPECT_EQ(VesselZones::MaxCellSpan(points, std::vector<TAG_LOC_TRIANGLE>{}), 0u);
    EXPECT_EQ(VesselZones::MaxCellSpan(points, {VesselZones::Triangle(points, 0, 1, 2)}), 500u);
    const std::int32_t corners[4] = {0, 1, 2, 3};
    EXPECT_EQ(VesselZones::MaxCellSpan(points, {VesselZones::Quad(points, corners)}), 500u); // √(300² + 401²) = 500.6
    // A zone naming a point beyond the table counts nothing.
    TAG_LOC_TRIANGLE stray = VesselZones::Triangle(points, 0, 1, 2);
    stray.sensor[2] = 9;
    EXPECT_EQ(VesselZones::MaxCellSpan(points, {stray}), 0u);
    // From a cover's centre: a vertical vessel's centre is turned into the stored frame first.
    EXPECT_EQ(VesselZones::MaxDistanceTo(points, {0, 3, 0, 0, 0}, false), 500u);
    EXPECT_EQ(VesselZones::MaxDistanceTo(points, {0, 3, -400, 0, 0}, false), 806u);
    EXPECT_EQ(VesselZones::MaxDistanceTo(points, {0, 3, -400, 0, 0}, true), 500u); // from (0, 400)
}

TEST(VesselZoneSpans, OuterPairsMakeAQuadrilateralWithoutCrossings)
{
    // Three segments at heights 100, 300 and −50.
    std::vector<TAG_LOC_SENSOR> points{{0, 0, 0, 100, 0},  {1, 0, 50, 100, 0},  {2, 0, 0, 300, 0},
                                       {3, 0, 50, 300, 0}, {4, 0, 0, -50, 0},   {5, 0, 50, -50, 0}};
    VesselZones::OuterPairsQuad(points, false);
    EXPECT_EQ(points[0].channel, 2);
    EXPECT_EQ(points[1].channel, 3);
    EXPECT_EQ(points[2].channel, 5);
    EXPECT_EQ(points[3].channel, 4);
}

} // namespace

namespace {

TEST(VesselWrapFilter, SeamZonesAreKeptOnlyWithinTheBandAndWithATwin)
{
    // Shell sensors on channels 0, 1, 2; left rims on 3, 4, 5; wrap points of 0, 1, 2 below.
    const std::vector<TAG_LOC_SENSOR> points{
        {0, 0, 0, 100, 0},  {1, 0, 0, -100, 0}, {2, 0, 200, 100, 0}, {3, 1, 0, 300, 0},   {4, 1, 50, 300, 0},
        {5, 1, 100, 300, 0}, {0, 0, 0, -300, 0}, {1, 0, 0, -500, 0}, {2, 0, 200, -300, 0},
    };
    const auto t = [&points](std::int32_t p, std::int32_t q, std::int32_t r) { return VesselZones::Triangle(points, p, q, r); };
    const std::vector<TAG_LOC_TRIANGLE> generated{
        t(0, 1, 2), // on the seam's channels, above the band: dropped
        t(6, 7, 8), // within the band, repeating the first: kept
        t(0, 1, 3), // a rim channel without a wrap point, not all rims: kept
        t(3, 4, 5), // all on the left rim: dropped
        t(6, 7, 2), // a corner above the band: dropped
    };
    const auto kept = VesselZones::KeepAroundWraps(points, 6, generated, false);
    EXPECT_EQ(CornerSets(kept, 3), (std::set<std::set<std::int32_t>>{{6, 7, 8}, {0, 1, 3}}));
    // A vertical vessel's points are turned a quarter, (y, −x): its band is read across x
    // and keeps the same zones; read across y it would take in the whole seam.
    std::vector<TAG_LOC_SENSOR> turned = points;
    for (TAG_LOC_SENSOR& p : turned)
        p = {p.channel, p.kind, p.y, -p.x, 0};
    EXPECT_EQ(CornerSets(VesselZones::KeepAroundWraps(turned, 6, generated, true), 3), CornerSets(kept, 3));
    EXPECT_EQ(VesselZones::KeepAroundWraps(turned, 6, generated, false).size(), 4u);
}

} // namespace
