/*
 * Checks transform sizes, frequency steps, bin heights and interval statistics against values
 * worked out by hand from known signals: tones centred on a bin, random samples, an impulse, a
 * constant and silence. The spectrum tests fill a Spectrum::Input, hand Spectrum::Calc a work pair
 * and an output buffer, then compare the integer bins, the returned maximum or the SpectralStats
 * with the closed form. Buffers filled with a marker value beforehand show which bins a call
 * wrote.
 */
#include "wave/analysis/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct OrderCase {
    unsigned n;
    unsigned order;
};

TEST(Spectrum, TransformSizeIsThePowerOfTwoAboveTheFrameAtLeast16384)
{
    // The power must lie strictly above the frame: 16383 samples still fit order 14, while 16384
    // already need 15. Short and empty frames stay at the floor of 14, and 200000 samples stay at
    // the ceiling of 17.
    const OrderCase cases[] = {{0, 14}, {1000, 14}, {16383, 14}, {16384, 15}, {40000, 16},
                               {65535, 16}, {65536, 17}, {200000, 17}};
    for (const OrderCase& c : cases)
        EXPECT_EQ(Spectrum::Order(c.n), c.order) << c.n;
}

TEST(Spectrum, FrequencyStepUsesTheDefaultRateForUnrecordedRates)
{
    // Rates are in kHz and the step in Hz, hence the factor 1000: 2,000,000 / 16384 is about
    // 122.07 Hz.
    EXPECT_DOUBLE_EQ(Spectrum::GetFreqStep(1000, 2000), 2000.0 * 1000 / 16384);
    // A rate of 0 is replaced by 5000 kHz, and 40000 samples take 65536 points, giving about 76.29
    // Hz.
    EXPECT_DOUBLE_EQ(Spectrum::GetFreqStep(40000, 0), 5000.0 * 1000 / 65536);
}

// Cosine that completes exactly bin cycles in size samples, so its energy is centred on that bin.
// The phase is reduced modulo size in 64-bit integers, which keeps the product from wrapping and
// the cosine's argument below 2π for late samples. Nothing clamps the result, so the amplitude
// must fit 16 bits.
std::vector<std::int16_t> Tone(unsigned n, unsigned size, unsigned bin, double amplitude)
{
    std::vector<std::int16_t> s(n);
    for (unsigned t = 0; t < n; ++t)
        s[t] = static_cast<std::int16_t>(std::lround(
            amplitude * std::cos(2 * std::numbers::pi * static_cast<double>((std::uint64_t{bin} * t) % size) / size)));
    return s;
}

struct ToneCase {
    int window;
    bool log;
};

class BinCentredTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(BinCentredTone, PeaksAtThePredictedHeight)
{
    // A tone of amplitude a filling n = N/2 samples, on bin k0 of the N-point transform:
    // its amplitude is a * (n / N) * U * 226500 / R; the Hann window (mean of sin^2 = 1/2)
    // halves it.
    const unsigned n = 8192, size = 16384, k0 = 1000;
    const double a = 1000.0, U = 0.1;
    const unsigned rate = 2000;
    const std::vector<std::int16_t> s = Tone(n, size, k0, a);
    WorkPair work;
    std::vector<std::int32_t> out(65536, -7);
    Spectrum::Input in;
    in.samples = s.data();
    in.n = n;
    in.length = n;
    in.window = GetParam().window;
    in.logScale = GetParam().log;
    in.mkvPerUnit = U;
    in.rateKHz = rate;
    const double max = Spectrum::Calc(in, out.data(), work);

    // With these numbers 1000 * 0.5 * 0.1 * 226500 / 2000 = 5662.5, or 2831.25 with the Hann
    // window.
    double expected = a * (double(n) / size) * U * Spectrum::PhysicalScale / rate;
    if (in.window == Spectrum::WindowHann)
        expected /= 2;
    // The log scale is ten times the natural logarithm, not decibels: 5662.5 becomes about 86.4.
    // Halving for the window has to come first.
    if (in.logScale)
        expected = 10 * std::log(expected);
    const auto peak = std::max_element(out.begin(), out.begin() + size / 2);
    EXPECT_EQ(peak - out.begin(), k0);
    // One unit allows for rounding to an integer bin, the relative part for the rounding of the
    // samples.
    EXPECT_NEAR(*peak, expected, 1.0 + 2e-4 * std::abs(expected));
    EXPECT_EQ(max, *peak);
    EXPECT_EQ(out[size / 2], -7); // bins from N/2 up are not written
}

