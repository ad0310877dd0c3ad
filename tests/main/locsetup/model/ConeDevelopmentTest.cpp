/*
 * Checks how a cone is unrolled into a flat sector and how sensor belts are laid out on it. The
 * tests take the apex as the centre of the belt circles, at x = -1000 for the cone used here, so
 * radius and angle from that point give a sensor's place along and around the surface. Belt counts
 * feed the arrangement, whose rounded points and unrounded x and y run in parallel. Moving a belt
 * and building new zones both start from such an arranged layout.
 */
#include "main/locsetup/model/ConeDevelopment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Channel equals index here, so later checks can compare a point's channel with its position in
// the table. Coordinates start at zero, so those checked come from the arrangement.
std::vector<TAG_LOC_SENSOR> Channels(std::int32_t n)
{
    std::vector<TAG_LOC_SENSOR> sensors;
    for (std::int32_t c = 0; c < n; ++c)
        sensors.push_back({c, 0, 0, 0, std::uint32_t(c)});
    return sensors;
}

TEST(ConeDevelopment, TheGeometryOfACone)
{
    // Diameters 1000 and 2000 over a generatrix of 1000 put the apex 1000 before the small end, so
    // the large circle unrolls at radius 2000. Its circumference, 2π·1000, over that radius is a
    // sector of π, and Alpha is half of it.
    const ConeDevelopment cone(1000, 1000, 2000, false);
    EXPECT_EQ(cone.S1(), 1000);
    EXPECT_EQ(cone.Smax(), 2000);
    EXPECT_EQ(cone.K(), 1);
    EXPECT_EQ(cone.C(), 0);
    EXPECT_DOUBLE_EQ(cone.Alpha(), std::numbers::pi / 2);
    const ConeDevelopment turned(1000, 2000, 1000, false);
    EXPECT_EQ(turned.K(), -1);
    EXPECT_EQ(turned.C(), 0);
}

TEST(ConeDevelopment, BeltCountsFollowTheRadiiAndAddUpToTheSensors)
{
    // Radii 500, 750 and 1000 share 12 sensors as 2.67, 4 and 5.33, which round to 3, 4 and 5.
    EXPECT_EQ(ConeDevelopment(1000, 1000, 2000, false).BeltCounts(12, 3), (std::vector<std::uint32_t>{3, 4, 5}));
    // With fewer sensors than belts a belt may stay empty, but the sum still holds.
    EXPECT_EQ(ConeDevelopment(1000, 1000, 2000, false).BeltCounts(1, 2), (std::vector<std::uint32_t>{1, 0}));
    // A cone to its apex: a single sensor there.
    EXPECT_EQ(ConeDevelopment(1000, 0, 2000, false).BeltCounts(9, 3), (std::vector<std::uint32_t>{1, 3, 5}));
    EXPECT_TRUE(ConeDevelopment(1000, 1000, 2000, false).BeltCounts(9, 1).empty());
}

TEST(ConeDevelopment, ArrangedSensorsLieOnTheirCirclesAtTheirArcs)
{
    const ConeDevelopment cone(1000, 1000, 2000, false);
    const ConeDevelopment::Layout layout = cone.ArrangeBelts(Channels(12), 3, true);
    ASSERT_EQ(layout.counts, (std::vector<std::uint32_t>{3, 4, 5}));
    ASSERT_EQ(layout.points.size(), 12u + 3u); // a wrap point a belt
    const double rmax = 1000;
    std::size_t i = 0;
    for (std::uint32_t b = 0; b < 3; ++b) {
        const double u = 500.0 * b;
        // Spacing is measured on the largest circle for every belt, so dividing an arc by 2000
        // gives the angle whatever the belt's radius.
        const double s = 2 * std::numbers::pi * rmax / layout.counts[b];
        // Odd belts start half a step on, which staggers neighbouring belts.
        const double h = b % 2 == 1 ? s / 2 : 0;
        for (std::uint32_t j = 0; j < layout.counts[b]; ++j, ++i) {
            SCOPED_TRACE(testing::Message() << "sensor " << i);
            // The first sensor of belt 1 has s = 1570.8 and h = 785.4, so its arc rounds to 2356
            // and its angle is 1.178.
            const double arc = std::round(std::numbers::pi * rmax - j * s - h);
            const double x = layout.x[i], y = layout.y[i];
            EXPECT_NEAR(std::hypot(x + 1000, y), 1000 + u, 1e-6);
            EXPECT_NEAR(std::atan2(y, x + 1000), arc / 2000, 1e-9);
            EXPECT_EQ(layout.points[i].x, std::lround(x));
            EXPECT_EQ(layout.points[i].y, std::lround(y));
            EXPECT_EQ(layout.points[i].channel, std::int32_t(i));
            // Back on the surface: u along the generatrix and the arc on its own circle.
            double su = x, sv = y;
            // The surface arc is scaled to the belt's own radius: 1500 · 2356 / 2000 = 1767 for
            // that same sensor.
            cone.ConvertCoords(su, sv, false);
            EXPECT_NEAR(su, u, 1e-6);
            EXPECT_NEAR(sv, (1000 + u) * arc / 2000, 1e-6);
            cone.ConvertCoords(su, sv, true);
            EXPECT_NEAR(su, x, 1e-6);
            EXPECT_NEAR(sv, y, 1e-6);
        }
    }
    // Each wrap point repeats its belt's first sensor one turn earlier.
    EXPECT_EQ(layout.points[12].channel, 0);
    EXPECT_EQ(layout.points[13].channel, 3);
    EXPECT_EQ(layout.points[14].channel, 7);
    // Both arcs are rounded before subtracting: 3142 - 6283 = -3141, so the expected angle is that
    // over 2000.
    EXPECT_NEAR(std::atan2(layout.y[14], layout.x[14] + 1000),
                (std::round(std::numbers::pi * rmax) - std::round(2 * std::numbers::pi * rmax)) / 2000, 1e-9);
    // Belts of 4, 5 and 6 points with their wraps: 7 + 9 triangles, or 3 + 4 quadrangles.
    EXPECT_EQ(layout.triangles.size(), 16u);
    EXPECT_EQ(cone.ArrangeBelts(Channels(12), 3, false).quadrangles.size(), 7u);
}

