#include "wave/analysis/WignerMap.h"

#include "TfTestSignals.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace {

using tftest::PeakRow;

struct GridCase {
    std::uint32_t n;
    std::uint32_t choice; // FreqResolution_W
    std::uint32_t nw;
};

class WignerGridTest : public ::testing::TestWithParam<GridCase> {};

// Frames of 1024 samples and more get windows of 64 to 1024 by the choice; shorter frames
// a sixteenth of their length and up.
TEST_P(WignerGridTest, WindowFollowsFrameAndChoice)
{
    const GridCase c = GetParam();
    TfSettings settings;
    settings.FreqResolution_W = c.choice;
    WignerGrid grid;
    ASSERT_EQ(WignerMap::SetWignerSteps(c.n, 2000, settings, grid), "");
    EXPECT_EQ(grid.Nw, c.nw);
    EXPECT_EQ(grid.lines, static_cast<std::int32_t>(c.nw));
    EXPECT_EQ(1u << grid.log2Size, c.nw);
    EXPECT_DOUBLE_EQ(grid.freqStep, 2000.0 / (2.0 * c.nw));
}

INSTANTIATE_TEST_SUITE_P(Grids, WignerGridTest,
                         ::testing::Values(GridCase{16384, 0, 64}, GridCase{16384, 1, 128},
                                           GridCase{16384, 4, 1024}, GridCase{1024, 0, 64},
                                           GridCase{1023, 0, 32}, GridCase{512, 2, 128},
                                           GridCase{64, 0, 4}, GridCase{65536, 3, 512}));

struct ToneCase {
    double freq;  // kHz
    std::size_t row;
};

class WignerTone : public ::testing::TestWithParam<ToneCase> {};

// Row k lies at k·R/(2Nw): at 2000 kHz with Nw = 64 the rows are 15.625 kHz apart and a
// tone shows on the row nearest its frequency (row 0 is 0 Hz).
TEST_P(WignerTone, PeaksOnTheRowOfItsFrequency)
{
    const ToneCase c = GetParam();
    const TfSettings settings;
    const std::uint32_t n = 4096, rate = 2000;
    const auto x = tftest::Tone(n, 3000, c.freq, rate);
    TfMap map;
    const TfMapInfo info = WignerMap::CalcWignerMap(x.data(), n, rate, settings, map);
    ASSERT_TRUE(info.ok()) << info.refusal;
    ASSERT_EQ(info.lines, 64);
    ASSERT_EQ(info.columns, static_cast<std::int32_t>(n));
    EXPECT_EQ(static_cast<std::size_t>(std::lround(c.freq / info.freqStep)), c.row);
    for (std::uint32_t t = 256; t < n - 256; t += 509)
        EXPECT_EQ(PeakRow(map, t), c.row) << "sample " << t;
    EXPECT_NEAR(info.RowFrequency(static_cast<std::int32_t>(c.row)), c.freq, info.freqStep / 2);
}

INSTANTIATE_TEST_SUITE_P(Tones, WignerTone,
                         ::testing::Values(ToneCase{150, 10}, ToneCase{200, 13}, ToneCase{333, 21},
                                           ToneCase{62.5, 4}, ToneCase{750, 48}));

TEST(WignerMap, ChirpRidgeFollowsItsInstantaneousFrequency)
{
    TfSettings settings;
    settings.FreqResolution_W = 2; // 256 rows, 3.9 kHz apart
    const std::uint32_t n = 8192, rate = 2000;
    const double f0 = 80, f1 = 820;
    const auto x = tftest::Chirp(n, 3000, f0, f1, rate);
    TfMap map;
    const TfMapInfo info = WignerMap::CalcWignerMap(x.data(), n, rate, settings, map);
    ASSERT_TRUE(info.ok());
    for (std::uint32_t t = n / 16; t < 15 * n / 16; t += n / 32) {
        const double expected = tftest::ChirpFrequency(n, f0, f1, t) / info.freqStep;
        EXPECT_NEAR(static_cast<double>(PeakRow(map, t)), expected, 1.0) << "sample " << t;
    }
}

// Columns are transformed two at a time; an odd count transforms its last column alone.
// Either way a column depends only on the samples around it.
TEST(WignerMap, OddCountGivesTheSameColumnsAsAnEvenOne)
{
    const TfSettings settings;
    const std::uint32_t n = 1025;
    const auto noise = tftest::Gaussian(n + 1, 1000.0, 9);
    std::vector<std::int16_t> x(n + 1);
    for (std::uint32_t i = 0; i < n; ++i)
        x[i] = static_cast<std::int16_t>(std::lround(noise[i]));
    x[n] = 0; // the even frame is the odd one with a silent sample added
    TfMap odd, even;
    const TfMapInfo a = WignerMap::CalcWignerMap(x.data(), n, 2000, settings, odd);
    const TfMapInfo b = WignerMap::CalcWignerMap(x.data(), n + 1, 2000, settings, even);
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    ASSERT_EQ(a.lines, b.lines);
    for (std::int32_t r = 0; r < a.lines; ++r)
        for (std::uint32_t t = 0; t < n; ++t)
            ASSERT_NEAR(odd.Row(r)[t], even.Row(r)[t], 1e-5f * b.max) << "row " << r << " sample " << t;
}

