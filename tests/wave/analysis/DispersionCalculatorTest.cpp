#include "wave/analysis/DispersionCalculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr double kSteelCL = 5900.0;
constexpr double kSteelCT = 3260.0;
constexpr double kSteelR = kSteelCT / kSteelCL;

DispersionCalculator Steel(double d)
{
    DispersionCalculator calc;
    calc.Settings().cL = kSteelCL;
    calc.Settings().cT = kSteelCT;
    calc.Settings().d = d;
    EXPECT_TRUE(calc.Recalculate()) << calc.LastError();
    return calc;
}

// Frequency parameter F = omega*h/cT of a frequency-thickness product in kHz*mm (which
// is m/s, the unit of cT).
double FrequencyParameter(double fdKHzMm)
{
    return std::numbers::pi * fdKHzMm / kSteelCT;
}

// The Rayleigh velocity from the textbook cubic in eta = (cR/cT)^2:
// eta^3 - 8 eta^2 + (24 - 16 R^2) eta - 16 (1 - R^2) = 0, its root in (0, 1).
double RayleighFromCubic(double cL, double cT)
{
    const double r2 = (cT / cL) * (cT / cL);
    auto cubic = [r2](double eta) {
        return ((eta - 8.0) * eta + (24.0 - 16.0 * r2)) * eta - 16.0 * (1.0 - r2);
    };
    double lo = 0.0, hi = 1.0;  // cubic(0) < 0 < cubic(1)
    for (int n = 0; n < 200; ++n) {
        const double mid = 0.5 * (lo + hi);
        (cubic(mid) < 0.0 ? lo : hi) = mid;
    }
    return cT * std::sqrt(0.5 * (lo + hi));
}

int FirstEntryWithValue(const DispersionCalculator::Curve& curve)
{
    for (int i = 1; i < DispersionCalculator::kEntries; ++i) {
        if (curve[static_cast<std::size_t>(i)] != 0)
            return i;
    }
    return -1;
}

TEST(DispersionCalculator, SteelRayleighAndPlateVelocities)
{
    const auto calc = Steel(2.0);
    EXPECT_EQ(calc.GetRayleighVelocity(), 3013);
    EXPECT_NEAR(calc.GetRayleighVelocity(), RayleighFromCubic(kSteelCL, kSteelCT), 0.5);
    // Plate (extensional) velocity 2 cT sqrt(1 - (cT/cL)^2).
    EXPECT_EQ(calc.GetPlateVelocity(), 5434);
    EXPECT_NEAR(calc.GetPlateVelocity(), 2.0 * kSteelCT * std::sqrt(1.0 - kSteelR * kSteelR), 0.5);
    EXPECT_EQ(calc.GetPlateVelocity(), calc.GetModeCurve(1, 0)[1]);
}

TEST(DispersionCalculator, RayleighVelocityOfOtherMaterialsFollowsTheCubic)
{
    const struct { double cL, cT; } materials[] = {{6260, 3080}, {2160, 700}, {12500, 8700},
                                                   {2350, 1120}, {6000, 2400}};
    for (const auto& m : materials) {
        DispersionCalculator calc;
        calc.Settings().cL = m.cL;
        calc.Settings().cT = m.cT;
        ASSERT_TRUE(calc.Recalculate()) << calc.LastError();
        EXPECT_NEAR(calc.GetRayleighVelocity(), RayleighFromCubic(m.cL, m.cT), 0.51)
            << m.cL << "/" << m.cT;
    }
}

TEST(DispersionCalculator, A0AtLowFrequencyApproachesThinPlateFlexuralWave)
{
    // Kirchhoff plate: phase velocity sqrt(omega * cP * d / sqrt(12)), group velocity twice
    // that. The Lamb A0 mode tends to it as the frequency-thickness product falls.
    const double cP = 2.0 * kSteelCT * std::sqrt(1.0 - kSteelR * kSteelR);
    double previousError = std::numeric_limits<double>::infinity();
    for (double d : {4.0, 2.0, 1.0, 0.5}) {
        const auto calc = Steel(d);
        const double omega = 2.0 * std::numbers::pi * 2000.0;  // entry 1: 2 kHz
        const double flexural = 2.0 * std::sqrt(omega * cP * d * 1e-3 / std::sqrt(12.0));
        const double a0 = calc.GetModeCurve(0, 0)[1];
        const double error = std::fabs(a0 - flexural) / flexural;
        EXPECT_LT(error, 0.015) << "d = " << d;
        EXPECT_LT(error, previousError + 0.0026) << "d = " << d;  // shrinks, within rounding
        previousError = error;
    }
    EXPECT_NEAR(Steel(2.0).GetModeCurve(0, 0)[1], 397, 2);
}

