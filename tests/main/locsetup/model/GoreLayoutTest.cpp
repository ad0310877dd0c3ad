#include "main/locsetup/model/GoreLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// 14 sensors on channels 0 … 13: the top pole on 0, the bottom pole on 13.
std::vector<TAG_LOC_SENSOR> Sphere14()
{
    std::vector<TAG_LOC_SENSOR> sensors;
    for (std::int32_t c = 0; c < 14; ++c)
        sensors.push_back({c, c == 0 ? 6 : c == 13 ? 7 : 0, 0, 0, 0});
    return sensors;
}

TEST(GoreLayout, FourteenSensorsInTwoBelts)
{
    const GoreLayout gores(2000, 14, 2);
    EXPECT_EQ(gores.PerBelt(), 6u);
    EXPECT_NEAR(gores.ArcRadius(), 2617.99, 0.005);
    const auto layout = gores.Build(Sphere14());
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->points.size(), 36u);
    EXPECT_EQ(layout->triangles.size(), 24u);
    // Belt sensors: the first belt above the equator, the second below.
    const std::int32_t xs[] = {60, 1107, 2154, 3202, 4249, 5296};
    for (int k = 0; k < 6; ++k) {
        const TAG_LOC_SENSOR& upper = layout->points[std::size_t(1 + k)];
        const TAG_LOC_SENSOR& lower = layout->points[std::size_t(7 + k)];
        EXPECT_EQ(upper.x, xs[k]);
        EXPECT_EQ(upper.y, 557);
        EXPECT_EQ(lower.x, xs[k]);
        EXPECT_EQ(lower.y, -557);
        // On the left boundary arc of gore k: centre (k·s + R', 0), radius R'.
        const double cx = k * gores.GoreWidth() + gores.ArcRadius();
        EXPECT_NEAR(std::hypot(upper.x - cx, upper.y), gores.ArcRadius(), 0.5);
    }
    // Poles at gore 0's tips; no pole can be slid.
    EXPECT_EQ(layout->points[0].y, 1571);
    EXPECT_EQ(layout->points[13].y, -1571);
}

TEST(GoreLayout, TheTrianglesCloseTheSphere)
{
    const auto layout = GoreLayout(2000, 14, 2).Build(Sphere14());
    ASSERT_TRUE(layout.has_value());
    // Copies and images read as their sensors (each carries its sensor's channel).
    std::map<std::pair<std::int32_t, std::int32_t>, int> edges;
    for (const TAG_LOC_TRIANGLE& t : layout->triangles)
        for (int e = 0; e < 3; ++e)
            ++edges[{std::min(t.channel[e], t.channel[(e + 1) % 3]), std::max(t.channel[e], t.channel[(e + 1) % 3])}];
    for (const auto& [edge, count] : edges)
        EXPECT_EQ(count, 2) << edge.first << "-" << edge.second;
    EXPECT_EQ(edges.size(), 36u); // 14 − 36 + 24 = 2
}

TEST(GoreLayout, SlidingASensorKeepsItOnItsArcWithinThePoles)
{
    const GoreLayout gores(2000, 14, 2);
    auto layout = gores.Build(Sphere14());
    ASSERT_TRUE(layout.has_value());
    std::vector<TAG_LOC_SENSOR>& points = layout->points;
    ASSERT_TRUE(gores.SetHeight(points, 3, gores.GoreAtX(points[3].x), 900));
    EXPECT_EQ(gores.GoreAtX(points[3].x), 2);
    EXPECT_EQ(points[3].y, 900);
    EXPECT_NEAR(std::hypot(points[3].x - (2 * gores.GoreWidth() + gores.ArcRadius()), 900), gores.ArcRadius(), 0.5);
    // Its image on the right boundary of gore 1 moved along.
    bool imageMoved = false;
    for (std::size_t i = 24; i < points.size(); ++i)
        imageMoved = imageMoved || (points[i].channel == 3 && points[i].y == 900);
    EXPECT_TRUE(imageMoved);
    const TAG_LOC_SENSOR before = points[4];
    EXPECT_FALSE(gores.SetHeight(points, 4, 3, 1572)) << "beyond the pole";
    EXPECT_FALSE(gores.SetHeight(points, 0, 0, 100)) << "a pole stays";
    EXPECT_EQ(points[4].y, before.y);
}

TEST(GoreLayout, TooFewSensorsABeltGiveNoLayout)
{
    EXPECT_FALSE(GoreLayout(2000, 5, 2).Build(Sphere14()).has_value()); // (5 − 2) / 2 is 1
    EXPECT_FALSE(GoreLayout(2000, 14, 0).Build(Sphere14()).has_value());
}

} // namespace

namespace {

TEST(GoreLayout, NewZonesCloseTheSphereAgain)
{
    const GoreLayout gores(2000, 14, 2);
    const auto layout = gores.Build(Sphere14());
    ASSERT_TRUE(layout.has_value());
    const auto zones = gores.NewZones(layout->points);
    EXPECT_EQ(zones.size(), 24u);
    std::map<std::pair<std::int32_t, std::int32_t>, int> edges;
    for (const TAG_LOC_TRIANGLE& t : zones)
        for (int e = 0; e < 3; ++e)
            ++edges[{std::min(t.channel[e], t.channel[(e + 1) % 3]), std::max(t.channel[e], t.channel[(e + 1) % 3])}];
    for (const auto& [edge, count] : edges)
        EXPECT_EQ(count, 2) << edge.first << "-" << edge.second;
    // A table that is not laid out in full gets none.
    EXPECT_TRUE(gores.NewZones(Sphere14()).empty());
}

} // namespace