TEST(ConeDevelopment, AVerticalConeIsTurnedAQuarterTurn)
{
    const ConeDevelopment flat(1000, 1000, 2000, false), upright(1000, 1000, 2000, true);
    const auto lying = flat.ArrangeBelts(Channels(12), 3, true);
    const auto standing = upright.ArrangeBelts(Channels(12), 3, true);
    for (std::size_t i = 0; i < lying.x.size(); ++i) {
        EXPECT_NEAR(standing.x[i], lying.y[i], 1e-9);
        EXPECT_NEAR(standing.y[i], -lying.x[i], 1e-9);
        double x = standing.x[i], y = standing.y[i];
        upright.ConvertCoords(x, y, false);
        upright.ConvertCoords(x, y, true);
        EXPECT_NEAR(x, standing.x[i], 1e-6);
        EXPECT_NEAR(y, standing.y[i], 1e-6);
    }
}

TEST(ConeDevelopment, AMovedBeltKeepsItsAngles)
{
    const ConeDevelopment cone(1000, 1000, 2000, false);
    auto layout = cone.ArrangeBelts(Channels(12), 3, true);
    const double before = std::atan2(layout.y[4], layout.x[4] + 1000);
    // Index 4 is the second sensor of the middle belt, which moves from 500 to 700 and so to
    // radius 1700 from the apex.
    cone.MoveBelt(layout.points, layout.x, layout.y, 500, 700);
    EXPECT_NEAR(std::hypot(layout.x[4] + 1000, layout.y[4]), 1700, 1e-6);
    EXPECT_NEAR(std::atan2(layout.y[4], layout.x[4] + 1000), before, 1e-9);
    EXPECT_NEAR(cone.Position(layout.x[13], layout.y[13]), 700, 1e-6) << "the belt's wrap point moves too";
    EXPECT_NEAR(cone.Position(layout.x[0], layout.y[0]), 0, 1e-6) << "other belts stay";
    EXPECT_EQ(layout.points[4].x, std::lround(layout.x[4]));
}

} // namespace

namespace {

TEST(ConeDevelopment, NewZonesCoverTheDevelopmentOnceAcrossTheSeam)
{
    const ConeDevelopment cone(1000, 1000, 2000, false);
    const auto layout = cone.ArrangeBelts(Channels(12), 3, true);
    std::vector<TAG_LOC_TRIANGLE> triangles;
    std::vector<TAG_LOC_QUAD> quads;
    cone.NewZones(layout.points, 12, true, triangles, quads);
    EXPECT_FALSE(triangles.empty());
    EXPECT_TRUE(quads.empty());
    // Every zone kept on the seam's channels lies within the band of the wrap points.
    std::int32_t band = -1073741824;
    // The wrap points lie near y = -1000, -1386 and -2000, so the band ends at -1000, while the
    // first sensors they repeat have positive y.
    for (std::size_t i = 12; i < layout.points.size(); ++i)
        band = std::max(band, layout.points[i].y);
    // The wrap points repeat the first sensor of each belt: channels 0, 3 and 7.
    const auto seam = [](std::int32_t channel) { return channel == 0 || channel == 3 || channel == 7; };
    for (const TAG_LOC_TRIANGLE& t : triangles) {
        bool wrapped = true, within = true;
        // The corners index the points, not the channels, so a wrap point and its original stay
        // distinct by y.
        for (std::int32_t c : t.sensor) {
            wrapped = wrapped && seam(layout.points[std::size_t(c)].channel);
            within = within && layout.points[std::size_t(c)].y <= band;
        }
        // A zone wholly on seam channels at the positive side would cover the seam a second time.
        EXPECT_TRUE(!wrapped || within);
    }
}

} // namespace