TEST(DispersionCalculator, HigherModesStartAtTheirCutOffFrequencies)
{
    // Cut-offs (k = 0) in f*d, kHz*mm: antisymmetric at (2n+1) cT/2 and n cL, symmetric at
    // n cT and (2n+1) cL/2, each family in ascending order. A 10 mm plate reaches 9980.
    const double antisymmetric[] = {0.5 * kSteelCT, 1.5 * kSteelCT, kSteelCL, 2.5 * kSteelCT};
    const double symmetric[] = {kSteelCT, 2.0 * kSteelCT, 1.5 * kSteelCL, 3.0 * kSteelCT};
    const auto calc = Steel(10.0);
    const double fdPerEntry = 2.0 * 10.0;
    for (int n = 0; n < 4; ++n) {
        const int first = FirstEntryWithValue(calc.GetModeCurve(0, n + 1));
        EXPECT_NEAR(first * fdPerEntry, antisymmetric[n], fdPerEntry) << "A" << n + 1;
    }
    // S1's cut-off at cL/2 lies below cT here (cL < 2 cT), where S1 has a backward-wave
    // branch: the forward part starts a little below the cut-off, so S2 onwards is checked.
    for (int n = 0; n < 4; ++n) {
        const int first = FirstEntryWithValue(calc.GetModeCurve(1, n + 2));
        EXPECT_NEAR(first * fdPerEntry, symmetric[n], fdPerEntry) << "S" << n + 2;
    }
    const int s1 = FirstEntryWithValue(calc.GetModeCurve(1, 1));
    EXPECT_GT(s1 * fdPerEntry, 0.9 * 0.5 * kSteelCL);
    EXPECT_LE(s1 * fdPerEntry, 0.5 * kSteelCL);
    // Above the last cut-off in range no further mode has a value.
    EXPECT_EQ(FirstEntryWithValue(calc.GetModeCurve(0, 5)), -1);
    EXPECT_EQ(FirstEntryWithValue(calc.GetModeCurve(1, 6)), -1);
}

TEST(DispersionCalculator, RootCountRisesAcrossAnAntisymmetricCutOff)
{
    // Just below a cut-off the root set lacks the mode that appears just above it, with a
    // phase velocity that falls from infinity. (A2 at 1.5 cT is left out: in steel it has a
    // short backward-wave branch that starts a little below its cut-off.)
    for (double fd : {0.5 * kSteelCT, kSteelCL, 2.5 * kSteelCT}) {
        std::vector<double> below, above;
        DispersionCalculator::CalcAntisymmetricModes(FrequencyParameter(fd * 0.995), kSteelR, below);
        DispersionCalculator::CalcAntisymmetricModes(FrequencyParameter(fd * 1.005), kSteelR, above);
        ASSERT_FALSE(above.empty());
        EXPECT_EQ(above.size(), below.size() + 1) << "fd " << fd;
        // The new mode is near its cut-off: a phase velocity many times cT.
        EXPECT_GT(above.back(), 5.0);
    }
}

TEST(DispersionCalculator, ModesCrossSqrt2AtTheLamePoints)
{
    // At x = sqrt(2) (phase velocity sqrt(2) cT) symmetric modes pass at
    // f*d = (2n+1) cT / sqrt(2) and antisymmetric ones at n sqrt(2) cT.
    const double root2 = std::sqrt(2.0);
    struct Lame { bool symmetric; double F; };
    const Lame points[] = {
        {true, 1 * std::numbers::pi / root2},  {true, 3 * std::numbers::pi / root2},
        {true, 5 * std::numbers::pi / root2},  {false, 1 * std::numbers::pi * root2},
        {false, 2 * std::numbers::pi * root2}, {false, 3 * std::numbers::pi * root2},
    };
    for (const auto& p : points) {
        auto nearest = [&](double F) {
            std::vector<double> roots;
            if (p.symmetric)
                DispersionCalculator::CalcSymmetricModes(F, kSteelR, roots);
            else
                DispersionCalculator::CalcAntisymmetricModes(F, kSteelR, roots);
            double best = 0.0;
            for (double x : roots) {
                if (std::fabs(x - root2) < std::fabs(best - root2))
                    best = x;
            }
            return best;
        };
        const double f1 = p.F * 0.995, f2 = p.F * 1.005;
        const double x1 = nearest(f1), x2 = nearest(f2);
        ASSERT_GT(x1, root2) << "F " << p.F;
        ASSERT_LT(x2, root2) << "F " << p.F;
        const double crossing = f1 + (f2 - f1) * (x1 - root2) / (x1 - x2);
        EXPECT_NEAR(crossing / p.F, 1.0, 2e-4) << (p.symmetric ? "S" : "A") << " F " << p.F;
    }
}

