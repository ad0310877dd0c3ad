#include "wave/analysis/MapOutliner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A small wavelet map: W rows of `pitch` cells, of which the band (L rows) and the first n
// columns hold the frame.
struct SmallMap {
    int rows;
    int pitch;
    std::vector<float> cells;
    SmallMap(int r, int p) : rows(r), pitch(p), cells(static_cast<std::size_t>(r) * p, 0.0f) {}
    TfMapView view() { return {cells.data(), rows, pitch}; }
    float& at(int r, int c) { return cells[static_cast<std::size_t>(r) * pitch + c]; }
    void set(std::initializer_list<std::initializer_list<float>> values)
    {
        int r = 0;
        for (const auto& row : values) {
            int c = 0;
            for (float v : row)
                at(r, c++) = v;
            ++r;
        }
    }
};

const std::vector<std::int16_t> kSilent(16, 0);

std::vector<std::pair<int, int>> Marks(const MapOutliner& o, int rows, int cols)
{
    std::vector<std::pair<int, int>> marks;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (o.PeakMark(r, c))
                marks.emplace_back(r, c);
        }
    }
    return marks;
}

using Cells = std::vector<std::pair<int, int>>;

TEST(MapOutliner, MarksLocalMaximaAboveTheLevel)
{
    SmallMap map(4, 8);
    map.set({{0, 0, 0, 0, 0, 0},
             {0, 5, 1, 0, 2, 0},
             {0, 1, 1, 0, 0, 0},
             {9, 9, 9, 9, 9, 9}});  // row 3 lies outside the band of 3 rows
    MapOutliner o;
    o.Allocate(4, 8);
    // 30 % of 10: level 3. Only the 5 qualifies; the 2 is a maximum below the level.
    o.OutlineMap(map.view(), 6, 3, 30.0, 10.0f, kSilent, 1000.0, 1.0);
    EXPECT_EQ(Marks(o, 4, 8), (Cells{{1, 1}}));
    EXPECT_TRUE(o.IsOutlined());
    EXPECT_DOUBLE_EQ(o.OutlineTotal(), 5 + 1 + 2 + 1 + 1);
}

TEST(MapOutliner, LevelZeroMarksFlatAreasAndLevel100OnlyTheMaximum)
{
    SmallMap map(3, 4);
    map.set({{0, 0, 0, 0},
             {0, 3, 0, 0},
             {0, 0, 0, 7}});
    MapOutliner flat;
    flat.Allocate(3, 4);
    flat.OutlineMap(map.view(), 4, 3, 0.0, 7.0f, kSilent, 1000.0, 1.0);
    // Zeros not next to the 3 or the 7 are not below any neighbour.
    EXPECT_EQ(Marks(flat, 3, 4), (Cells{{0, 3}, {1, 1}, {2, 3}}));

    SmallMap zeros(2, 3);
    MapOutliner all;
    all.Allocate(2, 3);
    all.OutlineMap(zeros.view(), 3, 2, 0.0, 0.0f, kSilent, 1000.0, 1.0);
    EXPECT_EQ(Marks(all, 2, 3).size(), 6u);

    MapOutliner top;
    top.Allocate(3, 4);
    top.OutlineMap(map.view(), 4, 3, 100.0, 7.0f, kSilent, 1000.0, 1.0);
    EXPECT_EQ(Marks(top, 3, 4), (Cells{{2, 3}}));
}

TEST(MapOutliner, DecibelFactorFromTheFrameEnergy)
{
    SmallMap map(2, 4);
    map.set({{1, 2, 3, 4}, {0, 0, 0, 10}});
    const std::vector<std::int16_t> samples{100, -100, 100, -100, 30000, 30000};
    MapOutliner o;
    o.Allocate(2, 4);
    o.OutlineMap(map.view(), 4, 2, 50.0, 10.0f, samples, 500.0, 2.0);
    // Four samples count (the band's columns): E = 40000.
    const double level = 10.0 * (std::log10(40000.0 * 1000.0 / 500.0) + 1.0) + 20.0 * std::log10(2.0);
    EXPECT_DOUBLE_EQ(o.OutlineTotal(), 20.0);
    EXPECT_DOUBLE_EQ(o.OutlineScale(), level / 20.0);
}

