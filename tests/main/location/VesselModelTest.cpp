/*
 * Checks the vessel geometry and the source location against results worked out independently: the
 * elliptic integral for head contours and the flat, rolled-out shell for distances. A common shell
 * vessel is adjusted per test, given to Prepare, and then queried through points made from
 * developed coordinates or through Locate. Input and located points are in millimetres, while
 * distance bounds and cover sizes come out in units of the radius.
 */
#include "main/location/CVesselModel.h"
#include "main/location/VesselGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// The arc of a quarter ellipse with semi-axes 1 and x from the complete elliptic integral.
double EllipseQuarterOracle(double x)
{
    // comp_ellint_2 gives the quarter arc for a longer semi-axis of 1, so an x above 1 is factored
    // out. That also keeps the root's argument from going negative; at x = 1 both forms give pi /
    // 2.
    if (x <= 1)
        return std::comp_ellint_2(std::sqrt(1 - x * x));
    return x * std::comp_ellint_2(std::sqrt(1 - 1 / (x * x)));
}

// The shortest way between two shell points, the shell rolled out flat (mm).
double ShellGeodesic(double axial1, double arc1, double axial2, double arc2, double R)
{
    double dphi = std::fabs(arc1 - arc2) / R;
    dphi = std::fmod(dphi, 2 * kPi);
    // Past half a turn the other way round is shorter: arcs -700 and 1400 at R = 500 are 4.2 rad
    // apart, so 2.083 rad are used.
    if (dphi > kPi)
        dphi = 2 * kPi - dphi;
    return std::hypot(axial1 - axial2, R * dphi);
}

// Both speeds are 3000 m/s, so a single 3 mm/µs turns distances into times. The second belt is
// turned by half a sensor spacing against the first.
VesselInput ShellVessel()
{
    VesselInput in;
    in.radiusMm = 500;
    in.lengthMm = 3000;
    in.vFarMs = 3000;
    in.vNearMs = 3000;
    in.cellSizeMm = 10;
    in.largestAreaM2 = 1;
    in.silentLimit = -1;
    // Two belts of three sensors round the shell, on the kind measured from the first joint.
    for (double axial : {500.0, 2500.0})
        for (int k = 0; k < 3; ++k)
            in.sensors.push_back({2, axial, (k + (axial > 1000 ? 0.5 : 0.0)) * 2 * kPi * 500 / 3, 0});
    return in;
}

} // namespace

TEST(VesselGeometry, QuarterEllipseLengthMatchesTheEllipticIntegral)
{
    EXPECT_DOUBLE_EQ(QuarterEllipseLength(0, 1000000), 1.0);
    for (double x = 0.25; x <= 2.0 + 1e-12; x += 0.25)
        EXPECT_NEAR(QuarterEllipseLength(x, 1000000), EllipseQuarterOracle(x), 1e-8) << "x = " << x;
}

TEST(VesselGeometry, HemisphericalHeadIsAHalfSphereOfUnitRadius)
{
    VesselInput in = ShellVessel();
    in.firstCoverOn = 1;
    // A head as high as the radius is a hemisphere, hence a cap angle of pi / 2 and a sphere
    // radius of 1.
    in.h1Mm = in.radiusMm;
    CVesselModel model;
    ASSERT_TRUE(model.Prepare(in));
    EXPECT_NEAR(model.FirstCover().capAngle, kPi / 2, 1e-9);
    EXPECT_NEAR(model.FirstCover().sphereRadius, 1.0, 1e-9);
    EXPECT_NEAR(model.FirstCover().capHeight, 1.0, 1e-9);
    // The apex maps to the origin of the developed surface.
    EXPECT_EQ(model.MapPoint(model.FromDeveloped(0, 0)).x, 0);
    EXPECT_EQ(model.MapPoint(model.FromDeveloped(0, 0)).y, 0);
}

TEST(VesselGeometry, SolveCapAngleWithAHugeToleranceAnswersAtOnce)
{
    EXPECT_DOUBLE_EQ(SolveCapAngle(0.3, 4.0), kPi / 2);
    // Plain acos and asin give NaN outside -1 to 1; the clamped ones answer as at the nearest end.
    EXPECT_DOUBLE_EQ(ClampedAcos(-2), kPi);
    EXPECT_DOUBLE_EQ(ClampedAsin(2), kPi / 2);
}

TEST(CVesselModel, ShellBoundsAreTheUnrolledGeodesic)
{
    CVesselModel model;
    ASSERT_TRUE(model.Prepare(ShellVessel()));
    const double R = 500;
    struct Case {
        double a1, b1, a2, b2;
    } cases[] = {{100, 0, 900, 0}, {0, 0, 0, 1500}, {1200, 3000, 300, 100}, {2500, -700, 2400, 1400}};
    for (const Case& c : cases) {
        double lo = 0, hi = 0;
        model.DistanceBounds(model.FromDeveloped(c.a1, c.b1), model.FromDeveloped(c.a2, c.b2), &lo, &hi);
        const double oracle = ShellGeodesic(c.a1, c.b1, c.a2, c.b2, R);
        EXPECT_NEAR(lo * R, oracle, 1e-9);
        EXPECT_NEAR(hi * R, oracle, 1e-9);
    }
}