TEST(DispersionCalculator, S0FollowsRayleighAboveFrequencyParameterTen)
{
    const auto calc = Steel(30.0);
    const double step = 30.0 / kSteelCT * 6.2831854820251465;
    const auto& s0 = calc.GetModeCurve(1, 0);
    int checked = 0;
    for (int i = 1; i < DispersionCalculator::kEntries; ++i) {
        if (i * step >= 10.0) {
            EXPECT_EQ(s0[static_cast<std::size_t>(i)], calc.GetRayleighVelocity()) << "i " << i;
            ++checked;
        }
    }
    EXPECT_GT(checked, 300);
}

TEST(DispersionCalculator, StoresOnlyFallingPhaseVelocitiesExceptA0)
{
    DispersionCalculator calc = Steel(10.0);
    for (double F : {1.0, 3.0, 5.5, 8.0}) {
        for (bool symmetric : {false, true}) {
            DispersionCalculator::CurveSet curves{};
            std::vector<double> r1, r2;
            if (symmetric) {
                calc.StoreSymmetricVelocities(F, kSteelR, curves, 7);
                DispersionCalculator::CalcSymmetricModes(F, kSteelR, r1);
                DispersionCalculator::CalcSymmetricModes(1.001 * F, kSteelR, r2);
            } else {
                calc.StoreAntisymmetricVelocities(F, kSteelR, curves, 7);
                DispersionCalculator::CalcAntisymmetricModes(F, kSteelR, r1);
                DispersionCalculator::CalcAntisymmetricModes(1.001 * F, kSteelR, r2);
            }
            for (std::size_t j = 0; j < 10; ++j) {
                const bool both = j < r1.size() && j < r2.size();
                const bool expected = both && (r1[j] > r2[j] || (!symmetric && j == 0));
                EXPECT_EQ(curves[j][7] != 0, expected) << "F " << F << " mode " << j;
                if (expected) {
                    const double v = 0.001 * r1[j] * r2[j] / (1.001 * r1[j] - r2[j]) * kSteelCT;
                    EXPECT_NEAR(curves[j][7], v, 0.5);
                }
                for (std::size_t i = 0; i < curves[j].size(); ++i) {
                    if (i != 7) {
                        EXPECT_EQ(curves[j][i], 0);
                    }
                }
            }
        }
    }
}

TEST(DispersionCalculator, ResidualsEqualOneAtTheirRoots)
{
    for (double F : {0.5, 2.0, 6.0}) {
        std::vector<double> roots;
        DispersionCalculator::CalcSymmetricModes(F, kSteelR, roots);
        ASSERT_FALSE(roots.empty());
        for (double x : roots)
            EXPECT_NEAR(DispersionCalculator::LambResidual(0, x, F, kSteelR), 1.0, 1e-6) << x;
        for (std::size_t k = 1; k < roots.size(); ++k)
            EXPECT_LT(roots[k - 1], roots[k]);
    }
    EXPECT_EQ(DispersionCalculator::LambResidual(0, 0.0, 1.0, kSteelR), 1.0);
    EXPECT_EQ(DispersionCalculator::LambResidual(1, 0.0, 1.0, kSteelR), 1.0);
    EXPECT_EQ(DispersionCalculator::LambResidual(3, 1.5, 1.0, kSteelR), 0.0);
    // The guarded points give the limits, not a division by zero.
    for (int mode : {0, 1}) {
        EXPECT_TRUE(std::isfinite(DispersionCalculator::LambResidual(mode, 1.0, 2.0, kSteelR)));
        EXPECT_TRUE(std::isfinite(DispersionCalculator::LambResidual(mode, 1.0 / kSteelR, 0.0, kSteelR)));
    }
    EXPECT_TRUE(std::isfinite(DispersionCalculator::LambResidual(1, 1.0 / kSteelR, 2.0, kSteelR)));
    EXPECT_NEAR(DispersionCalculator::LambResidual(0, 1.0, 2.0, kSteelR),
                DispersionCalculator::LambResidual(0, 1.0 + 1e-7, 2.0, kSteelR), 1e-4);
    EXPECT_NEAR(DispersionCalculator::LambResidual(1, 1.0 / kSteelR, 2.0, kSteelR),
                DispersionCalculator::LambResidual(1, 1.0 / kSteelR + 1e-7, 2.0, kSteelR), 1e-4);
}

