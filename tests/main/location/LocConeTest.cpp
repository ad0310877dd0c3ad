#include "FakeLocKernel.h"

#include "main/location/CLocCone.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A frustum of end diameters 2000 and 1000 mm, 2000 mm long: its development is a fan about
// the apex 4000 mm beyond the first end.
TAG_LOC_GROUP ConeGroup(std::vector<PlanePoint> sensors, std::int32_t velocityMs = 1000)
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_CONE;
    g.LengthMm = 2000;
    g.WidthMm = 2000;
    g.HeightMm = 1000;
    for (std::size_t i = 0; i < sensors.size(); ++i)
        g.Sensors.push_back({std::int32_t(i), 0, sensors[i].x, sensors[i].y, 0});
    g.SensorCount = std::uint32_t(sensors.size());
    g.CellKind = 1;
    g.Triangles.push_back({{0, 1, 2}, {0, 1, 2}});
    g.CellCount = 1;
    g.VelocityMs = velocityMs;
    g.TypeScale = 10000;
    return g;
}

} // namespace

TEST(CLocCone, SourceTimedInTheDevelopmentIsLocatedOnTheMap)
{
    const std::vector<PlanePoint> sensors = {{500, -600}, {1500, 0}, {500, 600}};
    for (PlanePoint source : {PlanePoint{800, 100}, PlanePoint{700, -200}, PlanePoint{1100, 50}}) {
        SchemeRig<CLocCone> rig(ConeGroup(sensors), 0);
        ASSERT_EQ(rig.scheme->Ready(), 1);
        rig.kernel.ClearBlock();
        for (std::size_t c = 0; c < sensors.size(); ++c) {
            // Straight lines in the flat development, 1 mm/µs, whole µs.
            const double d = std::hypot(double(source.x - sensors[c].x), double(source.y - sensors[c].y));
            rig.kernel.SetBlock(std::uint32_t(c), {MakeHit(std::uint16_t(c), 30, 10000 + std::uint32_t(std::lround(d)))});
        }
        rig.scheme->ProcessData(0, 0, 0);
        ASSERT_EQ(rig.scheme->ResultCount(), 1) << source.x << "," << source.y;
        PlanePoint expected = source;
        rig.scheme->ConeMapPoint(expected);
        // The whole-µs stamps move the point by at most a few mm.
        EXPECT_NEAR(rig.scheme->Result(0).x, expected.x, 3);
        EXPECT_NEAR(rig.scheme->Result(0).y, expected.y, 3);
    }
}

TEST(CLocCone, MapPointOfTheApexAndOfAVerticalCone)
{
    SchemeRig<CLocCone> horizontal(ConeGroup({{500, -600}, {1500, 0}, {500, 600}}), 0);
    // The apex lies 4000 mm beyond the first end: w = 0 there, θ = 0.
    PlanePoint apex{4000, 0};
    horizontal.scheme->ConeMapPoint(apex);
    EXPECT_EQ(apex.x, 4000);
    EXPECT_EQ(apex.y, 0);
    // On the first end's generator the arc is the cross offset bent round the apex: the
    // distance from the apex stays, the arc is θ·w.
    PlanePoint p{0, 1000};
    horizontal.scheme->ConeMapPoint(p);
    const double w = std::hypot(4000.0, 1000.0);
    const double theta = std::asin(1000.0 / w);
    EXPECT_EQ(p.x, std::lround(-w * (1 - std::cos(theta))));
    EXPECT_EQ(p.y, std::lround(theta * w));

    SchemeRig<CLocCone> vertical(ConeGroup({{500, -600}, {1500, 0}, {500, 600}}), 1);
    PlanePoint q{1000, 0}; // vertical: u = −y = 0, b = x = 1000
    vertical.scheme->ConeMapPoint(q);
    EXPECT_EQ(q.x, std::lround(theta * w));
    EXPECT_EQ(q.y, -std::lround(-w * (1 - std::cos(theta))));
}

