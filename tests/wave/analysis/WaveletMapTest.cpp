#include "wave/analysis/WaveletMap.h"

#include "TfTestSignals.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace {

using tftest::PeakRow;

// Closed-form magnitude of an analytic Morlet wavelet (centre ω0 = 5, relative band 0.2,
// normalised by √scale) on the line at fj for a tone a·cos(2πf0t), away from the frame's
// ends: (a/2)·√(2πR/fj)/(0.4π)·exp(−(2π(1 − f/fj))² / (2·(0.4π)²)). The map weighs bin k
// by the frequency of bin k+1, so the tone is seen at f = f0 + one bin width.
double MorletResponse(double amplitude, double f0, double fj, double rate, double binWidth)
{
    const double pi = std::numbers::pi;
    const double u = 2.0 * pi * (1.0 - (f0 + binWidth) / fj);
    return amplitude / 2.0 * std::sqrt(2.0 * pi * rate / fj) / (0.4 * pi) *
           std::exp(-u * u / (2.0 * 0.16 * pi * pi));
}

// The line where that response is largest. The √scale normalisation favours lower lines,
// so the maximum over lines lies near f0/1.0196 rather than at f0 itself.
std::size_t PredictedPeakLine(double amplitude, double f0, const TfSettings& s, double rate,
                              std::uint32_t n)
{
    const double binWidth = rate / static_cast<double>(std::size_t{1} << WaveletMap::TransformOrder(n));
    std::size_t best = 0;
    double bestValue = -1.0;
    for (int j = 1; j <= s.WaveletLines() && 2.0 * j * s.FreqResolution <= rate; ++j) {
        const double v = MorletResponse(amplitude, f0, j * double(s.FreqResolution), rate, binWidth);
        if (v > bestValue) {
            bestValue = v;
            best = static_cast<std::size_t>(j - 1);
        }
    }
    return best;
}

// Ridge of a tone over continuous scale: with x = f0/fj the response goes as
// √x·exp(−12.5(1 − x)²) (12.5 = (2π)²/(2·(0.4π)²)), largest at x = (1 + √(1 + 1/12.5))/2.
const double RidgeRatio = (1.0 + std::sqrt(1.0 + 1.0 / 12.5)) / 2.0;

struct ToneCase {
    double freq; // kHz, on a line
    double rate; // kHz
    double amplitude;
};

class WaveletTone : public ::testing::TestWithParam<ToneCase> {};

// On the line of its own frequency a tone gives (a/2)·√(2πR/f0)/(0.4π); the map's largest
// line is the one the closed form predicts, which is the tone's own line while the lines
// are coarser than the 2 % ridge offset (up to 125 kHz in 5 kHz lines).
TEST_P(WaveletTone, PeaksOnThePredictedLineAtThePredictedHeight)
{
    const ToneCase c = GetParam();
    const TfSettings settings; // 500 kHz in 5 kHz lines
    const std::uint32_t n = 8192;
    const auto x = tftest::Tone(n, c.amplitude, c.freq, c.rate);
    TfMap map;
    const TfMapInfo info = WaveletMap::CalcWaveletMap(x.data(), n, static_cast<std::uint32_t>(c.rate),
                                                      settings, map);
    ASSERT_TRUE(info.ok()) << info.refusal;

    const std::size_t line = static_cast<std::size_t>(std::lround(c.freq / settings.FreqResolution)) - 1;
    const double predicted = c.amplitude / 2.0 * std::sqrt(2.0 * std::numbers::pi * c.rate / c.freq) /
                             (0.4 * std::numbers::pi);
    const std::size_t peak = PredictedPeakLine(c.amplitude, c.freq, settings, c.rate, n);
    if (c.freq <= 125) {
        EXPECT_EQ(peak, line);
    }
    for (std::size_t column : {n / 4, n / 2, 3 * n / 4}) {
        EXPECT_EQ(PeakRow(map, column), peak) << "column " << column;
        EXPECT_NEAR(map.Row(line)[column], predicted, predicted * 0.005) << "column " << column;
    }
    EXPECT_DOUBLE_EQ(info.RowFrequency(static_cast<std::int32_t>(line)), c.freq);
    EXPECT_GE(info.max, map.Row(line)[n / 2]);
}

INSTANTIATE_TEST_SUITE_P(Tones, WaveletTone,
                         ::testing::Values(ToneCase{100, 1000, 1000}, ToneCase{250, 2000, 4000},
                                           ToneCase{50, 1000, 2000}, ToneCase{400, 5000, 10000}));

