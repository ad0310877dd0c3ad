#include "wave/analysis/DwtFilter.h"

#include "TfTestSignals.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

std::vector<std::int16_t> ToSamples(const std::vector<double>& v)
{
    std::vector<std::int16_t> x(v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        x[i] = static_cast<std::int16_t>(std::clamp(std::lround(v[i]), -32768L, 32767L));
    return x;
}

class DwtReconstruction : public ::testing::TestWithParam<std::uint32_t> {};

// Without thresholds the four-level transform and its inverse give the frame back: the
// only error left is that of the 8-digit filter values, well below one unit of a sample.
// Samples past the last whole 16 are not touched.
TEST_P(DwtReconstruction, TransformPairGivesTheFrameBack)
{
    const std::uint32_t n = GetParam();
    const auto x = ToSamples(tftest::Gaussian(n, 9000.0, n));
    auto y = x;
    DwtFilter::FilterDWT(y.data(), n, false);
    const std::uint32_t length = 16 * (std::min(n, 65536u) / 16);
    int worst = 0;
    for (std::uint32_t i = 0; i < length; ++i)
        worst = std::max(worst, std::abs(int(y[i]) - int(x[i])));
    EXPECT_LE(worst, 1);
    for (std::uint32_t i = length; i < n; ++i)
        EXPECT_EQ(y[i], x[i]) << "tail sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Lengths, DwtReconstruction,
                         ::testing::Values(16u, 48u, 1000u, 4096u, 4103u, 65536u, 70000u));

// Stein's unbiased risk estimate of soft thresholding at t, for values of unit noise:
// m − 2·#{|x| ≤ t} + Σ min(x², t²).
double Sure(const std::vector<double>& x, double t)
{
    double risk = static_cast<double>(x.size());
    for (double v : x) {
        if (std::fabs(v) <= t)
            risk -= 2.0;
        risk += std::min(v * v, t * t);
    }
    return risk;
}

TEST(DwtFilter, SureThresholdMinimisesSteinsRisk)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        auto v = tftest::Gaussian(301, 1.0, seed);
        for (std::size_t i = 0; i < 20; ++i)
            v[i] += 6.0; // a few large coefficients among the noise
        std::vector<double> sorted(v.size());
        std::transform(v.begin(), v.end(), sorted.begin(), [](double a) { return std::fabs(a); });
        std::sort(sorted.begin(), sorted.end());
        auto work = sorted;
        const double t = DwtFilter::SureThreshold(work.data(), static_cast<std::uint32_t>(work.size()));
        ASSERT_TRUE(std::binary_search(sorted.begin(), sorted.end(), t));
        for (double candidate : sorted)
            EXPECT_LE(Sure(v, t), Sure(v, candidate) + 1e-9) << "seed " << seed;
    }
}

// Few large values and no noise: the smallest risk is at the first value.
TEST(DwtFilter, SureThresholdOfFewLargeValuesIsTheSmallest)
{
    std::vector<double> v = {0.5, 40.0, 50.0, 60.0};
    EXPECT_DOUBLE_EQ(DwtFilter::SureThreshold(v.data(), 4), 0.5);
    EXPECT_EQ(DwtFilter::SureThreshold(nullptr, 0), 0.0);
}

TEST(DwtFilter, ShrinkDetailSoftThresholdsAtNoiseTimesSure)
{
    const auto noise = tftest::Gaussian(512, 3.0, 21);
    std::vector<double> d = noise;
    d[100] = 80.0;
    d[200] = -60.0;
    const std::vector<double> e(d.begin(), d.begin() + 256); // the decimated copy
    // Noise level: median |e| / 0.6745; threshold: that times SURE of |e| / σ.
    std::vector<double> b(e.size());
    std::transform(e.begin(), e.end(), b.begin(), [](double a) { return std::fabs(a); });
    std::sort(b.begin(), b.end());
    const double sigma = (b[127] + b[128]) / 2.0 / 0.6744897501960817;
    std::vector<double> unit(b.size()), scaled(b.size());
    std::transform(b.begin(), b.end(), unit.begin(), [&](double a) { return a / sigma; });
    std::transform(e.begin(), e.end(), scaled.begin(), [&](double a) { return a / sigma; });
    double best = unit[0];
    for (double t : unit)
        if (Sure(scaled, t) < Sure(scaled, best))
            best = t;
    const double lambda = sigma * best;

    auto shrunk = d;
    DwtFilter::ShrinkDetail(shrunk.data(), 512, e.data(), 256);
    for (std::size_t i = 0; i < d.size(); ++i) {
        const double expected = std::fabs(d[i]) > lambda ? std::copysign(std::fabs(d[i]) - lambda, d[i]) : 0.0;
        EXPECT_NEAR(shrunk[i], expected, 1e-9 * std::max(1.0, std::fabs(d[i]))) << "coefficient " << i;
    }
    EXPECT_LT(std::fabs(shrunk[100] - (80.0 - lambda)), 1e-9);
}

