/*
 * Checks the tests that decide on a single hit: interval conditions, flags, the formula band and
 * the polygon region, together with the cluster grid and the key lists they draw on. Channel
 * tables are built in memory, so no file is read. A tests object works on a channels object and
 * the services, and takes a grid only when one is set. The grid itself must be set up, allocated,
 * counted and divided in that order before its counts are used.
 */
#include "tests/main/post/FakeFilterServices.h"
#include "main/post/filter/engine/ClusterGrid.h"
#include "main/post/filter/engine/FileChannelTables.h"
#include "main/post/filter/engine/FilterChannels.h"
#include "main/post/filter/engine/FilterHitTests.h"
#include "main/post/filter/engine/FilterKeys.h"
#include "main/post/filter/engine/FilterRegion.h"
#include "tests/main/post/PostFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using post_files::Hit;
using namespace filter_key;

// Each channel gets the same scale of 2, load of 1000 and gain, which the decibel figures below
// rest on. The last argument of Assign is the start second: a hit at second 1010 has the time 10.
FilterChannels Channels(std::uint32_t count, bool gainInRecord = false, double gainDb = 0)
{
    FileChannelTables tables;
    tables.channels = count;
    tables.dbBase = 1;
    tables.adcScale.assign(count, 2.0);
    tables.gainDb.assign(count, gainDb);
    tables.loadOhm.assign(count, 1000);
    FilterChannels channels;
    channels.Assign(tables, gainInRecord, 1000);
    return channels;
}

// A condition on the key with up to three intervals; a bound of NAN is not given.
TAG_FILTER_COND Cond(std::int32_t key, std::vector<std::pair<double, double>> intervals)
{
    // Zeroing leaves the bound bits of the intervals not given clear, which marks them as unused.
    TAG_FILTER_COND c{};
    c.key = key;
    c.enabled = 1;
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        const auto [low, high] = intervals[i];
        if (!std::isnan(low)) {
            // Value and bit go together: the value alone would be ignored, since a clear bit means
            // the bound is open.
            c.low[i] = low;
            c.bounds[i] |= COND_LOW_BOUND;
        }
        if (!std::isnan(high)) {
            c.high[i] = high;
            c.bounds[i] |= COND_HIGH_BOUND;
        }
    }
    return c;
}

// tests is built from channels and services, so it has to be declared after them.
struct Fixture {
    FakeFilterServices services;
    FilterChannels channels = Channels(4);
    FilterHitTests tests{channels, services};
};

TEST(FilterHitTests, IntervalsAreInclusiveAndAMissingBoundIsOpen)
{
    Fixture f;
    constexpr double none = NAN;
    // An interval with neither bound is skipped and does not count as open on both sides;
    // otherwise 149 would pass in the fourth case. The intervals are alternatives: 350 fails the
    // first one, up to 10, and passes by the third, 300 to 400.
    const struct {
        TAG_FILTER_COND cond;
        std::uint16_t amplitude;
        bool holds;
    } cases[] = {
        {Cond(kAmplitudeAdc, {{100, 200}}), 100, true},
        {Cond(kAmplitudeAdc, {{100, 200}}), 200, true},
        {Cond(kAmplitudeAdc, {{100, 200}}), 201, false},
        {Cond(kAmplitudeAdc, {{none, none}, {150, none}}), 149, false},
        {Cond(kAmplitudeAdc, {{none, none}, {150, none}}), 60000, true},
        {Cond(kAmplitudeAdc, {{none, 10}, {none, none}, {300, 400}}), 350, true},
        {Cond(kAmplitudeAdc, {}), 100, false}, // no interval used: nothing holds
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.tests.TestCondition(c.cond, Hit(1000, 0, 0, c.amplitude), 0), c.holds) << c.amplitude;
}

TEST(FilterHitTests, TimeCountsWholeSecondsSinceTheStart)
{
    Fixture f;
    // The hit lies 10.9 s after the start at second 1000; the fraction is cut off, not rounded.
    EXPECT_EQ(f.tests.ConditionValue(kTime, Hit(1010, 900000, 0), 0), 10.0);
    EXPECT_EQ(f.tests.FormulaValueByKey(kTime, Hit(1010, 900000, 0), 0), 10);
    // The region axis takes the fraction, by its divisor.
    EXPECT_EQ(f.tests.AxisValueByKey(kTime, 0.1, Hit(1010, 900000, 0)), 109);
}

