#include "main/location/CellSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

struct P {
    double x, y;
};

double Dist(P a, P b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

CellSolver Triangle(P r, P s, P t, double v)
{
    CellSolver solver;
    solver.settings.velocitySq = v * v;
    solver.settings.windowUs = 100000;
    solver.SetVector(0, s.x - r.x, s.y - r.y);
    solver.SetVector(1, t.x - r.x, t.y - r.y);
    return solver;
}

TEST(CellSolver, TriangleRecoversAnExactSource)
{
    // Distances 130, 230 and 1020 mm at 1 mm/µs: differences 100 and 890 µs.
    CellSolver solver = Triangle({0, 0}, {50, 350}, {950, 600}, 1.0);
    ASSERT_EQ(solver.SolveTriangle(100, 890), 1);
    EXPECT_NEAR(solver.X, 50.0, 1e-9);
    EXPECT_NEAR(solver.Y, 120.0, 1e-9);
    EXPECT_NEAR(solver.G, -130.0, 1e-9);
}

TEST(CellSolver, TriangleRefusesTheOtherRootAndCollinearSensors)
{
    // The second root of the same quadratic lies near (1184, 348) with G ≈ +1234: a source
    // reached after it was heard, so no root but the true one is possible.
    CellSolver solver = Triangle({0, 0}, {50, 350}, {950, 600}, 1.0);
    ASSERT_EQ(solver.SolveTriangle(100, 890), 1);
    // The other root: equal squared distances, but every sensor nearer than the reference
    // by the time differences instead of farther.
    const P other{1184, 348};
    const double d0 = Dist(other, {0, 0});
    EXPECT_NEAR(d0, 1234, 1.0);
    EXPECT_NEAR(Dist(other, {50, 350}) - d0, -100, 1.0);
    EXPECT_NEAR(Dist(other, {950, 600}) - d0, -890, 1.0);
    EXPECT_NEAR(solver.X, 50.0, 1e-9);
    EXPECT_NEAR(solver.Y, 120.0, 1e-9);

    CellSolver line = Triangle({0, 0}, {100, 100}, {300, 300}, 1.0);
    EXPECT_EQ(line.SolveTriangle(10, 20), 0);
}

TEST(CellSolver, TriangleSourceAtTheReferenceIsNotAPossibleRoot)
{
    CellSolver solver = Triangle({0, 0}, {400, 0}, {0, 300}, 1.0);
    EXPECT_EQ(solver.SolveTriangle(400, 300), 0);
}

// Random sources inside the triangle, times rounded to whole µs as the hardware stamps
// them. The position error that a rounding of at most 0.5 µs on each difference can cause
// is bounded by the solution's sensitivity, measured here by finite differences.
TEST(CellSolver, RandomSourcesLandWithinTheRoundingError)
{
    const P r{0, 0}, s{1000, 0}, t{300, 900};
    const double v = 3.0;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> unit(0.05, 0.9);
    int solved = 0;
    for (int n = 0; n < 200; ++n) {
        double a = unit(rng), b = unit(rng);
        if (a + b > 0.95) {
            a *= 0.5;
            b *= 0.5;
        }
        const P src{r.x + a * (s.x - r.x) + b * (t.x - r.x), r.y + a * (s.y - r.y) + b * (t.y - r.y)};
        const double exact1 = (Dist(src, s) - Dist(src, r)) / v;
        const double exact2 = (Dist(src, t) - Dist(src, r)) / v;
        CellSolver solver = Triangle(r, s, t, v);
        ASSERT_EQ(solver.SolveTriangle(exact1, exact2), 1);
        // Sensitivity of the position to each time difference.
        double bound = 0;
        for (int k = 0; k < 2; ++k) {
            CellSolver moved = Triangle(r, s, t, v);
            const double h = 1e-3;
            ASSERT_EQ(moved.SolveTriangle(exact1 + (k == 0 ? h : 0), exact2 + (k == 1 ? h : 0)), 1);
            bound += std::hypot(moved.X - solver.X, moved.Y - solver.Y) / h * 0.5;
        }
        CellSolver rounded = Triangle(r, s, t, v);
        if (rounded.SolveTriangle(std::round(exact1), std::round(exact2)) == 0)
            continue; // rounding can push a source near an edge out of the possible set
        ++solved;
        EXPECT_LE(std::hypot(rounded.X + r.x - src.x, rounded.Y + r.y - src.y), bound * 1.05 + 1e-6)
            << src.x << "," << src.y;
    }
    EXPECT_GE(solved, 190);
}

CellSolver Quadrangle(double groupV)
{
    const P r{-300, -400}, s{1200, -500}, t{800, 1500}, u{-2000, 2100};
    CellSolver solver;
    solver.settings.velocitySq = groupV * groupV;
    solver.settings.windowUs = 100000;
    solver.SetVector(0, s.x - r.x, s.y - r.y);
    solver.SetVector(1, t.x - r.x, t.y - r.y);
    solver.SetVector(2, u.x - r.x, u.y - r.y);
    return solver;
}

TEST(CellSolver, QuadrangleRecoversAnExactSource)
{
    CellSolver solver = Quadrangle(1.0);
    solver.settings.residualCheck = true;
    solver.settings.toleranceSq = 1.0;
    ASSERT_EQ(solver.SolveQuadrangle(800, 1200, 2400), 1);
    EXPECT_NEAR(solver.X - 300, 0.0, 1e-9); // relative to the reference at (−300, −400)
    EXPECT_NEAR(solver.Y - 400, 0.0, 1e-9);
    EXPECT_NEAR(solver.G, -500.0, 1e-9);
    EXPECT_LT(solver.Residual, 1e-6);
}

TEST(CellSolver, SingularQuadrangleFallsBackToTheTriangle)
{
    // Vectors 1 and 3 parallel with proportional e-terms make the 3×3 system singular;
    // the triangle of vectors 1 and 2 still locates.
    CellSolver solver;
    solver.settings.velocitySq = 1.0;
    solver.settings.windowUs = 100000;
    solver.SetVector(0, 400, 0);
    solver.SetVector(1, 0, 300);
    solver.SetVector(2, 800, 0);
    // Source (100, 100): distances r 141.42, s 316.23, t 223.61.
    const double d0 = std::hypot(100, 100), d1 = std::hypot(300, 100), d2 = std::hypot(100, 200);
    const double t1 = d1 - d0, t2 = d2 - d0;
    // A solution of another system leaves its residual and velocity behind first.
    solver.Residual = 12345.0;
    solver.WorkVelocitySq = 4.0;
    ASSERT_EQ(solver.SolveQuadrangle(t1, t2, 2 * t1), 1);
    EXPECT_NEAR(solver.X, 100, 1e-6);
    EXPECT_NEAR(solver.Y, 100, 1e-6);
    // What is recorded with the point is the triangle solution's own residual (its source
    // lies on the cone, so about 0) and the velocity it was solved with.
    EXPECT_LT(solver.Residual, 1e-6);
    EXPECT_EQ(solver.WorkVelocitySq, 1.0);
}

TEST(CellSolver, ResidualTestWithoutSearchRejectsAfterOneEvaluation)
{
    CellSolver solver = Quadrangle(1.1);
    solver.settings.residualCheck = true;
    solver.settings.toleranceSq = 100.0;
    EXPECT_EQ(solver.SolveQuadrangle(800, 1200, 2400), 0);
    EXPECT_EQ(solver.Rounds, 0);
}

// Times made at 3.2 mm/µs (250, 375 and 750 µs after the reference), the group set to
// 3.0 mm/µs, tolerance 10 mm, searching between the given velocities.
CellSolver Searching(double lowest, double highest)
{
    CellSolver solver = Quadrangle(3.0);
    solver.settings.residualCheck = true;
    solver.settings.velocitySearch = true;
    solver.settings.toleranceSq = 100.0;
    solver.settings.upperSq = highest * highest;
    solver.settings.lowerSq = lowest * lowest;
    return solver;
}

TEST(CellSolver, VelocitySearchFindsTheVelocityWithinTightBounds)
{
    CellSolver solver = Searching(2.0, 4.0);
    ASSERT_EQ(solver.SolveQuadrangle(250, 375, 750), 1);
    EXPECT_NEAR(solver.X - 300, 0.0, 0.1);
    EXPECT_NEAR(solver.Y - 400, 0.0, 0.1);
    EXPECT_NEAR(std::sqrt(solver.WorkVelocitySq) * 1000, 3200, 1.0);
}

TEST(CellSolver, VelocitySearchGivesUpAfter101RoundsWithWideBounds)
{
    CellSolver solver = Searching(1.0, 6.0);
    EXPECT_EQ(solver.SolveQuadrangle(250, 375, 750), 0);
    EXPECT_EQ(solver.Rounds, 101);
}

struct TravelCase {
    double G, t1, t2, t3;
    bool ok;
};

TEST(CellSolver, TravelTimeRules)
{
    const TravelCase cases[] = {
        {-10, 5, 20, 0, true},
        {0, 5, 20, 0, true},
        {0.5, 5, 20, 0, false},
        {-100.4, 0, 0, 0, true},
        {-100.5, 0, 0, 0, false},   // |G| rounds to 101 > W
        {-10, -11, 0, 0, false},    // sensor 1 heard before the source spoke
        {-10, 90.4, 0, 0, true},
        {-10, 90.5, 0, 0, false},   // travel time rounds to 101
    };
    for (const auto& c : cases)
        EXPECT_EQ(CellSolver::CheckTravelTimes(c.G, c.t1, c.t2, c.t3, 100), c.ok) << c.G << " " << c.t1;
}

} // namespace