TEST(MapOutliner, SilentFramesEmptyMapsAndMissingRatesGiveNoDecibels)
{
    SmallMap map(2, 4);
    map.set({{1, 2, 3, 4}});
    const std::vector<std::int16_t> samples{100, 100, 100, 100};
    struct { const std::vector<std::int16_t>* s; double rate; bool emptyMap; } cases[] = {
        {&kSilent, 1000.0, false}, {&samples, 0.0, false}, {&samples, -5.0, false},
        {&samples, 1000.0, true},
    };
    for (const auto& c : cases) {
        SmallMap m = c.emptyMap ? SmallMap(2, 4) : map;
        MapOutliner o;
        o.Allocate(2, 4);
        o.OutlineMap(m.view(), 4, 2, 50.0, 4.0f, *c.s, c.rate, 1.0);
        EXPECT_EQ(o.OutlineScale(), 0.0);
        EXPECT_TRUE(o.IsOutlined());
    }
    // A multiplier of 0 adds no gain term rather than minus infinity.
    MapOutliner o;
    o.Allocate(2, 4);
    o.OutlineMap(map.view(), 4, 2, 50.0, 4.0f, samples, 1000.0, 0.0);
    EXPECT_DOUBLE_EQ(o.OutlineScale(), 10.0 * (std::log10(40000.0) + 1.0) / 10.0);
}

TEST(MapOutliner, GrowsTheConnectedRegionAroundTheNearestMaximum)
{
    SmallMap map(4, 8);
    map.set({{0, 0, 0, 0, 0, 0, 0},
             {0, 8, 5, 0, 0, 9, 0},
             {0, 4, 1, 0, 0, 0, 0},
             {0, 0, 3, 6, 0, 0, 0}});
    MapOutliner o;
    o.Allocate(4, 8);
    o.OutlineMap(map.view(), 7, 4, 50.0, 9.0f, kSilent, 1000.0, 1.0);
    // Nearest mark to (2, 2) is the 8 at (1, 1); 40 % of 8 = 3.2: the 8, 5 and 4 join, and
    // the 6 through no neighbour above 3.2 (the 3 and the 1 are below it).
    ASSERT_TRUE(o.OutlineRegion(map.view(), 7, 4, 40.0, 2, 2));
    const double total = 8 + 5 + 4;
    for (auto [r, c] : Cells{{1, 1}, {1, 2}, {2, 1}}) {
        EXPECT_EQ(map.at(r, c), MapOutliner::kRegionValue) << r << "," << c;
        EXPECT_EQ(o.OutlineValue(r, c), total);
    }
    EXPECT_EQ(map.at(3, 3), 6.0f);
    EXPECT_EQ(o.OutlineValue(3, 3), 0.0);
    EXPECT_EQ(map.at(1, 5), 9.0f);

    // Level 30 % of 8 = 2.4 reaches the 3 and through it the 6.
    o.RestoreMap(map.view());
    ASSERT_TRUE(o.OutlineRegion(map.view(), 7, 4, 30.0, 2, 2));
    EXPECT_EQ(o.OutlineValue(3, 3), 8 + 5 + 4 + 3 + 6);
    EXPECT_EQ(map.at(2, 2), 1.0f);  // below the level, stays outside
}

// A region that winds outwards from its maximum grows to the left, up and down as well as
// to the right: every cell of the spiral joins, each counted once, and nothing else does.
TEST(MapOutliner, SpiralRegionGrowsInEveryDirection)
{
    SmallMap map(7, 9);
    map.set({{2, 2, 2, 2, 2, 2, 2, 2, 2},
             {2, 0, 0, 0, 0, 0, 0, 0, 2},
             {2, 0, 2, 2, 2, 2, 2, 0, 2},
             {2, 0, 2, 0, 0, 0, 2, 0, 2},
             {2, 0, 2, 0, 4, 2, 2, 0, 2},
             {2, 0, 2, 0, 0, 0, 0, 0, 2},
             {2, 2, 2, 0, 0, 0, 0, 0, 1}});
    MapOutliner o;
    o.Allocate(7, 9);
    // Only the 4 reaches 60 % of the maximum: the one mark.
    o.OutlineMap(map.view(), 9, 7, 60.0, 4.0f, kSilent, 1000.0, 1.0);
    ASSERT_EQ(Marks(o, 7, 9), (Cells{{4, 4}}));
    // Half of 4: every 2 joins through the spiral, the 1 and the 0s stay out.
    ASSERT_TRUE(o.OutlineRegion(map.view(), 9, 7, 50.0, 4, 4));
    const double total = 4 + 33 * 2;
    int joined = 0;
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 9; ++c) {
            const float v = o.CopyValue(r, c);
            const bool in = v >= 2.0f;
            EXPECT_EQ(o.OutlineValue(r, c), in ? total : 0.0) << r << "," << c;
            EXPECT_EQ(map.at(r, c), in ? MapOutliner::kRegionValue : v) << r << "," << c;
            joined += in ? 1 : 0;
        }
    }
    EXPECT_EQ(joined, 34);
}

