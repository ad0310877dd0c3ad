#include "main/locsetup/model/CubeNet.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

// A sphere of 8 + c sensors on channels 0 … n − 1 followed by the extra points that repeat
// sensors on the net's cuts, as the channel selection makes them: the sensor each repeats,
// and its kind.
std::vector<TAG_LOC_SENSOR> Sphere(std::uint32_t c)
{
    static constexpr std::pair<std::uint32_t, std::int32_t> kCopies[] = {
        {0, 1}, {1, 1}, {4, 7}, {6, 7}, {5, 6}, {7, 6}, {14, 1}, {18, 7}, {19, 6}, {20, 7}, {21, 6}, {22, 7}, {23, 6},
    };
    const std::uint32_t n = 8 + c;
    std::vector<TAG_LOC_SENSOR> points;
    for (std::uint32_t i = 0; i < n; ++i)
        points.push_back({std::int32_t(i), 0, 0, 0, 0});
    for (const auto& [sensor, kind] : kCopies)
        if (sensor < n)
            points.push_back({std::int32_t(sensor), kind, 0, 0, 0});
    return points;
}

TEST(CubeNet, NetPointsAndLongitudeLatitudeBothWays)
{
    const CubeNet net(3000);
    EXPECT_EQ(net.SmallA(), 1178);
    EXPECT_EQ(net.SmallB(), 2356);
    struct Case {
        CubeNet::Point point;
        CubeNet::LonLat place;
    };
    const Case cases[] = {
        {{1178, 2356}, {0, 2356}},  // the top pole
        {{1000, 500}, {1000, 414}}, // on the equatorial band
        {{600, 1500}, {383, 1323}}, // on the top face
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(net.ToLonLat(c.point.x, c.point.y), c.place);
        EXPECT_EQ(net.ToNet(c.place.longitude, c.place.latitude), c.point);
    }
    // The bottom face mirrors the top.
    EXPECT_EQ(net.ToLonLat(600, -1500), (CubeNet::LonLat{383, -1323}));
    EXPECT_EQ(net.ToNet(383, -1323), (CubeNet::Point{600, -1500}));
}

TEST(CubeNet, EveryLayoutsTrianglesCloseTheSphere)
{
    const CubeNet net(3000);
    for (std::uint32_t c = 0; c <= 18; ++c) {
        SCOPED_TRACE(testing::Message() << "c = " << c);
        std::vector<TAG_LOC_SENSOR> points = Sphere(c);
        EXPECT_EQ(net.ArrangeSensors(points), c);
        const auto triangles = CubeNet::Triangles(points, 8 + c, c);
        EXPECT_EQ(triangles.size(), 12u + 2 * c);
        // Extra points read as the sensors they repeat (channel i is sensor i): every edge
        // lies in exactly two triangles.
        std::map<std::pair<std::int32_t, std::int32_t>, int> edges;
        for (const TAG_LOC_TRIANGLE& t : triangles) {
            EXPECT_TRUE(t.channel[0] < t.channel[1] && t.channel[1] < t.channel[2]);
            for (int e = 0; e < 3; ++e)
                ++edges[{std::min(t.channel[e], t.channel[(e + 1) % 3]), std::max(t.channel[e], t.channel[(e + 1) % 3])}];
        }
        for (const auto& [edge, count] : edges)
            EXPECT_EQ(count, 2) << edge.first << "-" << edge.second;
        EXPECT_EQ(edges.size(), 18u + 3 * c);
    }
    EXPECT_EQ(CubeNet::Quadrangles(Sphere(0), 8, 0).size(), 6u);
    EXPECT_EQ(CubeNet::Quadrangles(Sphere(18), 26, 18).size(), 24u);
}

TEST(CubeNet, AZoneOnAnExtraPointTheGroupLacksIsSkipped)
{
    std::vector<TAG_LOC_SENSOR> points = Sphere(0);
    points.resize(8 + 4); // copies of sensors 6 and 5 (extra points 4 and 5) are missing
    const auto triangles = CubeNet::Triangles(points, 8, 0);
    EXPECT_EQ(triangles.size(), 12u - 2u); // the top face's two, which name them
    for (const TAG_LOC_TRIANGLE& t : triangles)
        for (std::int32_t corner : t.sensor)
            EXPECT_LT(corner, 12);
}

TEST(CubeNet, TheLayoutPutsCornersCentresAndCopiesInTheirPlaces)
{
    const CubeNet net(3000);
    std::vector<TAG_LOC_SENSOR> points = Sphere(18);
    net.ArrangeSensors(points);
    EXPECT_EQ(points[3].x, 2356);            // corner 3: face 1's upper left
    EXPECT_EQ(points[3].y, 2356 - 1178);
    EXPECT_EQ(points[13].x, 1178);           // the top face's centre
    EXPECT_EQ(points[13].y, 2356);
    EXPECT_EQ(points[26].x, 9425);           // the copy of corner 0 on the right edge, a turn on
    EXPECT_EQ(points[26].y, -1178);
    EXPECT_EQ(points[28].y, -3534);          // the first bottom copy
    EXPECT_EQ(points[30].y, 3534);           // the first top copy
    // A copy follows its sensor: on the right edge four faces on, on the bottom face's
    // border by the sensor's longitude.
    EXPECT_EQ(net.PlaceCopy(0, {0, -1178}, 0), (CubeNet::Point{9424, -1178}));
    EXPECT_EQ(net.PlaceCopy(2, {4000, 0}, 5000), (CubeNet::Point{2356 - 288, -3534}));
}

} // namespace
