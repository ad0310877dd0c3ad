#include "FakeLocKernel.h"

#include "main/location/CLocCylinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// A vessel 4000 mm long and 2000 mm across without covers: the band runs from x = 0 to
// 4000, the circumference from −πR to πR (R = 1000).
TAG_LOC_GROUP CylinderGroup(std::vector<PlanePoint> sensors)
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_CYLINDER;
    g.LengthMm = 4000;
    g.WidthMm = 2000;
    for (std::size_t i = 0; i < sensors.size(); ++i)
        g.Sensors.push_back({std::int32_t(i), 0, sensors[i].x, sensors[i].y, 0});
    g.SensorCount = std::uint32_t(sensors.size());
    g.CellKind = 1;
    g.Triangles.push_back({{0, 1, 2}, {0, 1, 2}});
    g.CellCount = 1;
    g.VelocityMs = 1000;
    g.TypeScale = 10000;
    return g;
}

void Block(FakeLocKernel& kernel, const std::vector<PlanePoint>& sensors, PlanePoint source)
{
    kernel.ClearBlock();
    for (std::size_t c = 0; c < sensors.size(); ++c) {
        const double d = std::hypot(double(source.x - sensors[c].x), double(source.y - sensors[c].y));
        kernel.SetBlock(std::uint32_t(c), {MakeHit(std::uint16_t(c), 30, 10000 + std::uint32_t(std::lround(d)))});
    }
}

} // namespace

TEST(CLocCylinder, PointBelowTheSeamWrapsOntoTheBand)
{
    // A cell closing the ring: its sensors lie past −πR, as the copies shifted by one turn do.
    const std::vector<PlanePoint> sensors = {{1000, -4000}, {3000, -4000}, {2000, -5500}};
    SchemeRig<CLocCylinder> rig(CylinderGroup(sensors), 0);
    ASSERT_EQ(rig.scheme->Ready(), 1);
    const PlanePoint source{2000, std::int32_t(std::lround(-1.5 * kPi * 1000))};
    Block(rig.kernel, sensors, source);
    rig.scheme->ProcessData(0, 0, 0);
    ASSERT_EQ(rig.scheme->ResultCount(), 1);
    EXPECT_NEAR(rig.scheme->Result(0).x, 2000, 2);
    EXPECT_NEAR(rig.scheme->Result(0).y, 0.5 * kPi * 1000, 2);
}

TEST(CLocCylinder, ShellPointsOffTheBandAreDropped)
{
    SchemeRig<CLocCylinder> rig(CylinderGroup({{0, 0}, {1000, 0}, {500, 800}}), 0);
    EXPECT_TRUE(rig.scheme->CylinderRangeTest({0, 0}));
    EXPECT_TRUE(rig.scheme->CylinderRangeTest({4000, std::int32_t(std::lround(-2 * kPi * 1000))}));
    EXPECT_FALSE(rig.scheme->CylinderRangeTest({-1, 0}));
    EXPECT_FALSE(rig.scheme->CylinderRangeTest({4001, 0}));
    EXPECT_FALSE(rig.scheme->CylinderRangeTest({100, 3143}));
    EXPECT_EQ(rig.scheme->LeftCoverRadius(), 0);
}

TEST(CLocCylinder, VerticalVesselTurnsTheFrame)
{
    TAG_LOC_GROUP g = CylinderGroup({{0, -1000}, {0, -3000}, {800, -2000}});
    g.Orientation = 1;
    SchemeRig<CLocCylinder> rig(g, 1);
    // Vertical: (x, y) of the horizontal frame is stored as (y, −x).
    EXPECT_TRUE(rig.scheme->CylinderRangeTest({0, -2000}));
    EXPECT_FALSE(rig.scheme->CylinderRangeTest({0, 100}));
    const std::vector<PlanePoint> sensors = {{0, -1000}, {0, -3000}, {800, -2000}};
    Block(rig.kernel, sensors, {300, -2000});
    rig.scheme->ProcessData(0, 0, 0);
    ASSERT_EQ(rig.scheme->ResultCount(), 1);
    EXPECT_NEAR(rig.scheme->Result(0).x, 300, 2);
    EXPECT_NEAR(rig.scheme->Result(0).y, -2000, 2);
}