TEST(MapOutliner, FullAndZeroFillLevels)
{
    SmallMap map(3, 5);
    map.set({{1, 2, 1, 0, 7},
             {2, 5, 5, 0, 1},
             {0, 6, 1, 0, 1}});
    MapOutliner o;
    o.Allocate(3, 5);
    o.OutlineMap(map.view(), 5, 3, 60.0, 7.0f, kSilent, 1000.0, 1.0);
    // Marks: the 6 at (2,1) and the 7 at (0,4). Fill 100 % from the 6: only cells of at
    // least 6 connected to it, the seed alone.
    ASSERT_TRUE(o.OutlineRegion(map.view(), 5, 3, 100.0, 2, 0));
    EXPECT_EQ(o.OutlineValue(2, 1), 6.0);
    EXPECT_EQ(o.OutlineValue(1, 1), 0.0);
    // Fill 0 % takes the whole band: every value is at least 0. The second region covers
    // the first and its cells take the later total.
    ASSERT_TRUE(o.OutlineRegion(map.view(), 5, 3, 0.0, 0, 4));
    double sum = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            sum += o.CopyValue(r, c);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(o.OutlineValue(r, c), sum);
            EXPECT_EQ(map.at(r, c), MapOutliner::kRegionValue);
        }
    }
}

TEST(MapOutliner, SeedTiesGoToTheLowerRowThenColumnAndFarClicksStillSelect)
{
    SmallMap map(12, 9);
    map.at(1, 4) = 5;
    map.at(3, 4) = 5;
    map.at(2, 2) = 5;
    map.at(2, 6) = 5;
    MapOutliner o;
    o.Allocate(12, 9);
    o.OutlineMap(map.view(), 9, 5, 50.0, 5.0f, kSilent, 1000.0, 1.0);
    // (2, 4) is 1 away from (1, 4) and (3, 4): the first in scan order wins.
    ASSERT_TRUE(o.OutlineRegion(map.view(), 9, 5, 100.0, 2, 4));
    EXPECT_EQ(o.OutlineValue(1, 4), 5.0);
    EXPECT_EQ(o.OutlineValue(3, 4), 0.0);
    // A click on the map far above a band of 3 rows still finds the nearest mark in it.
    ASSERT_TRUE(o.OutlineRegion(map.view(), 9, 3, 100.0, 11, 7));
    EXPECT_EQ(o.OutlineValue(2, 6), 5.0);
    // The first region keeps its total.
    EXPECT_EQ(o.OutlineValue(1, 4), 5.0);
}

TEST(MapOutliner, NoMarkedMaximumGrowsNothing)
{
    SmallMap map(2, 4);
    map.set({{1, 1, 1, 1}, {1, 1, 1, 1}});
    MapOutliner o;
    o.Allocate(2, 4);
    o.OutlineMap(map.view(), 4, 2, 200.0, 1.0f, kSilent, 1000.0, 1.0);
    EXPECT_FALSE(o.OutlineRegion(map.view(), 4, 2, 50.0, 0, 0));
    EXPECT_EQ(map.at(0, 0), 1.0f);
    // Nothing allocated: nothing to do.
    MapOutliner none;
    EXPECT_FALSE(none.OutlineRegion(map.view(), 4, 2, 50.0, 0, 0));
    none.OutlineMap(map.view(), 4, 2, 0.0, 1.0f, kSilent, 1000.0, 1.0);
    EXPECT_FALSE(none.IsOutlined());
}

