#include "wave/analysis/DispersionCalculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

// Steel 5900/3260 m/s, 10 mm thick, over the calculator's whole frequency grid: the modes
// start where the plate's cut-offs put them, and no root it reports sits on a pole of the
// tangents instead of on a zero of the equation.
namespace {

using Complex = std::complex<double>;

constexpr double kCL = 5900.0, kCT = 3260.0, kThickness = 10.0;

// The Rayleigh-Lamb equations multiplied out, with k the wavenumber, p and q the vertical
// wavenumbers and h the half thickness, all in the calculator's units (x the phase velocity
// over cT, F the frequency parameter): finite everywhere, so a root is a change of sign.
double PoleFree(bool symmetric, double x, double F, double R)
{
    const double S = 1.0 / (x * x);
    const Complex p = std::sqrt(Complex(R * R - S, 0.0));
    const Complex q = std::sqrt(Complex(1.0 - S, 0.0));
    const double k2 = S;
    const double a = (1.0 - 2.0 * k2) * (1.0 - 2.0 * k2);  // (q^2 - k^2)^2 in units of the shear wavenumber
    const auto sinOver = [F](Complex z) { return std::abs(z) < 1e-300 ? Complex(F, 0.0) : std::sin(F * z) / z; };
    if (symmetric)
        return std::real(a * std::cos(F * p) * sinOver(q) + 4.0 * k2 * p * std::sin(F * p) * std::cos(F * q));
    return std::real(a * std::cos(F * q) * sinOver(p) + 4.0 * k2 * q * std::sin(F * q) * std::cos(F * p));
}

double FrequencyParameter(int entry)
{
    return entry * (kThickness / kCT * static_cast<double>(static_cast<float>(2.0 * std::numbers::pi)));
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
}

INSTANTIATE_TEST_SUITE_P(Steel10mm, SteelModeRange,
                         ::testing::Values(ModeRange{"S0", true, 0, 20, 0}, ModeRange{"A0", false, 0, 20, 0},
                                           ModeRange{"A1 (cut-off 163 kHz)", false, 1, 180, 163},
                                           ModeRange{"S1 (lowest frequency 276.4 kHz)", true, 1, 280, 276}),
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

TEST(SteelDispersion, EveryReportedRootIsASignChangeOfTheEquation)
{
    const double R = kCT / kCL;
    int checked = 0;
    for (int entry = 1; entry < DispersionCalculator::kEntries; ++entry) {
        const double F = FrequencyParameter(entry);
        for (const bool symmetric : {true, false}) {
            std::vector<double> roots;
            if (symmetric)
                DispersionCalculator::CalcSymmetricModes(F, R, roots, DispersionCalculator::kModes);
            else
                DispersionCalculator::CalcAntisymmetricModes(F, R, roots, DispersionCalculator::kModes);
            for (const double x : roots) {
                const double h = 1e-7 * x;
                const double below = PoleFree(symmetric, x - h, F, R);
                const double above = PoleFree(symmetric, x + h, F, R);
                EXPECT_TRUE((below <= 0.0) != (above <= 0.0) || below == 0.0 || above == 0.0)
                    << (symmetric ? "S" : "A") << " root x=" << x << " at " << 2 * entry << " kHz";
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 2000);
}

} // namespace