TEST(DispersionCalculator, BisectionsAndExtremumSearches)
{
    // The Rayleigh residual rises through 1 at x = cR/cT.
    const double x = DispersionCalculator::BisectRising(2, 1.0, 0.0, 1.0, 0.0, kSteelR);
    EXPECT_NEAR(x * kSteelCT, RayleighFromCubic(kSteelCL, kSteelCT), 1e-6);
    // Its reciprocal falls through 1 where it rises, so BisectFalling on target 1 of the
    // symmetric residual, found in a bracket of its own, equals the root set's entry.
    std::vector<double> roots;
    DispersionCalculator::CalcSymmetricModes(2.0, kSteelR, roots);
    ASSERT_FALSE(roots.empty());
    const double lo = roots[0] - 0.01, hi = roots[0] + 0.01;
    const double rising = DispersionCalculator::LambResidual(0, lo, 2.0, kSteelR) < 1.0;
    const double found = rising
        ? DispersionCalculator::BisectRising(0, 1.0, lo, hi, 2.0, kSteelR)
        : DispersionCalculator::BisectFalling(0, 1.0, lo, hi, 2.0, kSteelR);
    EXPECT_NEAR(found, roots[0], 1e-10);
    // An interval narrower than the tolerance has no extremum to search.
    EXPECT_EQ(DispersionCalculator::FindMinimum(0, 1.0, 1.0 + 1e-13, 2.0, kSteelR), 0.0);
    EXPECT_EQ(DispersionCalculator::FindMaximum(0, 1.0, 1.0, 2.0, kSteelR), 0.0);
    // The Rayleigh residual of a parabola-like stretch: between 0.5 and 0.99 it has a
    // minimum below both ends for steel.
    const double m = DispersionCalculator::FindMinimum(2, 0.3, 0.99, 0.0, kSteelR);
    const double rm = DispersionCalculator::LambResidual(2, m, 0.0, kSteelR);
    EXPECT_LE(rm, DispersionCalculator::LambResidual(2, m - 1e-3, 0.0, kSteelR));
    EXPECT_LE(rm, DispersionCalculator::LambResidual(2, m + 1e-3, 0.0, kSteelR));
}

TEST(DispersionCalculator, SingleGapsAreFilledAndDoubleGapsKept)
{
    DispersionCalculator::CurveSet curves{};
    auto& c = curves[3];
    c[10] = 100; c[11] = 0; c[12] = 201;                 // lone gap: mean rounded up
    c[20] = 300; c[21] = 0; c[22] = 0; c[23] = 400;      // two in a row stay
    c[30] = -5; c[31] = 0; c[32] = 7;                    // neighbours non-zero, any sign
    c[1] = 0; c[2] = 50;                                 // entry 1: entry 0 is always 0
    c[498] = 0; c[497] = 60; c[499] = 80;                // the last fillable entry
    DispersionCalculator::FillSingleGaps(curves);
    EXPECT_EQ(c[11], 151);
    EXPECT_EQ(c[21], 0);
    EXPECT_EQ(c[22], 0);
    EXPECT_EQ(c[31], 1);
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[498], 70);
}

TEST(DispersionCalculator, MeetingFrequencyOfA0AndS0)
{
    const auto thick = Steel(10.0);
    const auto& a0 = thick.GetModeCurve(0, 0);
    const auto& s0 = thick.GetModeCurve(1, 0);
    const int f = thick.GetCrossingFrequency();
    ASSERT_GT(f, 0);
    EXPECT_EQ(thick.GetCrossFrequencyText(), std::to_string(f));
    ASSERT_EQ(f % 2, 1);  // 2i - 1 kHz
    const std::size_t i = static_cast<std::size_t>((f + 1) / 2);
    EXPECT_LE(static_cast<long>(a0[i] - s0[i]) * (a0[i - 1] - s0[i - 1]), 0);
    for (std::size_t k = 2; k < i; ++k)
        EXPECT_GT(static_cast<long>(a0[k] - s0[k]) * (a0[k - 1] - s0[k - 1]), 0) << k;

    // A 2 mm steel wall keeps A0 and S0 apart below 998 kHz.
    const auto thin = Steel(2.0);
    EXPECT_EQ(thin.GetCrossFrequencyText(), "");
    EXPECT_EQ(thin.GetCrossingFrequency(), 0);
}