TEST(CLocCylinder, CoversGetTheirSlantRadius)
{
    TAG_LOC_GROUP g = CylinderGroup({{0, 0}, {1000, 0}, {500, 800}});
    g.EndCap1On = 1;
    g.EndCap1HeightMm = 750;
    g.EndCap2On = 1;
    g.EndCap2HeightMm = 0;
    SchemeRig<CLocCylinder> rig(g, 0);
    EXPECT_EQ(rig.scheme->LeftCoverRadius(), 1250);
    EXPECT_EQ(rig.scheme->RightCoverRadius(), 1000);
    // The band now starts beyond the left cover's disc.
    EXPECT_FALSE(rig.scheme->CylinderRangeTest({2499, 0}));
    EXPECT_TRUE(rig.scheme->CylinderRangeTest({2500, 0}));
}

namespace {

// Belt mode: spatial sensors on the shell (axial, arc), packs handed to the vessel model.
TAG_LOC_GROUP BeltGroup()
{
    TAG_LOC_GROUP g;
    g.SchemeType = LOC_CYLINDER;
    g.CellKind = 2;
    g.LengthMm = 3000;
    g.WidthMm = 1000;
    g.VelocityMs = 3000;
    g.TypeScale = 3000; // the near bound's velocity
    g.MinCellSizeMm = 10;
    g.MaxAreaSize = 1;
    g.MinPackHits = 3;
    g.MaxHitsUsed = 6;
    for (int i = 0; i < 6; ++i) {
        const double axial = i < 3 ? 500 : 2500;
        const double arc = (i % 3 + (i < 3 ? 0.0 : 0.5)) * 2 * kPi * 500 / 3;
        g.Sensors3D.push_back({i, 2, std::int32_t(axial), std::int32_t(std::lround(arc)), 0, 0});
    }
    g.SensorCount = 6;
    g.PackParams.processing = 1;
    g.PackParams.objectSizeMm = 6000;
    return g;
}

} // namespace

TEST(CLocCylinder, BeltPackOfTwoHitsFindsNothing)
{
    FakeLocKernel kernel{8};
    RecordingSink sink;
    CLocCylinder scheme(kernel, &sink, 0);
    scheme.Configure(BeltGroup());
    scheme.CalculateAll();
    ASSERT_EQ(scheme.Ready(), 1);
    ASSERT_TRUE(scheme.Vessel().Prepared());
    kernel.SetBlock(0, {MakeHit(0, 30, 1000)});
    kernel.SetBlock(1, {MakeHit(1, 30, 1300)});
    scheme.ProcessData(0, 1, 0);
    EXPECT_EQ(scheme.ResultCount(), 0);
}

TEST(CLocCylinder, BeltPackIsLocatedOnTheShell)
{
    FakeLocKernel kernel{8};
    RecordingSink sink;
    CLocCylinder scheme(kernel, &sink, 0);
    const TAG_LOC_GROUP g = BeltGroup();
    scheme.Configure(g);
    scheme.CalculateAll();
    const double srcAxial = 1300, srcArc = 400, R = 500;
    for (int i = 0; i < 6; ++i) {
        double dphi = std::fabs(srcArc - g.Sensors3D[std::size_t(i)].y) / R;
        dphi = std::fmod(dphi, 2 * kPi);
        if (dphi > kPi)
            dphi = 2 * kPi - dphi;
        const double d = std::hypot(srcAxial - g.Sensors3D[std::size_t(i)].x, R * dphi);
        kernel.SetBlock(std::uint32_t(i), {MakeHit(std::uint16_t(i), 30, 1000 + std::uint32_t(std::lround(d / 3)))});
    }
    scheme.ProcessData(0, 1, 0);
    ASSERT_EQ(scheme.ResultCount(), 1);
    const TAG_LOC_RESULT& r = scheme.Result(0);
    EXPECT_NEAR(r.x, srcAxial, 10);
    EXPECT_NEAR(r.y, srcArc, 10);
    // Six hits in the pack: the record holds four different sensors' hits.
    for (int i = 0; i < 4; ++i) {
        EXPECT_LT(r.channel[i], 6u);
        for (int j = 0; j < i; ++j)
            EXPECT_NE(r.channel[i], r.channel[j]);
    }
    EXPECT_EQ(r.third, 0);
}

TEST(CLocCylinder, NoDiameterStaysNotReady)
{
    TAG_LOC_GROUP g = CylinderGroup({{0, 0}, {1000, 0}, {500, 800}});
    g.WidthMm = 0;
    SchemeRig<CLocCylinder> rig(g, 0);
    EXPECT_EQ(rig.scheme->Ready(), 0);
}

