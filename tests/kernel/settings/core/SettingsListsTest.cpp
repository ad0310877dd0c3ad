/*
 * Feeds fixed inputs to the free functions that build choice lists and derive dependent settings,
 * and compares the results with worked tables. The cases share no state. Many of them sit on
 * edges: zero divisors, 32-bit overflow, empty ranges and values at a limit.
 */
#include "kernel/settings/core/SettingsLists.h"

#include <gtest/gtest.h>

using namespace SettingsLists;

namespace {

TEST(SettingsListsTest, DecadeLists)
{
    // Each decade gives its value, a half and a quarter in integer division, then goes on with a
    // tenth: 50 gives 50, 25, 12, then 5, 2, 1. Values under the smallest are left out, and a
    // value of 0 ends the list.
    struct Case {
        std::uint32_t largest, smallest;
        std::vector<std::uint32_t> list;
    } cases[] = {
        {1000, 25, {1000, 500, 250, 100, 50, 25}},
        {50, 1, {50, 25, 12, 5, 2, 1}},
        {1000, 0, {1000, 500, 250, 100, 50, 25, 10, 5, 2, 1}}, // ends although nothing is below 0
        {0, 0, {}},
        {10, 20, {}},
        {5, 5, {5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecadeList(c.largest, c.smallest), c.list) << c.largest << " " << c.smallest;
}

TEST(SettingsListsTest, PointsAndDurations)
{
    EXPECT_EQ(PointsList(1000, 4000), (std::vector<std::uint32_t>{1000, 2000, 3000, 4000}));
    EXPECT_EQ(PointsList(1000, 1500), (std::vector<std::uint32_t>{1000}));
    // The next multiple does not fit in 32 bits, so the list has to stop after one entry instead
    // of wrapping round to small values.
    EXPECT_EQ(PointsList(0xFFFFFF00u, 0xFFFFFFFFu).size(), 1u);
    EXPECT_EQ(OscDuration(2000, 500), 4000u);
    EXPECT_EQ(OscDuration(1000, 3), 333333u);
    // The duration is samples * 1000 / rate. The product needs 64 bits, and only the quotient is
    // cut to 32.
    EXPECT_EQ(OscDuration(0xFFFFFFFFu, 1), static_cast<std::uint32_t>(0xFFFFFFFFull * 1000));
    EXPECT_EQ(OscDuration(2000, 0), 0u);
}

TEST(SettingsListsTest, FilterFollowUps)
{
    CHardModule::Limits l{};
    l.highPassCount = 4;
    l.lowPassCount = 4;
    const std::int32_t hp[4] = {30, 50, 100, 150};
    const std::int32_t lp[4] = {500, 350, 250, 100};
    std::copy(hp, hp + 4, l.highPass);
    std::copy(lp, lp + 4, l.lowPass);
    // A low pass too close above the high pass moves to the nearest listed one with enough
    // distance: 150 is too near 100, so 250 is taken. Even 500 is too near 300, which gives 1000,
    // a value outside the list.
    EXPECT_EQ(LowPassAfterHighPass(100, 150, l), 250);
    EXPECT_EQ(LowPassAfterHighPass(100, 350, l), 350);
    EXPECT_EQ(LowPassAfterHighPass(300, 100, l), 1000);
    // The opposite direction lowers the high pass: 150 is too near 250, so 100 follows. With a low
    // pass of 50 not even 30 fits, and the result is 0.
    EXPECT_EQ(HighPassAfterLowPass(150, 250, l), 100);
    EXPECT_EQ(HighPassAfterLowPass(30, 100, l), 30);
    EXPECT_EQ(HighPassAfterLowPass(100, 50, l), 0);
}

TEST(SettingsListsTest, FilterBankChoicesSkipKindsAndZeroFrequency)
{
    const std::vector<FilterBankEntry> table{
        {1, 1, 30, 300, 3, 2000, 11}, {2, 2, 30, 300, 3, 2000, 8}, {3, 3, 30, 300, 3, 2000, 3},
        {4, 4, 50, 500, 4, 2000, 11}, {5, 5, 50, 500, 3, 0, 11},    {6, 6, 100, 500, 3, 2000, 11},
    };
    // The results are positions in the table, not numbers from its entries. Entries 1 and 2 drop
    // out by their last field, entry 3 by its fifth, and entry 4 by its zero frequency.
    EXPECT_EQ(FilterBankChoices(table, 3, 2000), (std::vector<std::size_t>{0, 5}));
    EXPECT_TRUE(FilterBankChoices(table, 3, 0).empty());
}

TEST(SettingsListsTest, CalibratorCodes)
{
    // The code is amplitude / (scale * voltsPerCode), rounded and held within 63 to 875: 21 / (2 *
    // 0.04) = 262.5 gives 263, 10 is raised to 63 and 1400 is cut to 875. A zero divisor gives the
    // upper limit.
    struct Case {
        std::int32_t amplitude;
        std::uint32_t scale;
        float voltsPerCode;
        std::uint32_t code;
    } cases[] = {
        {20, 1, 0.1f, 200}, {10, 1, 1.0f, 63},  {140, 1, 0.1f, 875},
        {50, 0, 0.1f, 875}, {50, 1, 0.0f, 875}, {21, 2, 0.04f, 263},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalibratorCode(c.amplitude, c.scale, c.voltsPerCode), c.code) << c.amplitude;
}

TEST(SettingsListsTest, StepsStartFromTheSelectionsEdge)
{
    // With mixed values from 40 to 46, a step up starts at the lowest and a step down at the
    // highest.
    EXPECT_EQ(StepValue(40, 46, 1, 20, 60), 41);
    EXPECT_EQ(StepValue(40, 46, -1, 20, 60), 45);
    EXPECT_EQ(StepValue(140, 140, 1, 10, 140), 140);
    EXPECT_EQ(StepValue(10, 10, -1, 10, 140), 10);
    EXPECT_EQ(ToggleState(2), 1);
    EXPECT_EQ(ToggleState(0), 1);
    EXPECT_EQ(ToggleState(1), 0);
    // The first item sets the state whatever was there before; a later item that differs turns it
    // into 2, the mixed state, which ToggleState resolves to 1.
    EXPECT_EQ(MergeState(true, 0, 1), 1);
    EXPECT_EQ(MergeState(false, 1, 1), 1);
    EXPECT_EQ(MergeState(false, 1, 0), 2);
}

} // namespace