TEST(WignerMap, CellsAreNeverNegativeAndMaxIsTheLargest)
{
    const TfSettings settings;
    const std::uint32_t n = 2000;
    // Two tones make the distribution's cross term, which swings negative.
    auto x = tftest::Tone(n, 3000, 200, 2000);
    const auto y = tftest::Tone(n, 3000, 600, 2000);
    for (std::uint32_t i = 0; i < n; ++i)
        x[i] = static_cast<std::int16_t>(x[i] / 2 + y[i] / 2);
    TfMap map;
    const TfMapInfo info = WignerMap::CalcWignerMap(x.data(), n, 2000, settings, map);
    ASSERT_TRUE(info.ok());
    float largest = 0.0f;
    for (std::int32_t r = 0; r < info.lines; ++r) {
        for (std::uint32_t t = 0; t < n; ++t) {
            ASSERT_GE(map.Row(r)[t], 0.0f);
            largest = std::max(largest, map.Row(r)[t]);
        }
    }
    EXPECT_EQ(largest, info.max);
    // The cross term sits midway, on 400 kHz.
    std::uint32_t zeros = 0;
    for (std::uint32_t t = 100; t < n - 100; ++t)
        zeros += map.Row(static_cast<std::size_t>(std::lround(400.0 / info.freqStep)))[t] == 0.0f;
    EXPECT_GT(zeros, 0u);
}

TEST(WignerMap, FullLengthFrameIsMapped)
{
    const TfSettings settings;
    const std::uint32_t n = 65536;
    const auto x = tftest::Tone(n, 1000, 250, 2000);
    TfMap map;
    const TfMapInfo info = WignerMap::CalcWignerMap(x.data(), n, 2000, settings, map);
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info.columns, 65536);
    EXPECT_EQ(PeakRow(map, n - 40), 16u);
}

} // namespace

namespace {

// Column t of the distribution written out in double precision, transform by transform: the
// Hann-weighted window starting at t of the frame behind Nw/2 − 1 zeros, its analytic signal,
// the lag products z[c+τ]·conj z[c−τ] made Hermitian, and their transform over Nw, clipped at 0.
std::vector<double> LiteralWignerColumn(const std::vector<std::int16_t>& x, std::uint32_t nw, std::uint32_t t)
{
    using C = std::complex<double>;
    const std::uint32_t ctr = nw / 2 - 1;
    const auto sample = [&](std::int64_t i) { // of the padded frame
        const std::int64_t at = i - ctr;
        return at >= 0 && at < static_cast<std::int64_t>(x.size()) ? double(x[static_cast<std::size_t>(at)]) : 0.0;
    };
    const auto dft = [nw](const std::vector<C>& in, double sign) {
        std::vector<C> out(nw);
        for (std::uint32_t k = 0; k < nw; ++k)
            for (std::uint32_t m = 0; m < nw; ++m)
                out[k] += in[m] * std::polar(1.0, sign * 2.0 * std::numbers::pi * k * m / nw);
        return out;
    };
    std::vector<C> w(nw);
    for (std::uint32_t m = 0; m + 1 < nw; ++m)
        w[m] = (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (m + 1) / nw)) * sample(std::int64_t{t} + m);
    std::vector<C> spectrum = dft(w, -1.0);
    for (std::uint32_t k = 1; k < nw / 2; ++k)
        spectrum[k] *= 2.0;
    for (std::uint32_t k = nw / 2 + 1; k < nw; ++k)
        spectrum[k] = 0.0;
    std::vector<C> z = dft(spectrum, 1.0);
    for (C& v : z)
        v /= nw;
    std::vector<C> lags(nw);
    for (std::uint32_t tau = 0; tau < nw / 2; ++tau) {
        lags[tau] = z[ctr + tau] * std::conj(z[ctr - tau]);
        if (tau > 0)
            lags[nw - tau] = std::conj(lags[tau]);
    }
    const std::vector<C> column = dft(lags, -1.0);
    std::vector<double> out(nw);
    for (std::uint32_t k = 0; k < nw; ++k)
        out[k] = std::max(column[k].real() / nw, 0.0);
    return out;
}

struct ReferenceCase {
    const char* name;
    std::vector<std::int16_t> frame;
    std::uint32_t choice; // FreqResolution_W
};

} // namespace

// On a table of frames (noise, a tone, a chirp, odd and even lengths, windows of 4 to 64) the
// map's columns equal the distribution written out, within single-precision rounding.
TEST(WignerMap, ColumnsEqualTheDistributionWrittenOut)
{
    std::vector<std::int16_t> noise(301);
    const auto gaussian = tftest::Gaussian(301, 1500.0, 4);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::int16_t>(std::lround(gaussian[i]));
    const ReferenceCase cases[] = {
        {"noise", noise, 0},
        {"noise, finer", noise, 2},
        {"tone", tftest::Tone(1024, 3000, 300, 2000), 0},
        {"chirp", tftest::Chirp(500, 2500, 100, 800, 2000), 1},
        {"short", tftest::Tone(64, 1000, 250, 2000), 0},
    };
    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TfSettings settings;
        settings.FreqResolution_W = c.choice;
        const auto n = static_cast<std::uint32_t>(c.frame.size());
        TfMap map;
        const TfMapInfo info = WignerMap::CalcWignerMap(c.frame.data(), n, 2000, settings, map);
        ASSERT_TRUE(info.ok());
        const auto nw = static_cast<std::uint32_t>(info.lines);
        for (std::uint32_t t : {0u, 1u, n / 2, n - 2, n - 1}) {
            const std::vector<double> expected = LiteralWignerColumn(c.frame, nw, t);
            const double scale = std::max(1.0, *std::max_element(expected.begin(), expected.end()));
            for (std::uint32_t k = 0; k < nw; ++k)
                ASSERT_NEAR(map.Row(k)[t], expected[k], scale * 2e-5) << "column " << t << ", row " << k;
        }
    }
}