TEST(MapOutliner, OutliningAgainStartsFromTheMapAsItWas)
{
    SmallMap map(2, 4);
    map.set({{1, 8, 1, 0}, {0, 1, 0, 0}});
    MapOutliner o;
    o.Allocate(2, 4);
    o.OutlineMap(map.view(), 4, 2, 50.0, 8.0f, kSilent, 1000.0, 1.0);
    ASSERT_TRUE(o.OutlineRegion(map.view(), 4, 2, 10.0, 0, 1));
    EXPECT_EQ(map.at(0, 0), MapOutliner::kRegionValue);
    o.OutlineMap(map.view(), 4, 2, 50.0, 8.0f, kSilent, 1000.0, 1.0);
    EXPECT_EQ(map.at(0, 0), 1.0f);
    EXPECT_EQ(map.at(0, 1), 8.0f);
    EXPECT_DOUBLE_EQ(o.OutlineTotal(), 11.0);
    // The clean command restores the map and drops the totals; the outline stays on.
    ASSERT_TRUE(o.OutlineRegion(map.view(), 4, 2, 10.0, 0, 1));
    o.RestoreMap(map.view());
    EXPECT_EQ(map.at(0, 1), 8.0f);
    EXPECT_EQ(o.OutlineValue(0, 1), 0.0);
    EXPECT_TRUE(o.IsOutlined());
    o.Release();
    EXPECT_FALSE(o.IsOutlined());
    EXPECT_FALSE(o.IsAllocated());
}

TEST(MapOutliner, SwitchedOffItGrowsNothingButStillRestoresAndOutlinesAgainFromTheCopy)
{
    SmallMap map(2, 4);
    map.set({{1, 8, 1, 0}, {0, 1, 0, 0}});
    MapOutliner o;
    o.Allocate(2, 4);
    EXPECT_FALSE(o.HasCopy());
    o.OutlineMap(map.view(), 4, 2, 50.0, 8.0f, kSilent, 1000.0, 1.0);
    ASSERT_TRUE(o.OutlineRegion(map.view(), 4, 2, 10.0, 0, 1));
    o.EndOutlining();
    EXPECT_FALSE(o.IsOutlined());
    EXPECT_TRUE(o.HasCopy());
    EXPECT_FALSE(o.PeakMark(0, 1)) << "the marks are gone";
    EXPECT_FALSE(o.OutlineRegion(map.view(), 4, 2, 10.0, 1, 3)) << "no region without the outline";
    EXPECT_EQ(map.at(1, 3), 0.0f);
    // Outlining again starts from the copy, not from the painted region.
    o.OutlineMap(map.view(), 4, 2, 50.0, 8.0f, kSilent, 1000.0, 1.0);
    EXPECT_EQ(map.at(0, 0), 1.0f);
    EXPECT_TRUE(o.PeakMark(0, 1));
    ASSERT_TRUE(o.OutlineRegion(map.view(), 4, 2, 10.0, 0, 1));
    o.EndOutlining();
    o.RestoreMap(map.view());
    EXPECT_EQ(map.at(0, 0), 1.0f);
    EXPECT_EQ(map.at(0, 1), 8.0f);
}

TEST(MapOutliner, OutOfRangeBandsAndCellsAreClipped)
{
    SmallMap map(2, 4);
    map.set({{1, 8, 1, 0}, {0, 1, 0, 0}});
    MapOutliner o;
    o.Allocate(2, 4);
    // A band and sample count beyond the buffers are clipped to them.
    o.OutlineMap(map.view(), 100000, 50, 50.0, 8.0f, kSilent, 1000.0, 1.0);
    EXPECT_DOUBLE_EQ(o.OutlineTotal(), 11.0);
    EXPECT_TRUE(o.OutlineRegion(map.view(), 100000, 50, 10.0, -1, 0));
    std::vector<std::uint8_t> small(2, 0);
    o.GrowRegionCell(1, 3, small, small, 0.0, map.view(), 4, 2);  // planes too small
    o.GrowRegionCell(5, 0, small, small, 0.0, map.view(), 4, 2);  // outside the band
    EXPECT_FALSE(o.PeakMark(-1, 0));
    EXPECT_EQ(o.OutlineValue(2, 0), 0.0);
}

}  // namespace
