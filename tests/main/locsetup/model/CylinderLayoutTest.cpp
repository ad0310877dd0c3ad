#include "main/locsetup/model/CylinderLayout.h"
#include "main/locsetup/model/VesselZones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

std::vector<TAG_LOC_SENSOR> Sensors(std::initializer_list<std::int32_t> kinds)
{
    std::vector<TAG_LOC_SENSOR> sensors;
    for (std::int32_t kind : kinds)
        sensors.push_back({std::int32_t(sensors.size()), kind, 0, 0, 0});
    return sensors;
}

std::vector<TAG_LOC_SENSOR> Shell(int n)
{
    std::vector<TAG_LOC_SENSOR> sensors;
    for (int c = 0; c < n; ++c)
        sensors.push_back({c, 0, 0, 0, 0});
    return sensors;
}

CylinderLayout::Geometry Drum(std::uint32_t covers = 0)
{
    CylinderLayout::Geometry g;
    g.lengthMm = 3000;
    g.diameterMm = 1000;
    g.belts = 3;
    g.leftCover = g.rightCover = covers != 0;
    g.leftHeightMm = g.rightHeightMm = covers;
    return g;
}

std::vector<std::int32_t> Ys(const CylinderLayout::Placement& p, std::size_t ring)
{
    std::vector<std::int32_t> ys;
    for (std::int32_t i : p.rings[ring])
        ys.push_back(p.points[std::size_t(i)].y);
    return ys;
}

TEST(CylinderLayout, TwelveShellSensorsOnThreeBeltsOffTheEnds)
{
    const CylinderLayout drum(Drum());
    EXPECT_EQ(drum.Lt(), 3000);
    EXPECT_EQ(drum.BeltPositions(), (std::vector<std::int32_t>{500, 1500, 2500}));
    const auto p = drum.PlaceSensors(Shell(12), true);
    ASSERT_EQ(p.rings.size(), 3u);
    // Four a ring, a quarter turn apart, the middle ring half a step on; the wrap point last.
    EXPECT_EQ(Ys(p, 0), (std::vector<std::int32_t>{1571, 786, 1, -784, -1571}));
    EXPECT_EQ(Ys(p, 1), (std::vector<std::int32_t>{1179, 394, -391, -1176, -1963}));
    EXPECT_EQ(Ys(p, 2), Ys(p, 0));
    for (std::size_t ring = 0; ring < 3; ++ring)
        for (std::int32_t i : p.rings[ring])
            EXPECT_EQ(p.points[std::size_t(i)].x, drum.BeltPositions()[ring]);
    ASSERT_EQ(p.points.size(), 15u);
    EXPECT_EQ(p.points[12].channel, 0);
    EXPECT_EQ(p.points[13].channel, 4);
    EXPECT_EQ(p.triangles.size(), 16u);
    EXPECT_EQ(drum.PlaceSensors(Shell(12), false).quadrangles.size(), 8u);
    EXPECT_EQ(drum.GetOptionsLength(), 3386);
}

TEST(CylinderLayout, CoversLengthenTheDevelopmentAndTheLongestPath)
{
    const CylinderLayout drum(Drum(500));
    EXPECT_EQ(drum.S1(), 707);
    EXPECT_EQ(drum.Lt(), 3000 + 4 * 707);
    EXPECT_EQ(drum.GetOptionsLength(), 4414);
    EXPECT_EQ(drum.BeltPositions().front(), 2 * 707 + 500);
    // A flat cover unrolls to the radius.
    CylinderLayout::Geometry flat = Drum();
    flat.leftCover = true;
    EXPECT_EQ(CylinderLayout(flat).S1(), 500);
    // Belts on the ends.
    CylinderLayout::Geometry ends = Drum();
    ends.endBelts = true;
    EXPECT_EQ(CylinderLayout(ends).BeltPositions(), (std::vector<std::int32_t>{0, 1500, 3000}));
}

TEST(CylinderLayout, CoverCentresFanOverTheirRims)
{
    // Left: centre 0 and rims 1 … 4; right: rims 5 … 8 without a centre; shell 9 … 12.
    const CylinderLayout drum(Drum(500));
    const auto p = drum.PlaceSensors(Sensors({3, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0}), true);
    EXPECT_EQ(p.points[0].x, 707);
    EXPECT_EQ(p.points[0].y, 0);
    EXPECT_EQ(p.points[1].x, drum.BeltPositions().front());
    ASSERT_EQ(p.rings.front().size(), 5u); // four rims and the wrap point
    // The centre's fan: one triangle a rim step (4 with the wrap); the right's fan from its
    // first entry: 2; the shell between three rings of 5: 8 + 8.
    EXPECT_EQ(p.triangles.size(), 4u + 16u + 2u);
    for (const TAG_LOC_TRIANGLE& t : std::vector<TAG_LOC_TRIANGLE>(p.triangles.begin(), p.triangles.begin() + 4))
        EXPECT_EQ(t.channel[0], 0) << "every left cover cell holds the centre";
}

TEST(CylinderLayout, AFanOverASingleJointSensorIsSkipped)
{
    // One rim sensor on each end, no centres: no ring to fan over.
    CylinderLayout::Geometry g = Drum(500);
    g.belts = 2;
    const CylinderLayout drum(g);
    const auto p = drum.PlaceSensors(Sensors({1, 2}), true);
    EXPECT_EQ(p.rings.front().size(), 1u);
    EXPECT_TRUE(p.triangles.empty());
    EXPECT_TRUE(drum.PlaceSensors(Sensors({1, 2}), false).quadrangles.empty());
}

} // namespace

