#include "wave/analysis/DispersionCalculator.h"

#include "LambTestEquations.h"

#include <gtest/gtest.h>

#include <vector>

// The calculator's roots checked against a search of its own kind: the Rayleigh-Lamb
// equations multiplied out into a form without poles, scanned on a fine grid of x and
// refined by bisection. Where the tangents' poles crowd the roots (near the Lame point,
// just above a cut-off) the bracketing of the calculator must still find every root.
namespace {

using lambtest::PoleFree;

// The first `count` roots x in ascending order, from a scan in steps of 1e-5. The scan starts
// at x = 0.2, below every root of these cases and above the range where the hyperbolic
// terms overflow.
std::vector<double> FineGridRoots(bool symmetric, double F, double R, std::size_t count)
{
    std::vector<double> roots;
    const double step = 1e-5;
    double a = 0.2;
    double ga = PoleFree(symmetric, a, F, R);
    while (roots.size() < count && a < 50.0) {
        const double b = a + step;
        const double gb = PoleFree(symmetric, b, F, R);
        if ((ga < 0.0) != (gb < 0.0)) {
            double lo = a, hi = b;
            for (int n = 0; n < 60; ++n) {
                const double mid = 0.5 * (lo + hi);
                ((PoleFree(symmetric, mid, F, R) < 0.0) == (ga < 0.0) ? lo : hi) = mid;
            }
            roots.push_back(0.5 * (lo + hi));
        }
        a = b;
        ga = gb;
    }
    return roots;
}

// The group velocity of mode j at F as the calculator defines it: the finite difference of
// the phase velocities at F and 1.001 F.
double GroupVelocity(bool symmetric, std::size_t j, double F, double R, double cT)
{
    const auto r1 = FineGridRoots(symmetric, F, R, j + 1);
    const auto r2 = FineGridRoots(symmetric, 1.001 * F, R, j + 1);
    if (r1.size() <= j || r2.size() <= j)
        return 0.0;
    return 0.001 * r1[j] * r2[j] / (1.001 * r1[j] - r2[j]) * cT;
}

struct Case {
    const char* name;
    double cL, cT, d;
    int entry;          // entry i lies at 2 i kHz
    bool symmetric;
    int mode;
};

class DispersionRootSearch : public ::testing::TestWithParam<Case> {};

TEST_P(DispersionRootSearch, ModeVelocityMatchesAFineGridSearch)
{
    const Case& c = GetParam();
    DispersionCalculator calc;
    calc.Settings().cL = c.cL;
    calc.Settings().cT = c.cT;
    calc.Settings().d = c.d;
    const double R = c.cT / c.cL;
    // The calculator's frequency parameter of entry i, as it steps it.
    const double F = lambtest::EntryFrequencyParameter(c.entry, c.d, c.cT);
    DispersionCalculator::CurveSet curves{};
    if (c.symmetric)
        calc.StoreSymmetricVelocities(F, R, curves, c.entry);
    else
        calc.StoreAntisymmetricVelocities(F, R, curves, c.entry);
    const double expected = GroupVelocity(c.symmetric, static_cast<std::size_t>(c.mode), F, R, c.cT);
    ASSERT_GT(expected, 0.0);
    EXPECT_NEAR(curves[static_cast<std::size_t>(c.mode)][static_cast<std::size_t>(c.entry)], expected, 2.0)
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    CrowdedPoles, DispersionRootSearch,
    ::testing::Values(
        // Near the Lame point a root lies inside the margin of a tangent pole.
        Case{"aluminium S1 near the Lame point", 6320, 3130, 10, 331, true, 1},
        Case{"aluminium S2 near the Lame point", 6320, 3130, 10, 331, true, 2},
        // Just above the A1 cut-off the pole sits right at a bracket's end.
        Case{"steel A1 above its cut-off", 5900, 3260, 2, 408, false, 1},
        Case{"steel A0 above the A1 cut-off", 5900, 3260, 2, 408, false, 0},
        // Away from both, the two searches agree too.
        Case{"steel S0 at 300 kHz", 5900, 3260, 2, 150, true, 0},
        Case{"aluminium A2 at 900 kHz", 6320, 3130, 10, 450, false, 2}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

} // namespace
