/*
 * Exercises the operations that reorder and compare a three-corner zone, which holds its sensor
 * indices and its channels in two parallel arrays. Zones are built with sensors 0, 1, 2, so after
 * a sort the sensor array shows where each channel came from. The comparisons are tested on
 * channels in one case and on bare triples in another.
 */
#include "main/locsetup/model/TriangleRecord.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TAG_LOC_TRIANGLE Zone(std::int32_t c0, std::int32_t c1, std::int32_t c2)
{
    return {{0, 1, 2}, {c0, c1, c2}};
}

void ExpectZone(const TAG_LOC_TRIANGLE& z, std::array<std::int32_t, 3> sensors, std::array<std::int32_t, 3> channels)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(z.sensor[i], sensors[std::size_t(i)]) << "sensor " << i;
        EXPECT_EQ(z.channel[i], channels[std::size_t(i)]) << "channel " << i;
    }
}

TEST(TriangleRecord, SortThreeCarriesTheIndicesWithTheChannels)
{
    TAG_LOC_TRIANGLE z = Zone(5, 2, 9);
    SortThree(z);
    ExpectZone(z, {1, 0, 2}, {2, 5, 9});

    z = Zone(9, 5, 2);
    SortThree(z);
    ExpectZone(z, {2, 1, 0}, {2, 5, 9});

    z = Zone(-1, 3, 3); // unsigned: −1 goes last, equal channels keep their order
    SortThree(z);
    ExpectZone(z, {1, 2, 0}, {3, 3, -1});
}

TEST(TriangleRecord, SwapChannelsExchangesAndSortsAgain)
{
    TAG_LOC_TRIANGLE z = Zone(2, 4, 9);
    // Only 4 is present, so it becomes 7 and the order already holds.
    SwapChannels3(z, 4, 7);
    ExpectZone(z, {0, 1, 2}, {2, 7, 9});

    z = Zone(4, 7, 9);
    // With both channels present, 4, 7, 9 turns into 7, 4, 9 and is sorted back; only the sensors
    // show the exchange.
    SwapChannels3(z, 4, 7);
    ExpectZone(z, {1, 0, 2}, {4, 7, 9});
}

TEST(TriangleRecord, SameSensorTripleClaimsPlaces)
{
    struct Case {
        std::int32_t p[3], q[3];
        bool same;
    };
    const Case cases[] = {
        {{1, 2, 3}, {3, 1, 2}, true},
        {{1, 2, 3}, {1, 2, 4}, false},
        {{1, 2, 3}, {1, 1, 1}, true}, // the first value claims all three places
        {{1, 1, 1}, {1, 2, 3}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameSensorTriple(c.p, c.q), c.same)
            << c.p[0] << c.p[1] << c.p[2] << " " << c.q[0] << c.q[1] << c.q[2];
}

TEST(TriangleRecord, SameTriangleComparesChannelsOnlyAndLooseCountsPairs)
{
    TAG_LOC_TRIANGLE a = {{7, 8, 9}, {3, 1, 2}};
    const TAG_LOC_TRIANGLE b = {{0, 1, 2}, {1, 2, 3}};
    EXPECT_TRUE(SameTriangle(a, b));
    a = {{0, 1, 2}, {1, 1, 2}};
    EXPECT_FALSE(SameTriangle(a, b));
    EXPECT_TRUE(SameTriangleLoose(a, b)); // two pairs for the ones, one for the 2
    // Three ones against two make six equal pairs, so more matches than three do not count as the
    // same zone.
    EXPECT_FALSE(SameTriangleLoose(Zone(1, 1, 1), Zone(1, 1, 2)));
}

} // namespace
