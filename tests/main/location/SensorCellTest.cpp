/*
 * Pins down how the four-corner cell helpers compare, count, sort and swap. Comparing and counting
 * run on cells whose two arrays are equal, while sorting and swapping use differing arrays to show
 * that each sensor value stays with its channel.
 */
#include "main/location/SensorCell.h"

#include <gtest/gtest.h>

namespace {

SensorCell4 Cell(std::uint32_t s0, std::uint32_t s1, std::uint32_t s2, std::uint32_t s3)
{
    return {{s0, s1, s2, s3}, {s0, s1, s2, s3}};
}

TEST(SensorCell, MembersMatchInAnyOrderAndNotSymmetricallyWithRepeats)
{
    // The last two rows hold the same cells with the arguments exchanged: 1, 1, 2, 3 all occur in
    // 1, 2, 3, 4, but 4 does not occur in 1, 1, 2, 3.
    struct Case {
        SensorCell4 a, b;
        int same;
    } cases[] = {
        {Cell(1, 2, 3, 4), Cell(4, 3, 2, 1), 1},
        {Cell(1, 2, 3, 4), Cell(1, 2, 3, 5), 0},
        {Cell(1, 2, 3, 4), Cell(1, 1, 2, 3), 1},
        {Cell(1, 1, 2, 3), Cell(1, 2, 3, 4), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameMembers4(c.a, c.b), c.same);
        EXPECT_EQ(SameChannels4(c.a, c.b), c.same);
    }
}

TEST(SensorCell, CommonChannelsCountEveryEqualPair)
{
    EXPECT_EQ(CountCommonChannels4(Cell(1, 2, 3, 4), Cell(4, 3, 2, 1)), 1);
    EXPECT_EQ(CountCommonChannels4(Cell(1, 2, 3, 5), Cell(1, 2, 3, 4)), 0);
    // Two ones against two ones count four pairs by themselves.
    EXPECT_EQ(CountCommonChannels4(Cell(1, 1, 7, 8), Cell(1, 1, 5, 6)), 1);
}

TEST(SensorCell, SortMovesTheSensorValuesAlong)
{
    SensorCell4 cell{{10, 11, 12, 13}, {7, 3, 5, 1}};
    SortChannels4(cell);
    EXPECT_EQ((std::vector<std::uint32_t>(cell.channels, cell.channels + 4)), (std::vector<std::uint32_t>{1, 3, 5, 7}));
    EXPECT_EQ((std::vector<std::uint32_t>(cell.sensors, cell.sensors + 4)), (std::vector<std::uint32_t>{13, 11, 12, 10}));
}

TEST(SensorCell, SwapExchangesChannelsThenSorts)
{
    SensorCell4 cell{{20, 21, 22, 23}, {1, 3, 5, 7}};
    // Exchanging 3 and 5 gives channels 1, 5, 3, 7; the sort then moves sensor 22 ahead of 21.
    SwapChannels4(cell, 3, 5);
    EXPECT_EQ((std::vector<std::uint32_t>(cell.channels, cell.channels + 4)), (std::vector<std::uint32_t>{1, 3, 5, 7}));
    EXPECT_EQ((std::vector<std::uint32_t>(cell.sensors, cell.sensors + 4)), (std::vector<std::uint32_t>{20, 22, 21, 23}));
}

} // namespace
