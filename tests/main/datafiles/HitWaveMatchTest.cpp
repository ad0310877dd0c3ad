#include "main/datafiles/HitWaveMatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TAG_EV_DATA_OUT Hit(std::uint16_t channel, std::uint32_t sec, std::uint32_t usec,
                    std::uint32_t duration = 1000, std::uint16_t flags = 0)
{
    TAG_EV_DATA_OUT hit{};
    hit.channel = channel;
    hit.sec = sec;
    hit.usec = usec;
    hit.duration = duration;
    hit.flags = flags;
    return hit;
}

TAG_SDO_WAVE Wave(std::int32_t channel, std::uint32_t sec, std::int32_t usec, std::uint32_t length)
{
    TAG_SDO_WAVE wave{};
    wave.channel = channel;
    wave.time = {sec, usec};
    wave.durationUs = length;
    return wave;
}

TEST(FindMatchingEvent, AWaveOverlappingTheHitMatches)
{
    const TAG_EV_DATA_OUT hit = Hit(3, 100, 500000, 1000);
    const struct {
        TAG_SDO_WAVE wave;
        int match;
    } cases[] = {
        {Wave(3, 100, 499000, 1500), 1},  // starts before the hit, ends inside it
        {Wave(3, 100, 499000, 999), 0},   // ends before the hit starts
        {Wave(3, 100, 499000, 1000), 1},  // ends as the hit starts
        {Wave(3, 100, 500600, 100), 1},   // inside
        {Wave(3, 100, 501000, 100), 1},   // starts as the hit ends
        {Wave(3, 100, 501001, 100), 0},   // starts after it
        {Wave(3, 99, 999000, 600000), 1}, // from the second before
        {Wave(4, 100, 500000, 1000), 0},  // another channel
    };
    for (const auto& c : cases) {
        int index = -1;
        EXPECT_EQ(FindMatchingEvent(hit, &index, &c.wave, 1), c.match)
            << c.wave.time.sec << "." << c.wave.time.usec << " +" << c.wave.durationUs;
        EXPECT_EQ(index, c.match ? 0 : -1);
    }
}

TEST(FindMatchingEvent, TheSearchEndsAtTheFirstWaveMoreThanTwoSecondsLater)
{
    const TAG_EV_DATA_OUT hit = Hit(1, 100, 0, 1000);
    const std::vector<TAG_SDO_WAVE> waves = {
        Wave(1, 97, 0, 1000),   // far before: skipped
        Wave(2, 103, 0, 1000),  // another channel: skipped even though later
        Wave(1, 100, 2000, 10), // after the hit ended
        Wave(1, 103, 0, 10),    // 3 s after: the search ends here
        Wave(1, 100, 0, 10),    // would match, but lies beyond the end
    };
    int index = -1;
    EXPECT_EQ(FindMatchingEvent(hit, &index, waves.data(), int(waves.size())), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(FindMatchingEvent(hit, &index, waves.data(), 0), 0);
}

TEST(FindMatchingEvent, StartIndicesAreAdvancedToTheMatchPerChannel)
{
    const std::vector<TAG_SDO_WAVE> waves = {
        Wave(0, 10, 0, 100), Wave(1, 10, 0, 100), Wave(0, 11, 0, 100), Wave(0, 12, 0, 100),
    };
    std::vector<int> starts(2, 0);
    int index = -1;
    EXPECT_EQ(FindMatchingEvent(Hit(0, 11, 50), &index, waves.data(), 4, starts), 1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(starts, (std::vector<int>{2, 0}));
    // The earlier wave is no longer searched for this channel.
    EXPECT_EQ(FindMatchingEvent(Hit(0, 10, 50), &index, waves.data(), 4, starts), 0);
    EXPECT_EQ(FindMatchingEvent(Hit(0, 12, 50), &index, waves.data(), 4, starts), 1);
    EXPECT_EQ(starts[0], 3);
    // A channel the array does not cover searches from the start and records nothing.
    EXPECT_EQ(FindMatchingEvent(Hit(5, 10, 0), &index, waves.data(), 4, starts), 0);
    starts[1] = 9; // beyond the waves
    EXPECT_EQ(FindMatchingEvent(Hit(1, 10, 0), &index, waves.data(), 4, starts), 0);
}

TEST(AeEventTimeDiff, HitMinusStampInMicroseconds)
{
    EXPECT_EQ(AeEventTimeDiff(Hit(0, 12, 100000), {10, 200000}), 1900000);
    EXPECT_EQ(AeEventTimeDiff(Hit(0, 10, 200000), {12, 100000}), -1900000);
    EXPECT_EQ(AeEventTimeDiff(Hit(0, 5000, 0), {0, 0}), std::int32_t(705032704)); // wraps
}

TEST(ShiftMarkedHit, MovesTheNewestMarkedHitOfTheChannel)
{
    std::vector<TAG_EV_DATA_OUT> hits = {
        Hit(2, 10, 200000, 100, HIT_FLAG_WAVEFORM),
        Hit(2, 10, 300000, 100, 0),
        Hit(1, 10, 400000, 100, HIT_FLAG_WAVEFORM),
    };
    TAG_EV_DATA_OUT* moved = ShiftMarkedHit(hits.data(), 3, 2, 1900000);
    ASSERT_EQ(moved, &hits[0]);
    EXPECT_EQ(hits[0].sec, 12u);
    EXPECT_EQ(hits[0].usec, 100000u);
    EXPECT_EQ(hits[1].usec, 300000u);

    // Back across a second: the microseconds stay within the second.
    ASSERT_EQ(ShiftMarkedHit(hits.data(), 3, 1, -500000), &hits[2]);
    EXPECT_EQ(hits[2].sec, 9u);
    EXPECT_EQ(hits[2].usec, 900000u);

    const auto before = hits;
    EXPECT_EQ(ShiftMarkedHit(hits.data(), 3, 7, 1000), nullptr);
    EXPECT_EQ(ShiftMarkedHit(hits.data(), 0, 2, 1000), nullptr);
    EXPECT_EQ(std::memcmp(before.data(), hits.data(), sizeof(TAG_EV_DATA_OUT) * 3), 0);
}

} // namespace