INSTANTIATE_TEST_SUITE_P(Windows, BinCentredTone,
                         ::testing::Values(ToneCase{Spectrum::WindowRectangular, false},
                                           ToneCase{Spectrum::WindowHann, false},
                                           ToneCase{Spectrum::WindowRectangular, true},
                                           ToneCase{Spectrum::WindowHann, true}),
                         [](const ::testing::TestParamInfo<ToneCase>& info) {
                             // gtest needs distinct names, and the choice here relies on
                             // WindowRectangular being zero.
                             return std::string(info.param.window ? "hann" : "rect") + (info.param.log ? "_log" : "_lin");
                         });

TEST(Spectrum, ParsevalHoldsForTheSpectrumEnergy)
{
    // Sum of A^2 over bins 0 .. N/2-1 equals (4 c^2 / N) * (sum x^2 + X0^2 - X(N/2)^2) / 2
    // with c = U * 226500 / R, X0 and X(N/2) the orthonormal transform's real end bins.
    const unsigned n = 5000, size = 16384;
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> dist(-2000, 2000);
    std::vector<std::int16_t> s(n);
    // sum and alternating are the unscaled transform values at bin 0 and bin N/2, where the
    // exponential reduces to 1 and to +1, -1, +1 and so on.
    double energy = 0, sum = 0, alternating = 0;
    for (unsigned t = 0; t < n; ++t) {
        s[t] = static_cast<std::int16_t>(dist(gen));
        energy += double(s[t]) * s[t];
        sum += s[t];
        alternating += (t % 2 ? -1.0 : 1.0) * s[t];
    }
    WorkPair work;
    std::vector<std::int32_t> out(65536);
    SpectralStats stats;
    Spectrum::Input in;
    in.samples = s.data();
    in.n = n;
    in.length = n;
    in.mkvPerUnit = 0.25;
    in.rateKHz = 1000;
    Spectrum::Calc(in, out.data(), work, &stats);

    const double c = 0.25 * Spectrum::PhysicalScale / 1000;
    // Dividing by √N makes both end bins orthonormal. In the full energy each inner bin counts
    // twice and the end bins once, so adding x0² and taking away xh² before halving leaves bins 0
    // to N/2-1.
    const double x0 = sum / std::sqrt(double(size)), xh = alternating / std::sqrt(double(size));
    const double expected = 4 * c * c / size * (energy + x0 * x0 - xh * xh) / 2;
    EXPECT_NEAR(stats.specEnergy / expected, 1.0, 1e-4);
}

TEST(Spectrum, IntervalStatisticsOfAFlatSpectrum)
{
    // An impulse has a flat spectrum: within an interval of K bins every p is 1/K, so the
    // normalised entropy is 1 and the mean equals the peak.
    std::vector<std::int16_t> s(1000, 0);
    s[0] = 1000;
    TAG_SPECTRAL_INTERVALS intervals{};
    // Both ends are inclusive and the spectrum has 8192 bins here, so the last interval starts
    // beyond bin 8191.
    intervals.count = 4;
    intervals.begin[0] = 10, intervals.end[0] = 19;     // 10 bins
    intervals.begin[1] = 100, intervals.end[1] = 100;   // one bin: no spread
    intervals.begin[2] = 50, intervals.end[2] = 40;     // upper below lower
    intervals.begin[3] = 20000, intervals.end[3] = 30000; // past the spectrum
    WorkPair work;
    std::vector<std::int32_t> out(65536);
    SpectralStats stats;
    Spectrum::Input in;
    in.samples = s.data();
    in.n = 1000;
    in.length = 1000;
    in.rateKHz = 1000;
    Spectrum::Calc(in, out.data(), work, &stats, &intervals, 1.0f);

    // About 27.65. The tolerance of 1e-4 is far tighter than rounding to 28 would allow, so the
    // statistics must come from the unrounded amplitudes.
    const double a = 2.0 * (1000 / std::sqrt(16384.0)) / std::sqrt(16384.0) * Spectrum::PhysicalScale / 1000;
    EXPECT_NEAR(stats.intPeak[0], a, 1e-4 * a);
    EXPECT_EQ(stats.intPeakFreq[0], 10u); // of equal maxima the first stays
    EXPECT_NEAR(stats.intMean[0], a, 1e-4 * a);
    EXPECT_NEAR(stats.intEnergy[0], 10 * a * a, 1e-3 * a * a);
    EXPECT_NEAR(stats.intEntropy[0], 1.0f, 1e-5f);
    EXPECT_NEAR(stats.specEnergy, 8192 * a * a, 1e-3 * 8192 * a * a);
    // With a single bin the normalising logarithm, ln 1, is zero; the entropy is expected as 0 and
    // not as a division by zero.
    EXPECT_EQ(stats.intEntropy[1], 0.0f);
    EXPECT_NEAR(stats.intMean[1], a, 1e-4 * a);
    EXPECT_EQ(stats.intMean[2], 0.0);
    EXPECT_EQ(stats.intEntropy[2], 0.0f);
    // An interval without bins reports -1e20 as its peak but 0 as its mean, so code reading the
    // peak has to expect that value.
    EXPECT_EQ(stats.intPeak[2], -1e20); // no bin, no peak
    EXPECT_EQ(stats.intPeak[3], -1e20);
}

