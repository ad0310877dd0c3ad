/*
 * Checks the Choi-Williams time-frequency map from the outside in: first the grid chosen for a
 * frame, then maps of tones, chirps and a burst, and finally single columns against a slow
 * reference. SetChoiWilliamsSteps fills a grid, CalcChoiWilliamsMap fills a map with its info, and
 * ChoiWilliamsColumn turns one window into one column in place. The tests share no state. Two
 * counting schemes meet here: rows and columns of the map count from 0, while centres, window
 * starts and time steps count from 1, hence the many offsets of one.
 */
#include "wave/analysis/ChoiWilliamsMap.h"

#include "TfTestSignals.h"

#include <cmath>
#include <complex>
#include <numbers>

#include <gtest/gtest.h>

namespace {

using tftest::PeakRow;

struct GridCase {
    std::uint32_t n;
    std::uint32_t rate;   // kHz
    std::uint32_t freqCw; // kHz
    std::uint32_t timeCw; // µs
};

class ChoiWilliamsGridTest : public ::testing::TestWithParam<GridCase> {};

// The rows span 0 to half the sampling rate, the step is at least as fine as asked (or as
// fine as the frame allows when it is shorter than the resolution needs) and never finer
// than half of that, and the columns cover the frame at the asked time step.
TEST_P(ChoiWilliamsGridTest, RowsReachNyquistAndColumnsCoverTheFrame)
{
    // For 4096 samples at 2000 kHz, asked for 5 kHz and 2 µs, a size of 1024 meets all the checks:
    // 256 lines of 3.90625 kHz reach 1000 kHz, and the time step is 8 half-samples.
    const GridCase c = GetParam();
    TfSettings settings;
    settings.FreqResolution_CW = c.freqCw;
    settings.TimeResolution_CW = c.timeCw;
    ChoiWilliamsGrid grid;
    ASSERT_EQ(ChoiWilliamsMap::SetChoiWilliamsSteps(c.n, c.rate, settings, grid), "");

    EXPECT_DOUBLE_EQ(grid.lines * grid.freqStep, c.rate / 2.0);
    EXPECT_EQ(grid.size, 1u << grid.log2Size);
    EXPECT_EQ(grid.lines, static_cast<std::int32_t>(grid.size / 4));
    // A frame of n samples cannot resolve finer than rate / n, so the coarser of that and the
    // requested step sets the limit. Since the size is a power of two, the step can only halve or
    // double, which is why it must land in (reachable / 2, reachable].
    const double reachable = std::max<double>(c.freqCw, static_cast<double>(c.rate) / c.n);
    EXPECT_LE(grid.freqStep, reachable);
    EXPECT_GT(grid.freqStep, reachable / 2.0);

    const double frameMks = 1000.0 * c.n / c.rate;
    // The number of steps is rounded down: 1000 samples at 1000 kHz last 1000 µs, so 3 µs steps
    // give 333 columns (999 µs), and one more would overrun. The small slack absorbs rounding in
    // frameMks.
    EXPECT_LE(grid.timeSteps * static_cast<double>(c.timeCw), frameMks + 1e-6);
    EXPECT_GT((grid.timeSteps + 1) * static_cast<double>(c.timeCw), frameMks);
    EXPECT_FLOAT_EQ(grid.timeStep, 2.0f * c.rate * c.timeCw / 1000.0f);
}

// Only the 256-sample case is limited by its frame: 2000 / 256 = 7.8125 kHz is coarser than the 5
// kHz asked for.
INSTANTIATE_TEST_SUITE_P(Grids, ChoiWilliamsGridTest,
                         ::testing::Values(GridCase{4096, 2000, 5, 2}, GridCase{16384, 2000, 5, 2},
                                           GridCase{1000, 1000, 10, 3}, GridCase{256, 2000, 5, 2},
                                           GridCase{32768, 5000, 20, 1}, GridCase{65536, 2000, 5, 4},
                                           GridCase{3000, 500, 1, 7}));

class ChoiWilliamsTone : public ::testing::TestWithParam<double> {};

// A tone shows on the row nearest its frequency, all along the frame.
TEST_P(ChoiWilliamsTone, PeaksOnTheRowOfItsFrequency)
{
    const double freq = GetParam();
    const TfSettings settings;
    const std::uint32_t n = 4096, rate = 2000;
    const auto x = tftest::Tone(n, 2000, freq, rate);
    TfMap map;
    const TfMapInfo info = ChoiWilliamsMap::CalcChoiWilliamsMap(x.data(), n, rate, settings, map);
    ASSERT_TRUE(info.ok()) << info.refusal;
    ASSERT_EQ(map.Rows(), static_cast<std::size_t>(info.lines));

    // Row 0 stands for one frequency step, not for zero, so the rounded multiple is reduced by
    // one. With a step of 3.90625 kHz, 250 kHz is multiple 64 and belongs on row 63.
    const auto row = static_cast<std::size_t>(std::lround(freq / info.freqStep) - 1);
    // The outer eighths of the frame are left out, because windows there cannot be centred on
    // their column.
    for (std::int32_t column = info.columns / 8; column < 7 * info.columns / 8; column += info.columns / 8)
        EXPECT_EQ(PeakRow(map, static_cast<std::size_t>(column)), row) << "column " << column;
    EXPECT_NEAR(info.RowFrequency(static_cast<std::int32_t>(row)), freq, info.freqStep / 2);
}

INSTANTIATE_TEST_SUITE_P(Tones, ChoiWilliamsTone,
                         ::testing::Values(62.5, 150.0, 200.0, 250.0, 333.0, 600.0, 900.0));

TEST(ChoiWilliamsMap, ChirpRidgeFollowsItsInstantaneousFrequency)
{
    const TfSettings settings;
    const std::uint32_t n = 8192, rate = 2000;
    const double f0 = 100, f1 = 700;
    const auto x = tftest::Chirp(n, 3000, f0, f1, rate);
    TfMap map;
    const TfMapInfo info = ChoiWilliamsMap::CalcChoiWilliamsMap(x.data(), n, rate, settings, map);
    ASSERT_TRUE(info.ok());
    for (std::int32_t column = info.columns / 8; column < 7 * info.columns / 8; column += info.columns / 16) {
        // Column k (from 0) is centred on half-sample (k+1)·timeStep.
        const auto sample = static_cast<std::uint32_t>((column + 1) * settings.TimeResolution_CW * rate / 1000);
        // The position stays fractional, with the same offset of one as the rows; the peak may
        // then lie up to two rows away while the frequency sweeps through the window.
        const double expected = tftest::ChirpFrequency(n, f0, f1, sample) / info.freqStep - 1;
        EXPECT_NEAR(static_cast<double>(PeakRow(map, static_cast<std::size_t>(column))), expected, 2.0)
            << "column " << column;
    }
}

// The column formula written out plainly: lag sums under exp(−σπ²((i−c)/2τ)²) (terms at
// e^−60 or below left out), a plain DFT over the lags, the positive real parts scaled.
std::vector<double> LiteralColumn(const std::vector<float>& p, std::uint32_t size, int centre, double sigma)
{
    // The factor is π² to seven digits. The centre passed in counts from 1, like i below.
    const double k = sigma * 9.869604;
    std::vector<double> bre(size / 2, 0.0);
    // Lag 0 would divide by zero, so bre[0] stays 0 and adds nothing to the transform.
    for (std::uint32_t tau = 1; tau < size / 2; ++tau) {
        double sum = 0.0;
        // The bounds keep both factors inside the window. For size 128 and lag 3, i runs from 4 to
        // 125, which reads entries 0 and 6 first and 121 and 127 last.
        for (std::uint32_t i = tau + 1; i <= size - tau; ++i) {
            const double q = (static_cast<double>(i) - centre) / (2.0 * tau);
            const double e = -k * q * q;
            if (e > -60.0)
                sum += std::exp(e) * p[i - tau - 1] * p[i + tau - 1];
        }
        bre[tau] = sum / (2.0 * tau);
    }
    const std::uint32_t half = size / 2;
    std::vector<double> out(size / 4);
    // Bin 0 is skipped, so out[0] holds bin 1. The two factors of a product lie 2·tau entries
    // apart, so a transform over size / 2 lags reaches half the sampling rate at bin size / 4.
    for (std::uint32_t bin = 1; bin <= size / 4; ++bin) {
        double re = 0.0;
        for (std::uint32_t t = 0; t < half; ++t)
            re += bre[t] * std::cos(2.0 * std::numbers::pi * bin * t / half);
        re /= std::sqrt(static_cast<double>(half));
        out[bin - 1] = re > 0.0 ? 2.0 * re * std::sqrt(size * sigma * std::numbers::pi / 2.0) : 0.0;
    }
    return out;
}

TEST(ChoiWilliamsMap, ColumnMatchesTheFormulaWrittenOut)
{
    const std::uint32_t size = 128;
    const auto noise = tftest::Gaussian(size, 500.0, 11);
    std::vector<float> segment(noise.begin(), noise.end());
    // Centres 1 and 128 are the first and last entries of the window, where the kernel is cut off
    // on one side.
    for (int centre : {1, 40, 65, 128}) {
        for (float sigma : {1.0f, 20.0f}) {
            const std::vector<double> expected = LiteralColumn(segment, size, centre, sigma);
            // The column function overwrites its input, so each run needs a fresh copy of the
            // segment.
            std::vector<float> work = segment;
            ASSERT_EQ(ChoiWilliamsMap::ChoiWilliamsColumn(work.data(), size, 7, centre, sigma), size / 4);
            // The tolerance follows the largest expected value, but starting from 1 keeps it from
            // shrinking to nothing in a weak column.
            double scale = 1.0;
            for (double v : expected)
                scale = std::max(scale, v);
            for (std::uint32_t k = 0; k < size / 4; ++k)
                EXPECT_NEAR(work[k], expected[k], scale * 1e-5) << "centre " << centre << " bin " << k;
            // The column takes up only the first quarter of the buffer; the rest must come back
            // cleared, not holding old samples.
            for (std::uint32_t k = size / 4; k < size; ++k)
                EXPECT_EQ(work[k], 0.0f);
        }
    }
}

// Each column of the map is the column function on the window of the half-sample sequence
// (midpoints of neighbouring samples at the odd places) around the column's time.
TEST(ChoiWilliamsMap, MapColumnsAreColumnsOfTheHalfSampleSequence)
{
    const TfSettings settings;
    const std::uint32_t n = 3000, rate = 2000;
    const auto noise = tftest::Gaussian(n, 800.0, 5);
    std::vector<std::int16_t> x(n);
    for (std::uint32_t i = 0; i < n; ++i)
        x[i] = static_cast<std::int16_t>(std::lround(noise[i]));
    TfMap map;
    const TfMapInfo info = ChoiWilliamsMap::CalcChoiWilliamsMap(x.data(), n, rate, settings, map);
    ASSERT_TRUE(info.ok());
    ChoiWilliamsGrid grid;
    ASSERT_EQ(ChoiWilliamsMap::SetChoiWilliamsSteps(n, rate, settings, grid), "");

    // Entries 1, 3, 5 and so on receive midpoints and the others stay zero. The last sample has no
    // right neighbour and is paired with 0: samples {4, 8} give {0, 6, 0, 4}.
    std::vector<float> y(2 * n, 0.0f);
    for (std::uint32_t i = 1; i <= n; ++i)
        y[2 * i - 1] = 0.5f * (x[i - 1] + (i < n ? x[i] : 0));
    // These steps count from 1 and include both ends, where the window has to be shifted to stay
    // inside the sequence.
    for (std::int32_t s : {1, 50, grid.timeSteps / 2, grid.timeSteps - 3, grid.timeSteps}) {
        const float position = s * grid.timeStep;
        const auto b = static_cast<std::int64_t>(position - grid.size / 2);
        const std::int64_t last = 2 * n - grid.size + 1;
        // The window is centred where possible and otherwise pushed inside. With size 1024 and
        // time step 8, last is 4977: position 400 gives start 1, position 3000 gives 2488, and
        // position 6000 gives 4977.
        const std::int64_t start = (b < 1 || last < 1) ? 1 : std::min(b, last);
        std::vector<float> segment(y.begin() + (start - 1), y.begin() + (start - 1 + grid.size));
        // A shifted window no longer has the column's time in its middle, so the centre moves
        // instead: in the same example it is 400, 513 and 1024.
        const auto centre = static_cast<std::int32_t>(static_cast<std::int64_t>(position) - start + 1);
        ChoiWilliamsMap::ChoiWilliamsColumn(segment.data(), grid.size, grid.log2Size, centre,
                                            static_cast<float>(settings.Sigma));
        for (std::int32_t l = 0; l < grid.lines; ++l)
            EXPECT_NEAR(map.Row(static_cast<std::size_t>(l))[s - 1], segment[static_cast<std::size_t>(l)],
                        1e-4f * std::max(1.0f, info.max))
                << "column " << s << " row " << l;
    }
}

// A frame shorter than the window the resolution needs is analysed whole: a burst in its
// second half shows in the columns of the second half.
TEST(ChoiWilliamsMap, ShortFrameIsAnalysedWhole)
{
    const TfSettings settings;
    const std::uint32_t n = 256, rate = 2000;
    std::vector<std::int16_t> x(n, 0);
    const auto tone = tftest::Tone(n, 3000, 250, rate);
    // Only samples 160 to 255 carry the tone; the earlier ones remain silent.
    for (std::uint32_t i = 160; i < n; ++i)
        x[i] = tone[i];
    TfMap map;
    const TfMapInfo info = ChoiWilliamsMap::CalcChoiWilliamsMap(x.data(), n, rate, settings, map);
    ASSERT_TRUE(info.ok());
    ChoiWilliamsGrid grid;
    ChoiWilliamsMap::SetChoiWilliamsSteps(n, rate, settings, grid);
    ASSERT_GE(grid.size, 2 * n); // the window covers the whole sequence

    // Column k lies at sample (k+1)·timeStep/2.
    const auto columnOf = [&](std::uint32_t sample) { return static_cast<std::size_t>(2.0f * sample / grid.timeStep) - 1; };
    const auto row = static_cast<std::size_t>(std::lround(250.0 / info.freqStep) - 1);
    // Sample 210 lies near the middle of the burst. With a time step of 8 it is half-sample 420,
    // which truncates to step 52 and so column 51.
    const float burst = map.Row(row)[columnOf(210)];
    EXPECT_GT(burst, 0.5f * info.max);
    EXPECT_EQ(PeakRow(map, columnOf(210)), row);
    // Sample 60 is a hundred samples before the burst, so energy here would mean the kernel smears
    // in time or the columns are misplaced.
    EXPECT_LT(map.Row(row)[columnOf(60)], 0.05f * burst);
}

TEST(ChoiWilliamsMap, CellsAreNeverNegative)
{
    const TfSettings settings;
    const std::uint32_t n = 2048;
    const auto x = tftest::Chirp(n, 5000, 50, 900, 2000);
    TfMap map;
    const TfMapInfo info = ChoiWilliamsMap::CalcChoiWilliamsMap(x.data(), n, 2000, settings, map);
    ASSERT_TRUE(info.ok());
    float largest = 0.0f;
    for (std::int32_t r = 0; r < info.lines; ++r) {
        for (std::int32_t c = 0; c < info.columns; ++c) {
            const float v = map.Row(static_cast<std::size_t>(r))[c];
            ASSERT_GE(v, 0.0f);
            largest = std::max(largest, v);
        }
    }
    // Exact equality is intended: the reported maximum must be the value of a stored cell, not one
    // taken before a later scaling or rounding.
    EXPECT_EQ(largest, info.max);
}

} // namespace
