#include "wave/analysis/Db10Filters.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// The published db10 scaling filter in full double precision (Daubechies' construction
// normalised to sum √2, as wavelet libraries list it, e.g. PyWavelets' rec_lo).
constexpr double Published[20] = {
    0.026670057900950818,  0.18817680007762133,    0.5272011889309198,    0.6884590394525921,
    0.2811723436604265,    -0.24984642432648865,   -0.19594627437659665,  0.12736934033574265,
    0.09305736460380659,   -0.07139414716586077,   -0.02945753682194567,  0.03321267405893324,
    0.0036065535669883944, -0.010733175482979604,  0.0013953517469940798, 0.00199240529499085,
    -0.0006858566950046825, -0.0001164668549943862, 9.358867000108985e-05, -1.326420300235487e-05,
};

TEST(Db10Filters, TapsAreThePublishedOnesToEightSignificantDigits)
{
    const auto& h = Db10Filters::Scaling();
    for (std::size_t k = 0; k < 20; ++k) {
        const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(Published[k]))) - 7);
        EXPECT_LE(std::fabs(h[k] - Published[k]), 0.5 * unit * (1 + 1e-9)) << "tap " << k;
    }
}

// Orthonormal scaling filter: Σh = √2, Σh² = 1, Σ h[k]·h[k+2m] = 0 for m ≠ 0. Checked on
// the published values (that they are what we think) and on ours within their rounding.
TEST(Db10Filters, ScalingFilterIsOrthonormal)
{
    const auto& h = Db10Filters::Scaling();
    for (const auto& [values, tolerance] : {std::pair{Published, 1e-11}, std::pair{h.data(), 5e-8}}) {
        double sum = 0.0;
        for (std::size_t k = 0; k < 20; ++k)
            sum += values[k];
        EXPECT_NEAR(sum, std::sqrt(2.0), tolerance);
        for (std::size_t shift = 0; shift < 20; shift += 2) {
            double dot = 0.0;
            for (std::size_t k = 0; k + shift < 20; ++k)
                dot += values[k] * values[k + shift];
            EXPECT_NEAR(dot, shift == 0 ? 1.0 : 0.0, tolerance) << "shift " << shift;
        }
    }
}

// Ten vanishing moments: the detail filter is orthogonal to polynomials of degree 0 to 9.
TEST(Db10Filters, DetailFilterHasTenVanishingMoments)
{
    const auto g = Db10Filters::DecompositionDetail();
    for (int p = 0; p < 10; ++p) {
        double moment = 0.0, scale = 0.0;
        for (std::size_t k = 0; k < 20; ++k) {
            const double term = g[k] * std::pow(static_cast<double>(k), p);
            moment += term;
            scale += std::fabs(term);
        }
        EXPECT_LT(std::fabs(moment), scale * 1e-7) << "moment " << p;
    }
}

TEST(Db10Filters, FourFiltersFollowFromTheScalingFilter)
{
    const auto& h = Db10Filters::Scaling();
    const auto gD = Db10Filters::DecompositionDetail();
    const auto hD = Db10Filters::DecompositionApprox();
    const auto hR = Db10Filters::ReconstructionApprox();
    const auto gR = Db10Filters::ReconstructionDetail();
    for (std::size_t k = 0; k < 20; ++k) {
        EXPECT_EQ(gD[k], (k % 2 ? 1.0 : -1.0) * h[k]);
        EXPECT_EQ(hD[k], h[19 - k]);
        EXPECT_EQ(hR[k], h[k]);
        EXPECT_EQ(gR[k], (k % 2 ? -1.0 : 1.0) * h[19 - k]);
    }
}

} // namespace