TEST(CVesselModel, ShellSourceIsFoundWithinOneCell)
{
    VesselInput in = ShellVessel();
    CVesselModel model;
    ASSERT_TRUE(model.Prepare(in));
    const double srcAxial = 1300, srcArc = 400;
    std::vector<VesselHit> hits;
    for (std::size_t i = 0; i < in.sensors.size(); ++i) {
        const double d = ShellGeodesic(srcAxial, srcArc, in.sensors[i].a, in.sensors[i].b, in.radiusMm);
        hits.push_back({std::int32_t(i), std::round(d / 3.0), 0}); // 3 mm/µs, whole µs
    }
    std::sort(hits.begin(), hits.end(), [](const VesselHit& a, const VesselHit& b) { return a.time < b.time; });
    // Copied out before the loop, because the loop sets hits[0].time itself to 0.
    const double first = hits[0].time;
    for (VesselHit& h : hits)
        h.time -= first;
    ASSERT_GT(model.Locate(int(hits.size()), hits.data()), 0);
    EXPECT_NEAR(model.ResultPoint().x, srcAxial, 10);
    EXPECT_NEAR(model.ResultPoint().y, srcArc, 10);
    EXPECT_EQ(std::size_t(model.KeptCount()), model.KeptPoints().size());
    // The distances written back are the geodesics from the found source.
    for (const VesselHit& h : hits)
        EXPECT_NEAR(h.distance,
                    ShellGeodesic(srcAxial, srcArc, in.sensors[std::size_t(h.sensor)].a,
                                  in.sensors[std::size_t(h.sensor)].b, in.radiusMm),
                    15);
}

TEST(CVesselModel, TwoHitsOrAnImpossibleVesselLocateNothing)
{
    CVesselModel model;
    ASSERT_TRUE(model.Prepare(ShellVessel()));
    VesselHit hits[2] = {{0, 0, 0}, {1, 50, 0}};
    EXPECT_EQ(model.Locate(2, hits), 0);

    VesselInput flat = ShellVessel();
    flat.radiusMm = 0;
    EXPECT_FALSE(model.Prepare(flat));
    VesselInput still = ShellVessel();
    still.vFarMs = 0;
    EXPECT_FALSE(model.Prepare(still));
    VesselHit three[3] = {{0, 0, 0}, {1, 50, 0}, {2, 60, 0}};
    // The first Prepare succeeded, yet after the failed ones the model must locate nothing even
    // from three hits, rather than work on with the earlier vessel.
    EXPECT_EQ(model.Locate(3, three), 0);
}

TEST(CVesselModel, CandidateCapNeverExceedsTheGrid)
{
    VesselInput in = ShellVessel();
    in.largestAreaM2 = 1e12;
    in.cellSizeMm = 1e-3 * 1e3; // 1 mm cells ask for 10^18 points
    CVesselModel model;
    ASSERT_TRUE(model.Prepare(in));
    EXPECT_EQ(model.CandidateCap(), model.CandidateCount());
    // Axial positions from 0 to 3000 mm make 3001 rows, and 3141.6 mm round the shell make 3142
    // columns, 9429142 points in all.
    EXPECT_EQ(model.CandidateCount(), std::size_t(3001) * std::size_t(std::ceil(2 * kPi * 500)));
}

TEST(CVesselModel, PointsOnOppositeCoversUseTheSmallerRing)
{
    VesselInput in = ShellVessel();
    in.firstCoverOn = in.secondCoverOn = 1;
    in.h1Mm = in.h2Mm = 250;
    CVesselModel model;
    ASSERT_TRUE(model.Prepare(in));
    const double S = model.TotalDevelopedLength() * 500;
    const CVesselModel::SurfacePoint p = model.FromDeveloped(100, 0);
    // This point lies 200 mm before the second apex and a quarter turn from the other, which is
    // 100 mm from the first apex. The covers are alike, so the first point has the smaller ring,
    // and the expected way round is pi / 2 times its radius.
    const CVesselModel::SurfacePoint q = model.FromDeveloped(S - 200, 0.5 * kPi * 500);
    ASSERT_EQ(p.zone, 1);
    ASSERT_EQ(q.zone, 2);
    EXPECT_NEAR(model.MeanDistance(p, q), std::hypot(kPi / 2 * std::min(p.ringRadius, q.ringRadius), q.s1 - p.s1),
                1e-12);
    // Past the second apex the map point sits on the axis.
    EXPECT_EQ(model.MapPoint(model.FromDeveloped(S + 5, 300)).y, 0);
}