TEST(FilterHitTests, AChannelIntervalOfThreeKeepsTheThirdChannelOnly)
{
    Fixture f;
    // Users' channel numbers start at 1 and those in the record at 0, so the interval 3 to 3
    // matches record channel 2.
    const TAG_FILTER_COND third = Cond(kChannel, {{3, 3}});
    for (std::uint16_t ch = 0; ch < 4; ++ch)
        EXPECT_EQ(f.tests.TestCondition(third, Hit(1000, 0, ch), 0), ch == 2) << ch;
    // A channel the file does not have fails every condition and gives no values.
    EXPECT_FALSE(f.tests.TestCondition(Cond(kCounts, {{NAN, NAN}}), Hit(1000, 0, 4), 0));
    // Index 4 is one past the last of the four channels; the answer is 0 and no table entry is
    // used.
    EXPECT_EQ(f.tests.FormulaValueByKey(kAmplitudeAdc, Hit(1000, 0, 4), 0), 0);
}

TEST(FilterHitTests, FlagsAndTheUnlocatedHitAreTestsWithoutIntervals)
{
    Fixture f;
    TAG_EV_DATA_OUT hit = Hit(1000, 0, 1);
    hit.flags = HIT_FLAG_D;
    EXPECT_TRUE(f.tests.TestCondition(Cond(kFlagD, {}), hit, 0));
    EXPECT_FALSE(f.tests.TestCondition(Cond(kFlagA, {}), hit, 0));
    // A fresh hit has no coordinates until SetCoordinates gives it some, which turns this same
    // condition false below.
    EXPECT_TRUE(f.tests.TestCondition(Cond(kNotLocated, {}), hit, 0));
    EXPECT_FALSE(f.tests.TestCondition(Cond(kFlagO, {}), hit, 0)) << "no waves";
    post_files::SetCoordinates(hit, 10, 20);
    EXPECT_FALSE(f.tests.TestCondition(Cond(kNotLocated, {}), hit, 0));
    // A disabled condition holds.
    TAG_FILTER_COND off = Cond(kAmplitudeAdc, {{1, 2}});
    // Cond always switches the condition on, so it is switched off afterwards.
    off.enabled = 0;
    EXPECT_TRUE(f.tests.TestCondition(off, hit, 0));
}

TEST(FilterHitTests, AmplitudeInDecibelsSubtractsTheHitsOwnGainWhenTheFileRecordsOne)
{
    FakeFilterServices services;
    // Both have a channel gain of 20 dB. Where the records hold a gain, the hit's 40 replaces the
    // channel's 20 and is not added to it: 120 - 20 = 100 against 120 - 40 = 80.
    const FilterChannels channelGain = Channels(2, false, 20);
    const FilterChannels hitGain = Channels(2, true, 20);
    TAG_EV_DATA_OUT hit = Hit(1000, 0, 0, 500);
    hit.gain = 40;
    // 20 lg(2 / 1 x 500 x 1000) = 120 dB before the gain.
    EXPECT_NEAR(FilterHitTests(channelGain, services).ConditionValue(kAmplitudeDb, hit, 0), 100.0, 1e-9);
    EXPECT_NEAR(FilterHitTests(hitGain, services).ConditionValue(kAmplitudeDb, hit, 0), 80.0, 1e-9);
    // The scale follows the hit's gain too: 2 / 10^(40/20) microvolts per unit.
    EXPECT_NEAR(FilterHitTests(hitGain, services).ConditionValue(kAmplitudeMcv, hit, 0), 10.0, 1e-9);
}

// Builds a formula that compares the amplitude with a function of B: B is multiplied by a ± da,
// and op joins b ± db to the product.
TAG_FILTER_FORMULA Formula(std::int32_t keyB, std::int32_t relation, std::int32_t function, std::int32_t op, float a,
                           float da, float b, float db)
{
    TAG_FILTER_FORMULA f{};
    f.keyA = kAmplitudeAdc;
    f.keyB = keyB;
    f.relation = relation;
    f.function = function;
    f.op = op;
    f.a = a;
    f.da = da;
    f.b = b;
    f.db = db;
    return f;
}