TEST(DispersionCalculator, ScaleThicknessMovesTheMeetingFrequency)
{
    auto calc = Steel(10.0);
    const int f0 = calc.GetCrossingFrequency();
    int calls = 0;
    const auto count = [&calls](int) { ++calls; };
    EXPECT_FALSE(calc.ScaleThickness(f0, count));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(calc.Settings().d, 10.0);
    EXPECT_TRUE(calc.LastError().empty());

    ASSERT_TRUE(calc.ScaleThickness(2 * f0, count));
    EXPECT_GT(calls, 0);
    EXPECT_DOUBLE_EQ(calc.Settings().d, 5.0);
    // Group velocities depend on f*d only: half the thickness, twice the frequency.
    EXPECT_NEAR(calc.GetCrossingFrequency(), 2 * f0, 4);

    // 10 mm * f0 / 700 rounded to 0.01 mm.
    auto other = Steel(10.0);
    ASSERT_TRUE(other.ScaleThickness(700));
    EXPECT_DOUBLE_EQ(other.Settings().d, std::round(10.0 * f0 / 700.0 * 100.0) * 0.01);
}

TEST(DispersionCalculator, ScaleThicknessRefusesWhatWouldZeroTheThickness)
{
    auto thin = Steel(2.0);  // no meeting frequency
    EXPECT_FALSE(thin.ScaleThickness(300));
    EXPECT_FALSE(thin.LastError().empty());
    EXPECT_EQ(thin.Settings().d, 2.0);

    auto thick = Steel(10.0);
    const int f0 = thick.GetCrossingFrequency();
    for (int f : {0, -5}) {
        EXPECT_FALSE(thick.ScaleThickness(f));
        EXPECT_FALSE(thick.LastError().empty());
        EXPECT_EQ(thick.Settings().d, 10.0);
        EXPECT_EQ(thick.GetCrossingFrequency(), f0);
    }
}

TEST(DispersionCalculator, RefusesSettingsThatCannotBeCalculated)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct { double cL, cT, d; } bad[] = {
        {5900, 0, 2},    {5900, -3260, 2}, {3260, 3260, 2}, {3000, 3260, 2},
        {5900, 3260, 0}, {5900, 3260, -1}, {nan, 3260, 2},  {5900, nan, 2},
        {5900, 3260, nan}, {inf, 3260, 2}, {5900, 3260, inf}, {5900, 3260, 1e7},
        {5900, 1e-6, 2},
    };
    for (const auto& b : bad) {
        auto calc = Steel(2.0);
        const auto before = calc.GetModeCurve(0, 0);
        calc.Settings().cL = b.cL;
        calc.Settings().cT = b.cT;
        calc.Settings().d = b.d;
        EXPECT_FALSE(DispersionCalculator::CheckMaterial(b.cL, b.cT, b.d).empty());
        EXPECT_FALSE(calc.Recalculate()) << b.cL << " " << b.cT << " " << b.d;
        EXPECT_FALSE(calc.LastError().empty());
        EXPECT_EQ(calc.GetModeCurve(0, 0), before);
        EXPECT_EQ(calc.GetRayleighVelocity(), 3013);

        calc.Settings().cL = kSteelCL;
        calc.Settings().cT = kSteelCT;
        if (!(b.cL == kSteelCL && b.cT == kSteelCT))
            continue;
        EXPECT_FALSE(calc.CalcAllModes(b.d));
    }
    // Thicknesses the overlay may not use either.
    auto calc = Steel(2.0);
    EXPECT_FALSE(calc.CalcAllModes(0.0));
    EXPECT_FALSE(calc.CalcAllModes(-2.0));
    EXPECT_TRUE(DispersionCalculator::CheckMaterial(kSteelCL, kSteelCT, 2.0).empty());
}

TEST(DispersionCalculator, OverlayCurvesLeaveTheMainSetAlone)
{
    auto calc = Steel(2.0);
    const auto mainA0 = calc.GetModeCurve(0, 0);
    ASSERT_TRUE(calc.CalcAllModes(10.0));
    EXPECT_EQ(calc.GetModeCurve(0, 0), mainA0);
    EXPECT_EQ(calc.GetRayleighVelocity(), 3013);
    EXPECT_EQ(calc.GetCrossFrequencyText(), "");
    const auto reference = Steel(10.0);
    for (int isS : {0, 1}) {
        for (int j = 0; j < DispersionCalculator::kModes; ++j)
            EXPECT_EQ(calc.GetOverlayCurve(isS, j), reference.GetModeCurve(isS, j)) << isS << j;
    }
    // Out-of-range modes give an empty curve.
    EXPECT_EQ(FirstEntryWithValue(calc.GetModeCurve(0, 10)), -1);
    EXPECT_EQ(FirstEntryWithValue(calc.GetOverlayCurve(1, -1)), -1);
}

