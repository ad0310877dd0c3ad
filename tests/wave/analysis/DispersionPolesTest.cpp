#include "wave/analysis/DispersionCalculator.h"

#include "LambTestEquations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Steel 5900/3260 m/s, 10 mm thick, over the calculator's whole frequency grid: the modes
// start where the plate's cut-offs put them, and no root it reports sits on a pole of the
// tangents instead of on a zero of the equation.
namespace {

constexpr double kCL = 5900.0, kCT = 3260.0, kThickness = 10.0;

double FrequencyParameter(int entry)
{
    return lambtest::EntryFrequencyParameter(entry, kThickness, kCT);
}

std::vector<double> Roots(bool symmetric, double F)
{
    std::vector<double> roots;
    if (symmetric)
        DispersionCalculator::CalcSymmetricModes(F, kCT / kCL, roots, DispersionCalculator::kModes);
    else
        DispersionCalculator::CalcAntisymmetricModes(F, kCT / kCL, roots, DispersionCalculator::kModes);
    return roots;
}

DispersionCalculator Steel()
{
    DispersionCalculator calc;
    calc.Settings().cL = kCL;
    calc.Settings().cT = kCT;
    calc.Settings().d = kThickness;
    EXPECT_TRUE(calc.Recalculate({}));
    return calc;
}

struct ModeRange {
    const char* name;
    bool symmetric;
    int mode;
    int presentFromKHz;  // a value at every grid frequency from here to the top
    int absentBelowKHz;  // no value below the mode's lowest frequency
    int rootAtKHz = 0;   // where given, the mode's phase velocity (as x) there
    double rootX = 0.0;
};

class SteelModeRange : public ::testing::TestWithParam<ModeRange> {};

TEST_P(SteelModeRange, ModeExistsFromItsCutOffWithoutGaps)
{
    const ModeRange& c = GetParam();
    const DispersionCalculator calc = Steel();
    const auto& curve = calc.GetModeCurve(c.symmetric ? 1 : 0, c.mode);
    for (int entry = 1; entry < DispersionCalculator::kEntries; ++entry) {
        const std::int32_t v = curve[static_cast<std::size_t>(entry)];
        if (2 * entry >= c.presentFromKHz) {
            EXPECT_GT(v, 0) << c.name << " at " << 2 * entry << " kHz";
        } else if (2 * entry < c.absentBelowKHz) {
            EXPECT_EQ(v, 0) << c.name << " at " << 2 * entry << " kHz";
        }
    }
    if (c.rootAtKHz > 0) {
        const std::vector<double> roots = Roots(c.symmetric, FrequencyParameter(c.rootAtKHz / 2));
        ASSERT_GT(roots.size(), static_cast<std::size_t>(c.mode)) << c.name;
        EXPECT_NEAR(roots[static_cast<std::size_t>(c.mode)], c.rootX, 5e-7) << c.name << " at " << c.rootAtKHz << " kHz";
    }
}

INSTANTIATE_TEST_SUITE_P(Steel10mm, SteelModeRange,
                         ::testing::Values(ModeRange{"S0", true, 0, 20, 0}, ModeRange{"A0", false, 0, 20, 0},
                                           ModeRange{"A1 (cut-off 163 kHz)", false, 1, 180, 163},
                                           ModeRange{"S1 (lowest frequency 276.4 kHz)", true, 1, 280, 276},
                                           // Its root at 922 kHz lies next to sqrt(2), where the
                                           // antisymmetric residual has a pole, yet is a true root.
                                           ModeRange{"A2 (cut-off 489 kHz)", false, 2, 490, 488, 922, 1.414317}),
                         [](const auto& info) {
                             return std::string(info.param.symmetric ? "S" : "A") + std::to_string(info.param.mode);
                         });

TEST(SteelDispersion, NoModeReadsThePoleVelocityAt816kHz)
{
    const DispersionCalculator calc = Steel();
    for (int isS = 0; isS < 2; ++isS)
        for (int j = 0; j < DispersionCalculator::kModes; ++j) {
            const std::int32_t v = calc.GetModeCurve(isS, j)[408];
            EXPECT_FALSE(v > 60000 && v < 70000) << (isS ? "S" : "A") << j << " reads " << v;
        }
}

// Both solutions each entry is made of, at F and 0.1 % above it, are checked.
TEST(SteelDispersion, EveryReportedRootIsASignChangeOfTheEquation)
{
    const double R = kCT / kCL;
    int checked = 0;
    for (int entry = 1; entry < DispersionCalculator::kEntries; ++entry) {
        for (const double F : {FrequencyParameter(entry), 1.001 * FrequencyParameter(entry)}) {
            for (const bool symmetric : {true, false}) {
                for (const double x : Roots(symmetric, F)) {
                    const double h = 1e-7 * x;
                    const double below = lambtest::PoleFree(symmetric, x - h, F, R);
                    const double above = lambtest::PoleFree(symmetric, x + h, F, R);
                    // Far below every mode's velocity the equation is not even finite.
                    ASSERT_TRUE(std::isfinite(below) && std::isfinite(above))
                        << (symmetric ? "S" : "A") << " root x=" << x << " at " << 2 * entry << " kHz";
                    EXPECT_TRUE((below <= 0.0) != (above <= 0.0) || below == 0.0 || above == 0.0)
                        << (symmetric ? "S" : "A") << " root x=" << x << " at " << 2 * entry << " kHz";
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 4000);
}

} // namespace