// No measurable noise (more than half the decimated details exactly 0) means nothing to
// shrink: the details stay as they are rather than turning into NaN.
TEST(DwtFilter, ShrinkDetailWithoutNoiseLeavesTheDetails)
{
    std::vector<double> d(64, 0.0);
    d[5] = 12.0;
    d[40] = -3.0;
    const std::vector<double> e(d.begin(), d.begin() + 32);
    auto shrunk = d;
    DwtFilter::ShrinkDetail(shrunk.data(), 64, e.data(), 32);
    EXPECT_EQ(shrunk, d);
}

struct NoisyCase {
    double freq;    // kHz at 2000 kHz sampling
    bool burst;     // a 600-sample burst in the frame, else a steady tone
};

class DwtNoise : public ::testing::TestWithParam<NoisyCase> {};

// White noise of a tenth of the tone's level: the filtered frame lies at least twice as
// close to the clean tone as the noisy one did, and the tone is kept (its error is well
// below its own level). Steady tones are taken in the approximation band; in a detail band
// a steady tone fills every coefficient and its median is read as noise, so there the
// method is meant for bursts, as acoustic emission gives.
TEST_P(DwtNoise, NoiseIsReducedOnANoisyTone)
{
    const NoisyCase c = GetParam();
    const std::uint32_t n = 8192;
    std::vector<double> clean(n), noisy(n);
    const auto noise = tftest::Gaussian(n, 300.0, 77);
    for (std::uint32_t i = 0; i < n; ++i) {
        double envelope = 1.0;
        if (c.burst)
            envelope = (i >= 3000 && i < 3600) ? std::sin(std::numbers::pi * (i - 3000) / 600.0) : 0.0;
        clean[i] = 3000.0 * envelope * std::sin(2.0 * std::numbers::pi * c.freq * i / 2000.0);
        noisy[i] = clean[i] + noise[i];
    }
    auto x = ToSamples(noisy);
    DwtFilter::FilterDWT(x.data(), n);
    const std::vector<double> filtered(x.begin(), x.end());
    const std::vector<double> silence(n, 0.0);
    const double before = tftest::Rms(noisy, clean);
    const double after = tftest::Rms(filtered, clean);
    EXPECT_LT(after, 0.5 * before);
    EXPECT_LT(after, 0.5 * tftest::Rms(silence, clean));
}

INSTANTIATE_TEST_SUITE_P(Tones, DwtNoise,
                         ::testing::Values(NoisyCase{10, false}, NoisyCase{30, false},
                                           NoisyCase{90, true}, NoisyCase{180, true},
                                           NoisyCase{350, true}, NoisyCase{700, true}));

// Silence stays silent and a constant stays constant (no detail energy to scale by).
TEST(DwtFilter, SilenceAndConstantsPassUnchanged)
{
    for (std::int16_t level : {std::int16_t{0}, std::int16_t{1234}, std::int16_t{-32768}}) {
        std::vector<std::int16_t> x(1024, level);
        DwtFilter::FilterDWT(x.data(), 1024);
        for (std::int16_t v : x)
            ASSERT_EQ(v, level);
    }
}

// A full-scale square wave rings after filtering; the overshoot saturates at the 16-bit
// limits instead of wrapping round to the other sign.
TEST(DwtFilter, OvershootSaturates)
{
    std::vector<std::int16_t> x(2048);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = (i / 64) % 2 ? std::numeric_limits<std::int16_t>::min() : std::numeric_limits<std::int16_t>::max();
    const auto noise = tftest::Gaussian(x.size(), 40.0, 8);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<std::int16_t>(std::clamp(x[i] + std::lround(noise[i]), -32768L, 32767L));
    auto y = x;
    DwtFilter::FilterDWT(y.data(), static_cast<std::uint32_t>(y.size()));
    for (std::size_t i = 0; i < x.size(); ++i)
        if (std::abs(int(x[i])) > 30000) {
            ASSERT_EQ(y[i] > 0, x[i] > 0) << "sample " << i;
        }
}

TEST(DwtFilter, PeriodicConvolutionWrapsRound)
{
    // Analysis: output[m] = Σ f[k]·x[(m + taps/2 − k) mod count].
    const double f[4] = {1.0, 2.0, 3.0, 4.0};
    const double x[5] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
    double out[5];
    DwtFilter::PeriodicConvolve(f, x, out, 5, 4, true);
    for (int m = 0; m < 5; ++m) {
        double expected = 0.0;
        for (int k = 0; k < 4; ++k)
            expected += f[k] * x[((m + 2 - k) % 5 + 5) % 5];
        EXPECT_DOUBLE_EQ(out[m], expected) << m;
    }
    // Synthesis: the input sits on the even places of a sequence twice as long.
    const double in[3] = {1.0, 10.0, 100.0};
    double up[6];
    DwtFilter::PeriodicConvolve(f, in, up, 6, 4, false);
    for (int m = 0; m < 6; ++m) {
        double expected = 0.0;
        for (int k = 0; k < 4; ++k) {
            const int i = ((m + 1 - k) % 6 + 6) % 6;
            expected += i % 2 == 0 ? f[k] * in[i / 2] : 0.0;
        }
        EXPECT_DOUBLE_EQ(up[m], expected) << m;
    }
}

} // namespace