// The overlay's S0 curve ends on the Rayleigh velocity even when the main curves were never
// calculated.
TEST(DispersionCalculator, OverlayOfAFreshCalculatorEqualsTheMainCurves)
{
    DispersionCalculator calc;
    ASSERT_TRUE(calc.CalcAllModes(10.0));
    const auto reference = Steel(10.0);
    EXPECT_EQ(calc.GetOverlayCurve(1, 0), reference.GetModeCurve(1, 0));
    EXPECT_EQ(calc.GetOverlayCurve(0, 0), reference.GetModeCurve(0, 0));
}

TEST(DispersionCalculator, ProgressRunsFromZeroTo99InSteps)
{
    DispersionCalculator calc;
    std::vector<int> seen;
    ASSERT_TRUE(calc.Recalculate([&seen](int p) { seen.push_back(p); }));
    ASSERT_EQ(seen.size(), 100u);
    for (int p = 0; p < 100; ++p)
        EXPECT_EQ(seen[static_cast<std::size_t>(p)], p);
}

TEST(DispersionCalculator, MaximumVelocityAndA0AtMaxSpectrum)
{
    const auto calc = Steel(2.0);
    int largest = 0;
    for (int isS : {0, 1}) {
        for (int j = 0; j < DispersionCalculator::kModes; ++j) {
            for (int v : calc.GetModeCurve(isS, j))
                largest = std::max(largest, v);
        }
    }
    EXPECT_EQ(calc.GetMaxVelocity(), largest);
    const auto& a0 = calc.GetModeCurve(0, 0);
    EXPECT_EQ(calc.GetA0VelocityAtMaxSpectrum(500), a0[249]);
    EXPECT_EQ(calc.GetA0VelocityAtMaxSpectrum(501), a0[250]);
    EXPECT_EQ(calc.GetA0VelocityAtMaxSpectrum(998), a0[498]);
    EXPECT_EQ(calc.GetA0VelocityAtMaxSpectrum(0), 0);
    EXPECT_EQ(calc.GetA0VelocityAtMaxSpectrum(1000), calc.GetRayleighVelocity());
}

TEST(DispersionCalculator, SettingsWordsAndStoredBlock)
{
    DispersionCalculator calc;
    calc.Settings().showA[3] = 1;
    calc.Settings().colorS[9] = 0x00FF8040u;
    std::uint32_t words[70];
    calc.GetSettings(words);
    double cL = 0.0;
    std::memcpy(&cL, words, sizeof cL);
    EXPECT_EQ(cL, 5900.0);
    EXPECT_EQ(words[6 + 3], 1u);        // showA at byte 24
    EXPECT_EQ(words[36 + 9], 0x00FF8040u);  // colorS at byte 144
    double liquid = 0.0;
    std::memcpy(&liquid, &words[46], sizeof liquid);
    EXPECT_EQ(liquid, 1350.0);

    const auto bytes = SaveDispersionSettings(calc.Settings());
    ASSERT_EQ(bytes.size(), 280u);
    DispersionSettings loaded = DefaultDispersionSettings();
    LoadDispersionSettings(loaded, bytes.data(), bytes.size());
    EXPECT_EQ(std::memcmp(&loaded, &calc.Settings(), 280), 0);

    // A shorter value overwrites only its own length; a longer one stops at 280 bytes.
    DispersionSettings shorter = DefaultDispersionSettings();
    const double thickCL = 6260.0;
    LoadDispersionSettings(shorter, &thickCL, sizeof thickCL);
    EXPECT_EQ(shorter.cL, 6260.0);
    EXPECT_EQ(shorter.cT, 3260.0);
    std::vector<std::uint8_t> longer(400, 0xAB);
    struct { DispersionSettings s; std::uint8_t guard[16]; } target{};
    target.s = DefaultDispersionSettings();
    LoadDispersionSettings(target.s, longer.data(), longer.size());
    for (auto g : target.guard)
        EXPECT_EQ(g, 0);
    LoadDispersionSettings(target.s, nullptr, 10);
}

}  // namespace
