/*
 * Tests the routines that place and order the sensors of a scheme: spacing along a line, filling
 * gaps around sensors already placed, the two rows of a wall, and the sorts by position and by
 * distance. They change the given list in place, so each test builds a list, makes one call and
 * reads the coordinates or channels back.
 */
#include "main/locsetup/model/SchemeSensorLayout.h"

#include <gtest/gtest.h>

namespace {

// The channel is the place in the list, so the input is already in channel order and a later move
// can be traced.
std::vector<TAG_LOC_SENSOR> Line(const std::vector<std::int32_t>& xs)
{
    std::vector<TAG_LOC_SENSOR> sensors;
    for (std::size_t i = 0; i < xs.size(); ++i)
        sensors.push_back({std::int32_t(i), 0, xs[i], 0, 0});
    return sensors;
}

std::vector<std::int32_t> Xs(const std::vector<TAG_LOC_SENSOR>& sensors)
{
    std::vector<std::int32_t> xs;
    for (const TAG_LOC_SENSOR& s : sensors)
        xs.push_back(s.x);
    return xs;
}

TEST(SchemeSensorLayout, ArrangeSpacesAnUnplacedLineInKindAndChannelOrder)
{
    // Listed out of order: the arranged list runs by (kind, channel).
    std::vector<TAG_LOC_SENSOR> sensors{{3, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {2, 0, 0, 0, 0}};
    SchemeSensorLayout::Arrange(sensors, 1000);
    // Spaced at i × 1000 / 3, truncated to 333 and 666, with the last sensor exactly on the
    // length.
    EXPECT_EQ(Xs(sensors), (std::vector<std::int32_t>{0, 333, 666, 1000}));
    EXPECT_EQ(sensors[0].channel, 1);
    EXPECT_EQ(sensors[2].channel, 3);
    EXPECT_EQ(sensors[3].kind, 1);
}

TEST(SchemeSensorLayout, ArrangeFillsTheWidestGapsAroundPlacedSensors)
{
    struct Case {
        std::vector<std::int32_t> xs;
        std::vector<std::int32_t> expected;
    };
    // A position of 0 counts as unplaced. In the first case the ends become 0 and 1000, then 200
    // halves 0 to 400 and 700 halves 400 to 1000. In the third, 1000 is taken, so 500 halves the
    // whole and 250 the first half; the new positions are handed out in ascending order.
    const std::vector<Case> cases{
        {{0, 400, 0, 0, 0}, {0, 400, 200, 700, 1000}},
        // The placed sensor last but one in channel order.
        {{0, 0, 0, 400, 0}, {0, 200, 700, 400, 1000}},
        // A sensor at L: no second end, the gaps are halved from the start.
        {{0, 1000, 0, 0}, {0, 1000, 250, 500}},
        // Three sensors with one placed stay.
        {{0, 400, 0}, {0, 400, 0}},
    };
    for (const Case& c : cases) {
        std::vector<TAG_LOC_SENSOR> sensors = Line(c.xs);
        SchemeSensorLayout::Arrange(sensors, 1000);
        EXPECT_EQ(Xs(sensors), c.expected) << ::testing::PrintToString(c.xs);
    }
}

TEST(SchemeSensorLayout, SortByPositionKeepsEqualPositionsInTheirOrder)
{
    std::vector<TAG_LOC_SENSOR> sensors = Line({900, 100, 500, 100});
    SchemeSensorLayout::SortByPosition(sensors);
    EXPECT_EQ(Xs(sensors), (std::vector<std::int32_t>{100, 100, 500, 900}));
    EXPECT_EQ(sensors[0].channel, 1);
    EXPECT_EQ(sensors[1].channel, 3);
}

TEST(SchemeSensorLayout, AWallOfFourChannelsAndTwoSeamCopiesGetsTwoRows)
{
    std::vector<TAG_LOC_SENSOR> sensors{{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {2, 0, 0, 0, 0},
                                        {3, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}};
    const std::int32_t length = 3750; // 3000 × (1 + 1/(6 − 2))
    SchemeSensorLayout::ArrangeWallSensors(sensors, length, 1000);
    // Neighbours are 3750 / 5 = 750 apart and alternate between the rows. Each seam copy lies 3000
    // beyond its original and in the same row.
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected{{0, 0},       {750, 1000},  {1500, 0},
                                                                      {2250, 1000}, {3000, 0},    {3750, 1000}};
    for (std::size_t i = 0; i < sensors.size(); ++i) {
        EXPECT_EQ(sensors[i].x, expected[i].first) << i;
        EXPECT_EQ(sensors[i].y, expected[i].second) << i;
    }
}

TEST(SchemeSensorLayout, AWallWithoutAnUpperRowStaysAsItWas)
{
    // Channels 0, 2 and 4 leave the upper row empty, so the existing coordinates are kept and
    // nothing is spread.
    std::vector<TAG_LOC_SENSOR> sensors{{0, 0, 5, 6, 0}, {2, 0, 7, 8, 0}, {4, 0, 9, 10, 0}};
    SchemeSensorLayout::ArrangeWallSensors(sensors, 3000, 1000);
    EXPECT_EQ(Xs(sensors), (std::vector<std::int32_t>{5, 7, 9}));
}

TEST(SchemeSensorLayout, SortSensorsRunsOutwardFromTheCorner)
{
    // The distances from (0, 0) are 500, 100, 500 and 0, so channels 0 and 2 tie.
    std::vector<TAG_LOC_SENSOR> sensors{{0, 0, 300, 400, 0}, {1, 0, 100, 0, 0}, {2, 0, 0, 500, 0}, {3, 0, 0, 0, 0}};
    SchemeSensorLayout::SortSensors(sensors);
    std::vector<std::int32_t> channels;
    for (const TAG_LOC_SENSOR& s : sensors)
        channels.push_back(s.channel);
    EXPECT_EQ(channels, (std::vector<std::int32_t>{3, 1, 0, 2})) << "equal distances keep their order";
}

} // namespace
