// What a map takes and gives back: rows as long as the frame's map needs, stopping a long
// computation through its progress, and the map storage's own operations.
#include "wave/analysis/ChoiWilliamsMap.h"
#include "wave/analysis/WaveletMap.h"
#include "wave/analysis/WignerMap.h"

#include "TfTestSignals.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using MapFunction = std::function<TfMapInfo(const std::int16_t*, std::uint32_t, std::uint32_t, const TfSettings&,
                                            TfMap&, TfProgress*)>;

struct MapKind {
    const char* name;
    MapFunction calc;
};

const MapKind kKinds[] = {{"Wavelet", WaveletMap::CalcWaveletMap},
                          {"ChoiWilliams", ChoiWilliamsMap::CalcChoiWilliamsMap},
                          {"Wigner", WignerMap::CalcWignerMap}};

// Stops after a given number of steps and counts what it was told.
class StoppingProgress : public TfProgress {
public:
    explicit StoppingProgress(int stopAfter) : stopAfter_(stopAfter) {}
    void Begin(std::uint32_t, std::int32_t range) override { this->range = range; }
    void Step() override { ++steps; }
    void End() override { ++ends; }
    bool Cancelled() override
    {
        ++asked;
        return steps >= stopAfter_;
    }

    std::int32_t range = 0;
    int steps = 0, ends = 0, asked = 0;

private:
    int stopAfter_;
};

class MapKinds : public ::testing::TestWithParam<MapKind> {};

// A computation stopped part-way ends there: the bar is closed, nothing of the partial map
// is left, and the result says it was cancelled rather than refused.
TEST_P(MapKinds, CancelledComputationStopsAndLeavesNoMap)
{
    const std::uint32_t n = 4000;
    const auto x = tftest::Tone(n, 2000, 150, 2000);
    TfMap map;
    StoppingProgress progress(10);
    const TfMapInfo info = GetParam().calc(x.data(), n, 2000, TfSettings{}, map, &progress);

    EXPECT_FALSE(info.ok());
    EXPECT_TRUE(info.cancelled);
    EXPECT_EQ(progress.ends, 1);
    EXPECT_GE(progress.steps, 10);
    EXPECT_LE(progress.steps, 11); // Wigner steps two samples at a time
    EXPECT_LT(progress.steps, progress.range);
    EXPECT_TRUE(map.Empty());
    EXPECT_EQ(map.Cells(), 0u);
}

// Asked after every step and never cancelling, the map is the same as without progress.
TEST_P(MapKinds, ProgressThatNeverStopsChangesNothing)
{
    const std::uint32_t n = 3001;
    const auto x = tftest::Chirp(n, 2000, 100, 600, 2000);
    TfMap plain, watched;
    const TfMapInfo a = GetParam().calc(x.data(), n, 2000, TfSettings{}, plain, nullptr);
    StoppingProgress progress(1 << 30);
    const TfMapInfo b = GetParam().calc(x.data(), n, 2000, TfSettings{}, watched, &progress);
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    EXPECT_FALSE(b.cancelled);
    EXPECT_GE(progress.asked, progress.range / 2);
    ASSERT_EQ(plain.Cells(), watched.Cells());
    EXPECT_TRUE(std::equal(plain.Data(), plain.Data() + plain.Cells(), watched.Data()));
}

// Rows are as long as the map's columns, not the longest row any frame could need.
TEST_P(MapKinds, RowsHoldTheColumnsOfTheFrame)
{
    const std::uint32_t n = 5000;
    const auto x = tftest::Tone(n, 2000, 150, 2000);
    TfMap map;
    const TfMapInfo info = GetParam().calc(x.data(), n, 2000, TfSettings{}, map, nullptr);
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(map.Columns(), static_cast<std::size_t>(info.columns));
    EXPECT_EQ(map.Cells(), map.Rows() * map.Columns());
    EXPECT_EQ(map.View().pitch, info.columns);
    EXPECT_LT(map.Columns(), TfMap::MaxColumns);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MapKinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<MapKind>& info) { return std::string(info.param.name); });

// The largest Wigner map of a 16,384-sample frame takes 1,024 rows of 16,384 cells: 64 MB,
// a quarter of what rows of 65,536 cells took.
TEST(TfMapStorage, WignerMapOfThePerfectChoiceIsSizedToTheFrame)
{
    TfSettings settings;
    settings.FreqResolution_W = 4;
    WignerGrid grid;
    ASSERT_EQ(WignerMap::SetWignerSteps(16384, 2000, settings, grid), "");
    EXPECT_EQ(grid.Nw, 1024u);
    TfMap map;
    const auto x = tftest::Tone(1200, 2000, 150, 2000); // the same window from 1,024 samples on
    ASSERT_TRUE(WignerMap::CalcWignerMap(x.data(), 1200, 2000, settings, map).ok());
    EXPECT_EQ(map.Rows(), 1024u);
    EXPECT_EQ(map.Columns(), 1200u);
}

TEST(TfMapStorage, ResetZeroesAndWidenKeepsEveryCell)
{
    TfMap map;
    map.Reset(3, 4);
    EXPECT_EQ(map.Cells(), 12u);
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 4; ++c)
            map.Row(r)[c] = static_cast<float>(10 * r + c + 1);

    map.Widen(7);
    ASSERT_EQ(map.Columns(), 7u);
    ASSERT_EQ(map.Rows(), 3u);
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_EQ(map.Row(r)[c], static_cast<float>(10 * r + c + 1)) << r << "," << c;
        for (std::size_t c = 4; c < 7; ++c)
            EXPECT_EQ(map.Row(r)[c], 0.0f) << r << "," << c;
    }
    map.Widen(5); // never narrows
    EXPECT_EQ(map.Columns(), 7u);
    map.Widen(TfMap::MaxColumns + 10);
    EXPECT_EQ(map.Columns(), TfMap::MaxColumns);
    EXPECT_EQ(map.Row(2)[3], 24.0f);

    map.Reset(2, 5);
    EXPECT_EQ(map.Cells(), 10u);
    EXPECT_EQ(map.Row(1)[4], 0.0f);
    map.Reset(2); // a row of the longest frame's columns by default
    EXPECT_EQ(map.Columns(), TfMap::MaxColumns);
}

TEST(TfMapStorage, ImpossibleSizeIsRefusedAndLeavesTheMapEmpty)
{
    TfMap map;
    map.Reset(2, 3);
    EXPECT_FALSE(map.TryReset(std::size_t{1} << 60, 16));
    EXPECT_TRUE(map.Empty());
    EXPECT_EQ(map.Cells(), 0u);
}

} // namespace
