/*
 * Runs the wavelet filter on synthetic frames and judges the result by its RMS distance from a
 * reference signal. The percentage passed to CalcFilter is tried at 0, 100 and 20, for
 * reconstruction, complete removal and noise reduction. The output buffer must hold
 * TransformLength(n) values, more than the frame has, so comparisons with the input use only the
 * first n.
 */
#include "wave/analysis/CwtFilter.h"

#include "TfTestSignals.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// The references stay in double precision; only samples, the filter's input, is rounded to 16
// bits.
struct Frame {
    std::vector<double> clean, noisy;
    std::vector<std::int16_t> samples;
};

// The phase advances by freq / 2000 of a period per sample, so a freq of 100 repeats every 20
// samples.
Frame NoisyTone(std::uint32_t n, double freq)
{
    Frame f{std::vector<double>(n), std::vector<double>(n), std::vector<std::int16_t>(n)};
    const auto noise = tftest::Gaussian(n, 300.0, 5);
    for (std::uint32_t i = 0; i < n; ++i) {
        f.clean[i] = 3000.0 * std::sin(2.0 * std::numbers::pi * freq * i / 2000.0);
        f.noisy[i] = f.clean[i] + noise[i];
        f.samples[i] = static_cast<std::int16_t>(std::lround(f.noisy[i]));
    }
    return f;
}

std::vector<double> Head(const std::vector<std::int16_t>& v, std::uint32_t n)
{
    return std::vector<double>(v.begin(), v.begin() + n);
}

// With no coefficient removed the scales sum back to the frame (to a few per cent: the
// scales are a discrete sample of the continuous transform).
TEST(CwtFilter, ZeroPercentGivesTheFrameBack)
{
    const std::uint32_t n = 4096;
    const Frame f = NoisyTone(n, 100);
    std::vector<std::int16_t> out(CwtFilter::TransformLength(n));
    ASSERT_EQ(CwtFilter::CalcFilter(f.samples.data(), n, 0, out.data(), out.size()), "");
    // Measured against silence, the frame yields its own level, which makes the limit relative. A
    // sine of amplitude 3000 has an RMS near 2121, so an error of roughly 107 is allowed.
    const std::vector<double> silence(n, 0.0);
    EXPECT_LT(tftest::Rms(Head(out, n), f.noisy), 0.05 * tftest::Rms(silence, f.noisy));
}

TEST(CwtFilter, HundredPercentRemovesEverything)
{
    const std::uint32_t n = 3000;
    const Frame f = NoisyTone(n, 300);
    // The fill value 99 proves that the zeros were written by the filter, including those past
    // sample 3000 up to 4096.
    std::vector<std::int16_t> out(CwtFilter::TransformLength(n), 99);
    ASSERT_EQ(CwtFilter::CalcFilter(f.samples.data(), n, 100, out.data(), out.size()), "");
    for (std::int16_t v : out)
        ASSERT_EQ(v, 0);
}

class CwtNoise : public ::testing::TestWithParam<double> {};

TEST_P(CwtNoise, NoiseIsReducedOnANoisyTone)
{
    const std::uint32_t n = 4096;
    const Frame f = NoisyTone(n, GetParam());
    std::vector<std::int16_t> out(CwtFilter::TransformLength(n));
    ASSERT_EQ(CwtFilter::CalcFilter(f.samples.data(), n, 20, out.data(), out.size()), "");
    // The yardstick is the unfiltered frame's own error, so the filter must at least halve the
    // noise without damaging the tone.
    EXPECT_LT(tftest::Rms(Head(out, n), f.clean), 0.5 * tftest::Rms(f.noisy, f.clean));
}

INSTANTIATE_TEST_SUITE_P(Tones, CwtNoise, ::testing::Values(20.0, 100.0, 300.0));

// The filtered signal has the transform's length: the next power of two above the frame,
// 131072 values for a frame of 65536 samples. Nothing past it is written.
TEST(CwtFilter, WritesTheTransformLength)
{
    for (std::uint32_t n : {3u, 1000u, 4096u, 65536u}) {
        const std::size_t size = CwtFilter::TransformLength(n);
        // A power of two still moves up to the next one: 3 gives 4, 1000 gives 1024, but 4096
        // gives 8192.
        EXPECT_EQ(size, std::size_t{1} << (static_cast<int>(std::floor(std::log2(n))) + 1));
        const auto x = tftest::Tone(n, 2000, 150, 2000);
        // Four marked values follow the expected end, and the size passed in includes them, so the
        // filter has to stop by itself at the transform length.
        std::vector<std::int16_t> out(size + 4, 7777);
        ASSERT_EQ(CwtFilter::CalcFilter(x.data(), n, 0, out.data(), out.size()), "") << n;
        EXPECT_NE(out[size - 1], 7777) << n;
        for (std::size_t i = size; i < out.size(); ++i)
            EXPECT_EQ(out[i], 7777) << n;
    }
}

} // namespace