TEST(WaveletMap, ChirpRidgeFollowsItsInstantaneousFrequency)
{
    const TfSettings settings;
    const std::uint32_t n = 16384;
    const double rate = 2000, f0 = 60, f1 = 340;
    const auto x = tftest::Chirp(n, 3000, f0, f1, rate);
    TfMap map;
    ASSERT_TRUE(WaveletMap::CalcWaveletMap(x.data(), n, 2000, settings, map).ok());
    for (std::uint32_t t = n / 8; t < 7 * n / 8; t += n / 16) {
        const double ridge = tftest::ChirpFrequency(n, f0, f1, t) / RidgeRatio;
        const double expected = ridge / settings.FreqResolution - 1;
        EXPECT_NEAR(static_cast<double>(PeakRow(map, t)), expected, 1.0) << "sample " << t;
    }
}

TEST(WaveletMap, LinesAboveHalfTheRateStayZero)
{
    const TfSettings settings; // 100 lines up to 500 kHz
    const std::uint32_t n = 4096;
    const auto noise = tftest::Gaussian(n, 1000, 3);
    std::vector<std::int16_t> x(n);
    for (std::uint32_t i = 0; i < n; ++i)
        x[i] = static_cast<std::int16_t>(std::lround(noise[i]));
    TfMap map;
    const TfMapInfo info = WaveletMap::CalcWaveletMap(x.data(), n, 600, settings, map);
    ASSERT_TRUE(info.ok());
    ASSERT_EQ(info.lines, 100);
    ASSERT_EQ(map.Rows(), 100u);
    for (std::size_t r = 0; r < 100; ++r) {
        double sum = 0.0;
        for (std::int32_t c = 0; c < info.columns; ++c)
            sum += map.Row(r)[c];
        if ((r + 1) * 5 <= 300)
            EXPECT_GT(sum, 0.0) << "line " << r;
        else
            EXPECT_EQ(sum, 0.0) << "line " << r;
    }
}

struct LengthCase {
    std::uint32_t n;
    std::int32_t columns;
};

class WaveletLength : public ::testing::TestWithParam<LengthCase> {};

// The transform length is the power of two above the frame, at least 16384; a frame of
// 65536 samples is transformed at 131072 points and keeps its 65536 columns.
TEST_P(WaveletLength, TransformLengthGivesTheColumns)
{
    const LengthCase c = GetParam();
    TfSettings settings;
    settings.MaxSpectrum = 20; // few lines: the length is what matters here
    std::vector<std::int16_t> x(c.n, 0);
    x[c.n / 2] = 1000;
    TfMap map;
    const TfMapInfo info = WaveletMap::CalcWaveletMap(x.data(), c.n, 2000, settings, map);
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info.columns, c.columns);
    EXPECT_GT(map.Row(0)[c.n / 2], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Lengths, WaveletLength,
                         ::testing::Values(LengthCase{1, 16384}, LengthCase{1000, 16384},
                                           LengthCase{16383, 16384}, LengthCase{16384, 32768},
                                           LengthCase{40000, 65536}, LengthCase{65535, 65536},
                                           LengthCase{65536, 65536}));

TEST(WaveletMap, RateZeroIsTakenAsFiveMegahertz)
{
    const TfSettings settings;
    const auto x = tftest::Tone(4096, 1000, 500, 5000);
    TfMap zero, five;
    const TfMapInfo a = WaveletMap::CalcWaveletMap(x.data(), 4096, 0, settings, zero);
    const TfMapInfo b = WaveletMap::CalcWaveletMap(x.data(), 4096, 5000, settings, five);
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a.max, b.max);
    EXPECT_EQ(PeakRow(zero, 2048), PredictedPeakLine(1000, 500, settings, 5000, 4096));
}

TEST(WaveletMap, ARecomputationReplacesTheOldMap)
{
    TfSettings settings;
    const auto x = tftest::Tone(4096, 1000, 100, 1000);
    TfMap map;
    ASSERT_TRUE(WaveletMap::CalcWaveletMap(x.data(), 4096, 1000, settings, map).ok());
    settings.FreqResolution = 10; // 50 lines
    const std::vector<std::int16_t> silence(4096, 0);
    const TfMapInfo info = WaveletMap::CalcWaveletMap(silence.data(), 4096, 1000, settings, map);
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(map.Rows(), 50u);
    EXPECT_EQ(info.max, 0.0f);
    EXPECT_EQ(map.Row(9)[2048], 0.0f);
}

} // namespace