TEST(CLocCone, EqualRadiiOrNoLengthStayNotReady)
{
    TAG_LOC_GROUP cylinder = ConeGroup({{500, -600}, {1500, 0}, {500, 600}});
    cylinder.HeightMm = cylinder.WidthMm;
    SchemeRig<CLocCone> a(cylinder, 0);
    EXPECT_EQ(a.scheme->Ready(), 0);
    TAG_LOC_GROUP flat = ConeGroup({{500, -600}, {1500, 0}, {500, 600}});
    flat.LengthMm = 0;
    SchemeRig<CLocCone> b(flat, 0);
    EXPECT_EQ(b.scheme->Ready(), 0);
    a.kernel.SetBlock(0, {MakeHit(0, 30, 100)});
    a.scheme->ProcessData(0, 1, 0);
    EXPECT_EQ(a.scheme->ResultCount(), 0);
}

TEST(CLocCone, BeltLayoutTakesSpatialSensorsWithoutOriginShift)
{
    TAG_LOC_GROUP g = ConeGroup({});
    g.CellKind = 2;
    g.Triangles.clear();
    g.CellCount = 0;
    g.OriginShiftXMm = 40;
    g.OriginShiftYMm = 30;
    g.MinCellSizeMm = 25;
    g.Show3DWindow = 1;
    g.Sensors3D = {{0, 0, 300, -700, 0, 5}, {1, 0, 1600, 200, 0, 6}};
    g.SensorCount = 2;
    for (std::int32_t orientation : {0, 1}) {
        SchemeRig<CLocCone> rig(g, orientation);
        ASSERT_TRUE(rig.scheme->SetupWindows(1, 1));
        ASSERT_EQ(rig.sink.layouts.size(), 1u);
        const LocMapLayout& map = rig.sink.layouts[0].second;
        EXPECT_EQ(map.originShiftX, 0);
        EXPECT_EQ(map.originShiftY, 0);
        // Half circumferences of the two ends, diameters 2000 and 1000.
        EXPECT_EQ(map.ring, 3142);
        EXPECT_EQ(map.ring2, 1571);
        ASSERT_EQ(map.sensors.size(), 2u);
        EXPECT_EQ(map.sensors[1].x, orientation ? 200 : 1600);
        EXPECT_EQ(map.sensors[1].y, orientation ? 1600 : 200);
        EXPECT_EQ(map.sensors[1].colour, 6);
        ASSERT_EQ(rig.sink.models.size(), 1u);
        const LocModelLayout& model = rig.sink.models[0];
        EXPECT_EQ(model.scale, 25);
        EXPECT_EQ(model.radius, 1000);
        EXPECT_EQ(model.width, 1000);
        EXPECT_EQ(model.height, 500);
        EXPECT_EQ(model.length, 2000);
        EXPECT_EQ(model.originShiftX, 0);
        EXPECT_EQ(model.cellKind, 2);
    }
}

TEST(CLocCone, CellLayoutMapsItsSensorsAndKeepsTheShift)
{
    TAG_LOC_GROUP g = ConeGroup({{500, -600}, {1500, 0}, {500, 600}});
    g.OriginShiftXMm = 40;
    g.Show3DWindow = 1;
    g.TypeScale = 7000;
    SchemeRig<CLocCone> rig(g, 0);
    ASSERT_TRUE(rig.scheme->SetupWindows(1, 1));
    const LocMapLayout& map = rig.sink.layouts[0].second;
    EXPECT_EQ(map.originShiftX, 40);
    PlanePoint p{1500, 0};
    rig.scheme->ConeMapPoint(p);
    EXPECT_EQ(map.sensors[1].x, p.x);
    EXPECT_EQ(map.sensors[1].y, p.y);
    ASSERT_EQ(rig.sink.models.size(), 1u);
    EXPECT_EQ(rig.sink.models[0].scale, 7000);
    EXPECT_EQ(rig.sink.models[0].originShiftX, 40);
}