namespace {

TEST(CylinderCovers, RimPointsAreDrawnOnTheCoverDisks)
{
    CylinderLayout::Geometry g = Drum(500);
    const CylinderLayout drum(g);
    // A left rim point a hair short of a quarter turn round (πR/2 = 785.4) and a right rim
    // point at the seam.
    const std::vector<TAG_LOC_SENSOR> points{{0, 1, 1914, 785, 0}, {1, 2, drum.Lt() - 1914, 0, 0}, {2, 0, 2500, 0, 0}};
    const auto images = drum.BuildCoverImages(points);
    EXPECT_EQ(images.leftDrawing[0].x, 708);  // on the left disk's rim just right of straight above its centre
    EXPECT_EQ(images.leftDrawing[0].y, 707);
    EXPECT_EQ(images.leftPolar[0].y, 1207);   // at its distance from the centre along the development
    EXPECT_EQ(images.rightDrawing[1].x, drum.Lt() - 2 * 707);
    EXPECT_EQ(images.rightDrawing[1].y, 0);
    EXPECT_EQ(images.rightPolar[1].x, drum.Lt() - 707 - 1207);
    EXPECT_EQ(images.leftDrawing[2].x, 2500); // a shell point is not moved
    EXPECT_EQ(images.rightPolar[0].x, 1914);  // nor a left rim point on the right cover
}

TEST(CylinderCovers, ACoversCellsAreMeasuredOnItsPolarImages)
{
    // Flat covers (s = R = 500), a left centre fanned over four rims, twelve shell sensors.
    CylinderLayout::Geometry g = Drum(0);
    g.leftCover = g.rightCover = true;
    const CylinderLayout drum(g);
    const auto p = drum.PlaceSensors(Sensors({3, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}), true);
    ASSERT_EQ(p.rings.front().size(), 5u);
    // The rims lie 1000 mm from the centre along the development: their polar images make
    // the fan's triangles about 1414 mm across; the last reaches the wrap point at 1416.
    EXPECT_EQ(drum.MaxCellSpan(p.points, p.triangles), 1416u);
    // The shell alone spans less.
    const auto shell = CylinderLayout(Drum()).PlaceSensors(Shell(12), true);
    EXPECT_EQ(CylinderLayout(Drum()).MaxCellSpan(shell.points, shell.triangles),
              VesselZones::MaxCellSpan(shell.points, shell.triangles));
}

} // namespace

namespace {

TEST(CylinderCovers, NewZonesPutTheLeftCoverFirstAndTheRightCoverLast)
{
    // Flat covers, each with a centre and four rims, and four shell sensors between them.
    CylinderLayout::Geometry g = Drum(0);
    g.leftCover = g.rightCover = true;
    const CylinderLayout drum(g);
    const auto p = drum.PlaceSensors(Sensors({3, 1, 1, 1, 1, 0, 0, 0, 0, 2, 2, 2, 2, 4}), true);
    std::vector<TAG_LOC_TRIANGLE> triangles;
    std::vector<TAG_LOC_QUAD> quads;
    drum.NewZones(p.points, 14, true, triangles, quads);
    ASSERT_GE(triangles.size(), 8u);
    const auto holds = [](const TAG_LOC_TRIANGLE& t, std::int32_t channel) {
        return t.channel[0] == channel || t.channel[1] == channel || t.channel[2] == channel;
    };
    // Each cover: its centre and four rims on the disk make four triangles round the centre.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(holds(triangles[i], 0)) << i;
        EXPECT_TRUE(holds(triangles[triangles.size() - 1 - i], 13)) << i;
    }
    for (std::size_t i = 4; i + 4 < triangles.size(); ++i)
        EXPECT_FALSE(holds(triangles[i], 0) || holds(triangles[i], 13)) << "a shell zone holds no centre";
    EXPECT_TRUE(quads.empty());
}

} // namespace

namespace {

TEST(CylinderLayout, AVerticalVesselStoresItsPointsTurnedAQuarter)
{
    CylinderLayout::Geometry g = Drum(500);
    const CylinderLayout lying(g);
    g.vertical = true;
    const CylinderLayout standing(g);
    const auto kinds = Sensors({3, 1, 1, 1, 1, 0, 0, 0, 0, 2, 2, 2, 2, 4});
    const auto flat = lying.PlaceSensors(kinds, true);
    const auto upright = standing.PlaceSensors(kinds, true);
    ASSERT_EQ(flat.points.size(), upright.points.size());
    for (std::size_t i = 0; i < flat.points.size(); ++i) {
        EXPECT_EQ(upright.points[i].x, flat.points[i].y);
        EXPECT_EQ(upright.points[i].y, -flat.points[i].x);
    }
    EXPECT_EQ(upright.triangles.size(), flat.triangles.size());
    // Images and spans read the stored frame.
    const auto images = standing.BuildCoverImages(upright.points);
    const auto flatImages = lying.BuildCoverImages(flat.points);
    EXPECT_EQ(images.leftPolar[1].x, flatImages.leftPolar[1].y);
    EXPECT_EQ(images.leftPolar[1].y, -flatImages.leftPolar[1].x);
    EXPECT_EQ(standing.MaxCellSpan(upright.points, upright.triangles), lying.MaxCellSpan(flat.points, flat.triangles));
    std::vector<TAG_LOC_TRIANGLE> a, b;
    std::vector<TAG_LOC_QUAD> qa, qb;
    lying.NewZones(flat.points, 14, true, a, qa);
    standing.NewZones(upright.points, 14, true, b, qb);
    EXPECT_EQ(a.size(), b.size());
}

} // namespace