TEST(FilterHitTests, FormulaBand)
{
    Fixture f;
    using namespace formula_code;
    // A = 100, B = counts.
    const TAG_EV_DATA_OUT hit = Hit(1000, 0, 0, 100, 200, 10);
    TAG_EV_DATA_OUT noCounts = hit;
    noCounts.counts = 0;
    // 1/B with B = 0 fails whatever the relation.
    for (std::int32_t relation : {kInside, kAbove, kNotBelow, kBelow, kNotAbove})
        EXPECT_FALSE(f.tests.TestFormulaBand(Formula(kCounts, relation, kInverse, 0, 1, 0, 0, 0), noCounts, 0));
    // B x [9, 11] - [5, 10]: the band [90 - 10, 110 - 5] = [80, 105], both ends inside.
    const auto band = [&](std::int32_t relation, std::uint16_t a) {
        TAG_EV_DATA_OUT h = hit;
        h.amplitude = a;
        // With a minus the low end needs the largest offset and the high end the smallest. 7.5 and
        // 2.5 are exact in binary, so the ends fall exactly on 80 and 105.
        return f.tests.TestFormulaBand(Formula(kCounts, relation, kItself, kMinus, 10, 1, 7.5f, 2.5f), h, 0);
    };
    EXPECT_TRUE(band(kInside, 80));
    EXPECT_TRUE(band(kInside, 105));
    EXPECT_FALSE(band(kInside, 79));
    EXPECT_FALSE(band(kInside, 106));
    EXPECT_TRUE(band(kAbove, 106));
    EXPECT_TRUE(band(kBelow, 79));
    EXPECT_TRUE(band(kNotAbove, 105));
    EXPECT_FALSE(band(kNotBelow, 79));
    // 90 lies within the band, so the refusal can only come from the relation.
    EXPECT_FALSE(band(99, 90)) << "an unknown relation";
    // lg and ln refuse a B of 0.
    EXPECT_FALSE(f.tests.TestFormulaBand(Formula(kCounts, kNotAbove, kLog10, 0, 1, 0, 0, 0), noCounts, 0));
}

TEST(FilterHitTests, ARegionWithAScaleOfZeroRejectsEveryHit)
{
    Fixture f;
    FilterRegion region;
    region.polygon = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    region.map.codeX = kAmplitudeDb;
    region.map.codeY = kCounts;
    region.map.divisorX = region.map.divisorY = 1;
    region.map.scaleX = 1;
    region.map.scaleY = 10;
    region.map.maxX = region.map.maxY = 100000;
    // The amplitude gives x = 120 dB as above, and the 10 counts times the scale of 10 give y =
    // 100, well inside the square.
    const TAG_EV_DATA_OUT hit = Hit(1000, 0, 0, 500, 200, 10);
    EXPECT_TRUE(f.tests.TestRegion(region, hit));
    // A scale of 0 would put the point on the lower edge at y = 0; the hit is refused instead.
    region.map.scaleY = 0;
    EXPECT_FALSE(f.tests.TestRegion(region, hit));
    // Outside the polygon, outside the axis range, and a logarithmic axis below 1.
    region.map.scaleY = 200;
    // 10 counts x 200 = 2000, above the square's top edge at 1000.
    EXPECT_FALSE(f.tests.TestRegion(region, hit));
    region.map.scaleY = 10;
    region.map.maxY = 5;
    // The axis range applies to the value before scaling: 10 counts exceed 5, although the scaled
    // point (120, 100) is still within the polygon.
    EXPECT_FALSE(f.tests.TestRegion(region, hit));
    region.map.maxY = 100000;
    region.map.logY = 1;
    region.map.logFactorY = 1;
    TAG_EV_DATA_OUT silent = hit;
    silent.counts = 0;
    EXPECT_FALSE(f.tests.TestRegion(region, silent));
}

// The bounds are signed but stored in unsigned fields. The casts keep the bits, so a lower bound
// of -1000 comes back as -1000 in the grid.
TAG_MEAS_HEADER GridHeader(std::int32_t xMax, std::int32_t xMin, std::uint32_t cell)
{
    TAG_MEAS_HEADER header{};
    header.locSchemeType = 0;
    header.locContentFlags = 1;
    header.locExtents[0] = static_cast<std::uint32_t>(xMax);
    header.locExtents[3] = static_cast<std::uint32_t>(xMin);
    header.locScales[0] = cell;
    return header;
}

