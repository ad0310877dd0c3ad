#include "FakeLocKernel.h"

#include "main/location/CLocCone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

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

namespace {

// Sensors in two belts on the development of the frustum above (apex at (4000, 0), the wall
// between 2000 and 4000 mm from it, a quarter turn of the fan making one turn of the wall):
// four at 4000 mm, three at 2000 mm, and the first of each again one turn round (a wrap point)
// so that cells close the ring. A point at distance rho and angle theta from the apex (theta
// from the axis) lies at (4000 − rho·cos θ, rho·sin θ).
struct BeltCone {
    static constexpr double kApex = 4000, kTurn = std::numbers::pi / 2;
    std::vector<PlanePoint> sensors;
    std::vector<double> rho, theta;
    std::vector<int> channel;

    BeltCone()
    {
        const double pi = std::numbers::pi;
        Add(4000, 3 * pi / 16, 0);
        Add(4000, pi / 16, 1);
        Add(4000, -pi / 16, 2);
        Add(4000, -3 * pi / 16, 3);
        Add(2000, pi / 6, 4);
        Add(2000, 0, 5);
        Add(2000, -pi / 6, 6);
        Add(4000, 3 * pi / 16 - kTurn, 0); // wrap points
        Add(2000, pi / 6 - kTurn, 4);
    }
    void Add(double r, double t, int c)
    {
        rho.push_back(r);
        theta.push_back(t);
        channel.push_back(c);
        sensors.push_back({std::int32_t(std::lround(kApex - r * std::cos(t))), std::int32_t(std::lround(r * std::sin(t)))});
    }
    TAG_LOC_GROUP Group() const
    {
        TAG_LOC_GROUP g = ConeGroup({});
        for (std::size_t i = 0; i < sensors.size(); ++i)
            g.Sensors.push_back({channel[i], 0, sensors[i].x, sensors[i].y, 0});
        g.SensorCount = 7;
        // Zipped between the belts by angle, the last two closing the ring.
        g.Triangles = {{{0, 4, 1}, {0, 4, 1}}, {{1, 4, 5}, {1, 4, 5}}, {{1, 5, 2}, {1, 5, 2}},
                       {{2, 5, 6}, {2, 5, 6}}, {{2, 6, 3}, {2, 6, 3}}, {{3, 6, 7}, {3, 6, 0}},
                       {{7, 6, 8}, {0, 6, 4}}};
        g.CellCount = std::uint32_t(g.Triangles.size());
        return g;
    }
    // The shortest way on the wall from a development point to a sensor: the straight line
    // to the nearest of its images one turn either way.
    double Distance(double u, double b, int c) const
    {
        double best = 1e300;
        for (std::size_t i = 0; i < 7; ++i)
            if (channel[i] == c)
                for (int k = -1; k <= 1; ++k) {
                    const double t = theta[i] + k * kTurn;
                    best = std::min(best, std::hypot(u - (kApex - rho[i] * std::cos(t)), b - rho[i] * std::sin(t)));
                }
        return best;
    }
};

} // namespace

// A source timed at 1 mm/µs by straight lines in the development, stamped to whole µs, is
// found where the map shows it: at 4000 − rho along the wall and rho·theta round it, theta
// taken into one turn (−45° to 45° of the fan). The allowance is what the rounding of the
// stamps can move the point: for time differences each off by up to 1 µs, the inverse of the
// differences' gradient at the source, widened by the map's shear (1 + |theta|), plus the
// rounding of the result to whole mm.
TEST(CLocCone, SourcesInTheBeltLayoutAreFoundWithinTheStampRounding)
{
    const BeltCone cone;
    struct Source {
        double rho, theta;
        int cell;
    } sources[] = {{3300, 0.35, 0}, {3000, 0.05, 2}, {2600, -0.3, 3}, {3600, -0.45, 4}, {3100, -0.7, 5}, {3000, -0.98, 6}};
    for (const Source& s : sources) {
        FakeLocKernel kernel{7};
        RecordingSink sink;
        CLocCone scheme(kernel, &sink, 0);
        scheme.Configure(cone.Group());
        scheme.CalculateAll();
        ASSERT_EQ(scheme.Ready(), 1);
        const double u = BeltCone::kApex - s.rho * std::cos(s.theta), b = s.rho * std::sin(s.theta);
        for (int c = 0; c < 7; ++c)
            kernel.SetBlock(std::uint32_t(c), {MakeHit(std::uint16_t(c), 30, 10000 + std::uint32_t(std::lround(cone.Distance(u, b, c))))});
        scheme.ProcessData(0, 0, 0);
        ASSERT_GE(scheme.ResultCount(), 1) << s.rho << "," << s.theta;

        double shown = s.theta;
        if (s.rho * shown < -s.rho * std::numbers::pi / 4)
            shown += BeltCone::kTurn;
        const double expectedX = BeltCone::kApex - s.rho, expectedY = s.rho * shown;

        // The gradient of the time differences (to the cell's first sensor) at the source.
        const TAG_LOC_GROUP group = cone.Group();
        const auto& t = group.Triangles[std::size_t(s.cell)].sensor;
        const int c0 = cone.channel[std::size_t(t[0])];
        auto diff = [&](double pu, double pb, int i) {
            return cone.Distance(pu, pb, cone.channel[std::size_t(t[i])]) - cone.Distance(pu, pb, c0);
        };
        const double h = 0.01;
        double J[2][2];
        for (int i = 1; i <= 2; ++i) {
            J[i - 1][0] = (diff(u + h, b, i) - diff(u - h, b, i)) / (2 * h);
            J[i - 1][1] = (diff(u, b + h, i) - diff(u, b - h, i)) / (2 * h);
        }
        const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
        ASSERT_GT(std::fabs(det), 1e-6);
        const double inverseNorm = std::sqrt(J[0][0] * J[0][0] + J[0][1] * J[0][1] + J[1][0] * J[1][0] +
                                             J[1][1] * J[1][1]) / std::fabs(det);
        const double allowance = inverseNorm * std::sqrt(2.0) * (1 + std::fabs(s.theta)) + 1.5;
        // Every cell whose three sensors heard the source tries it, and a cell far away may
        // find its own wrong point; the cell holding the source finds the right one.
        int nearest = 0;
        double off = 1e300;
        for (int r = 0; r < scheme.ResultCount(); ++r) {
            const double d = std::hypot(scheme.Result(r).x - expectedX, scheme.Result(r).y - expectedY);
            if (d < off) {
                off = d;
                nearest = r;
            }
        }
        EXPECT_LE(off, allowance) << s.rho << "," << s.theta << ": " << scheme.Result(nearest).x << ","
                                  << scheme.Result(nearest).y << " vs " << expectedX << "," << expectedY;
    }
}