TEST(CLocCylinder, LeftCoverCellLocatesOnTheCoverDisc)
{
    // R 1000 mm, left head 750 mm high: the cover develops into a disc of radius 1250 mm
    // about (1250, 0); the band starts at x = 2500. A cell of the cover's centre and two
    // sensors on the joint ring works on the ring sensors' images on the disc's rim.
    TAG_LOC_GROUP g = CylinderGroup({{1250, 0}, {2500, 0}, {2500, 1309}});
    g.Sensors[0].kind = 3;
    g.Sensors[1].kind = 1;
    g.Sensors[2].kind = 1;
    g.EndCap1On = 1;
    g.EndCap1HeightMm = 750;
    SchemeRig<CLocCylinder> rig(g, 0);
    ASSERT_EQ(rig.scheme->Ready(), 1);
    // The images the scheme works with: the centre, and the rim at 0° and 75°.
    const double theta = 1309.0 / 1000.0;
    const std::vector<PlanePoint> images = {
        {1250, 0}, {2500, 0}, {std::int32_t(std::lround(std::cos(theta) * 1250)) + 1250, std::int32_t(std::lround(std::sin(theta) * 1250))}};
    const PlanePoint source{1900, 300};
    Block(rig.kernel, images, source);
    rig.scheme->ProcessData(0, 0, 0);
    ASSERT_EQ(rig.scheme->ResultCount(), 1);
    EXPECT_NEAR(rig.scheme->Result(0).x, source.x, 2);
    EXPECT_NEAR(rig.scheme->Result(0).y, source.y, 2);
}

// The 3-D model gets the map's sensors and the covers: slant radii and the origin shift with
// cells; meridian arcs, the cell size and the heads' heights in place of the shift with belts.
TEST(CLocCylinder, ModelWindowTakesTheCoversAndTheMapsSensors)
{
    TAG_LOC_GROUP g = CylinderGroup({{0, 0}, {1000, 0}, {500, 800}});
    g.WidthMm = 1000;
    g.LengthMm = 3000;
    g.EndCap1On = 1;
    g.EndCap1HeightMm = 300;
    g.EndCap2On = 0;
    g.EndCap2HeightMm = 200;
    g.OriginShiftXMm = 40;
    g.OriginShiftYMm = -30;
    g.Show3DWindow = 1;
    g.TypeScale = 7000;
    SchemeRig<CLocCylinder> cells(g, 0);
    ASSERT_TRUE(cells.scheme->SetupWindows(1, 1));
    ASSERT_EQ(cells.sink.models.size(), 1u);
    const LocModelLayout& model = cells.sink.models[0];
    EXPECT_EQ(model.schemeType, LOC_CYLINDER);
    EXPECT_EQ(model.length, 3000);
    EXPECT_EQ(model.radius, 500);
    EXPECT_EQ(model.scale, 7000);
    EXPECT_EQ(model.cover1, std::lround(std::hypot(500.0, 300.0)));
    EXPECT_EQ(model.cover2, 0);
    EXPECT_EQ(model.originShiftX, 40);
    EXPECT_EQ(model.originShiftY, -30);
    ASSERT_EQ(model.sensors.size(), 3u);
    EXPECT_EQ(model.sensors[2].x, 500);
    EXPECT_EQ(model.sensors[2].y, 800);
    // The map gets both covers' radii too.
    EXPECT_EQ(cells.sink.layouts[0].second.ring, std::lround(std::hypot(500.0, 300.0)));
    EXPECT_EQ(cells.sink.layouts[0].second.ring2, 0);

    TAG_LOC_GROUP b = BeltGroup();
    b.EndCap1On = 1;
    b.EndCap1HeightMm = 300;
    b.EndCap2On = 1;
    b.EndCap2HeightMm = 500;
    b.OriginShiftXMm = 40;
    b.Show3DWindow = 1;
    SchemeRig<CLocCylinder> belts(b, 0);
    ASSERT_TRUE(belts.scheme->SetupWindows(1, 1));
    ASSERT_EQ(belts.sink.models.size(), 1u);
    const LocModelLayout& beltModel = belts.sink.models[0];
    EXPECT_EQ(beltModel.cellKind, 2);
    EXPECT_EQ(beltModel.scale, 10);
    // Meridian of an elliptical head with semi-axes R and h: R·E(√(1 − (h/R)²)); a
    // hemispherical head (h = R) gives the quarter circle.
    EXPECT_EQ(beltModel.cover1, std::lround(500 * std::comp_ellint_2(std::sqrt(1 - 0.36))));
    EXPECT_EQ(beltModel.cover2, std::lround(500 * kPi / 2));
    EXPECT_EQ(beltModel.originShiftX, 300);
    EXPECT_EQ(beltModel.originShiftY, 500);
    ASSERT_EQ(beltModel.sensors.size(), 6u);
    EXPECT_EQ(beltModel.sensors[4].x, 2500);
}