TEST(FilterHitTests, AHitOnTheGridsUpperBoundCountsInTheLastCell)
{
    ClusterGrid grid;
    // 0 to 95 mm in cells of 10: ten cells, the upper bound moved to 100.
    ASSERT_TRUE(grid.Setup(GridHeader(95, 0, 10)));
    EXPECT_EQ(grid.nx, 10u);
    EXPECT_EQ(grid.xMax, 100);
    ASSERT_TRUE(grid.AllocateCounts());
    TAG_EV_DATA_OUT onBound = Hit(1000, 0, 0);
    post_files::SetCoordinates(onBound, 100, 0);
    TAG_EV_DATA_OUT inLast = Hit(1000, 0, 0);
    post_files::SetCoordinates(inLast, 95, 0);
    // 100 / 10 would be index 10, one past the ten cells; the bound is counted into the last one,
    // index 9.
    EXPECT_EQ(grid.CellOf(onBound), 9u);
    for (int i = 0; i < 4; ++i)
        grid.Count(onBound);
    grid.Count(inLast);
    grid.DivideCounts(GridHeader(95, 0, 10)); // no Y cells: two records per located event
    // Four hits on the bound and one at 95 make 5 in the cell; halved as whole numbers, that is 2.
    EXPECT_EQ(grid.CountOf(inLast), 2u);
    // A hit not located falls in no cell.
    EXPECT_FALSE(grid.CellOf(Hit(1000, 0, 0)));
    FakeFilterServices services;
    const FilterChannels channels = Channels(1);
    FilterHitTests tests(channels, services);
    tests.SetClusterGrid(&grid);
    EXPECT_EQ(tests.ConditionValue(kClusterCount, Hit(1000, 0, 0), 0), 0.0);
    EXPECT_EQ(tests.ConditionValue(kClusterCount, onBound, 0), 2.0);
}

TEST(FilterHitTests, AGridNoMemoryJustifiesIsRefused)
{
    ClusterGrid grid;
    // The span is 4294967294, more than a signed 32-bit number holds, so the cell count must be
    // worked out in a wider type to be refused.
    EXPECT_FALSE(grid.Setup(GridHeader(0x7FFFFFFF, -0x7FFFFFFF, 1)));
    // The size asked for can still be read after the refusal.
    EXPECT_GT(grid.RequestedBytes(), ClusterGrid::kMaxCells * 4);
    // Cells of 2000 bring X down to about 2.1 million cells; it is the product with Y, in cells of
    // 1, that goes too far.
    TAG_MEAS_HEADER wide = GridHeader(0x7FFFFFFF, -0x7FFFFFFF, 2000);
    wide.locScales[1] = 1; // two axes whose product is far too large
    wide.locExtents[1] = 0x7FFFFFFF;
    wide.locExtents[2] = static_cast<std::uint32_t>(-0x7FFFFFFF);
    EXPECT_FALSE(grid.Setup(wide));
    // A grid that was refused can be set up again with bounds that fit.
    EXPECT_TRUE(grid.Setup(GridHeader(1000, -1000, 10)));
    EXPECT_EQ(grid.xMin, -1000);
}

TEST(FilterKeys, ListsFollowTheFilesLocationFlagsAndGrid)
{
    TAG_MEAS_HEADER header{};
    std::vector<std::int32_t> keys;
    for (const FilterKeyItem& item : FilterKeys::ConditionKeys(2, header))
        keys.push_back(item.key);
    EXPECT_EQ(keys, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 81, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                               19, 1000}));
    header.locContentFlags = 1;
    header.locScales[0] = 10;
    header.locSchemeType = 6;
    const auto located = FilterKeys::ConditionKeys(2, header);
    // Positions are counted from the end because the location keys follow the general ones.
    EXPECT_EQ(located[located.size() - 5].key, kLocX);
    EXPECT_EQ(located[located.size() - 5].nameId, 21094u) << "a zonal file's X is the pack number";
    EXPECT_EQ(located[located.size() - 2].key, kClusterCount);
    EXPECT_EQ(FilterKeys::ConditionKeys(0, header).front().key, kNothing);
    // An unknown list number gives an empty list, not an error.
    EXPECT_TRUE(FilterKeys::ConditionKeys(7, header).empty());
    EXPECT_EQ(FilterKeys::FormulaKeys(TAG_MEAS_HEADER{}).size(), 17u);
}

} // namespace