TEST(Spectrum, StretchOutsideTheFrameAnalysesOnlyWhatExists)
{
    std::vector<std::int16_t> s(1000, 100);
    WorkPair work;
    // Prefilled with 5, so the zeros checked below must have been written by the call.
    std::vector<std::int32_t> out(65536, 5);
    Spectrum::Input in;
    in.samples = s.data();
    in.n = 1000;
    in.rateKHz = 1000;
    in.start = 500;
    in.length = -3; // end before begin
    EXPECT_EQ(Spectrum::Calc(in, out.data(), work), 0.0);
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 8192, [](std::int32_t v) { return v == 0; }));

    // Starting at 500, only 500 of the 10000 requested samples exist, so the result must match a
    // length of exactly 500.
    in.length = 10000; // reaches past the frame: cut at n
    std::vector<std::int32_t> cut(65536);
    Spectrum::Calc(in, cut.data(), work);
    in.length = 500;
    std::vector<std::int32_t> exact(65536);
    Spectrum::Calc(in, exact.data(), work);
    EXPECT_EQ(cut, exact);
}

TEST(Spectrum, LogarithmOfSilenceHasAFloorAndTheMaximumStaysAtLeastZero)
{
    std::vector<std::int16_t> s(1000, 0);
    WorkPair work;
    std::vector<std::int32_t> out(65536);
    Spectrum::Input in;
    in.samples = s.data();
    in.n = 1000;
    in.length = 1000;
    in.logScale = true;
    in.rateKHz = 1000;
    // The bins are negative here, yet the returned maximum does not drop below 0.
    EXPECT_EQ(Spectrum::Calc(in, out.data(), work), 0.0);
    // On the 10 * ln scale an amplitude of 1e-10 gives -230.26, which rounds to this floor.
    EXPECT_EQ(out[0], -230);
    EXPECT_EQ(out[100], -230);
}

} // namespace

namespace {

TEST(Spectrum, LargestFrameUsesATransformOfTwiceItsLength)
{
    // 65,536 samples pad to 131,072 points: the tone on bin 2k0 of that transform.
    const unsigned n = 65536, size = 131072, k0 = 20000;
    const std::vector<std::int16_t> s = Tone(n, size, k0, 2000.0);
    WorkPair work;
    std::vector<std::int32_t> out(65536);
    Spectrum::Input in;
    in.samples = s.data();
    in.n = n;
    in.length = n;
    in.rateKHz = 5000;
    Spectrum::Calc(in, out.data(), work);
    // The factor 0.5 is n / N, so the height is 2000 * 0.5 * 226500 / 5000 = 45300.
    const double expected = 2000.0 * 0.5 * Spectrum::PhysicalScale / 5000;
    // N/2 is 65536 here, so the spectrum fills the buffer and the whole of it can be searched.
    EXPECT_EQ(std::max_element(out.begin(), out.end()) - out.begin(), k0);
    EXPECT_NEAR(out[k0], expected, 1.0 + 2e-4 * expected);
}

} // namespace
