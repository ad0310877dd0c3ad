#include "main/datafiles/HitWaveMatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TAG_EV_DATA_OUT Hit(std::uint16_t channel, std::uint32_t usec, bool flagged)
{
    TAG_EV_DATA_OUT hit{};
    hit.channel = channel;
    hit.sec = 100;
    hit.usec = usec;
    hit.duration = 3000;
    hit.flags = flagged ? HIT_FLAG_WAVEFORM : 0;
    return hit;
}

TAG_SDO_WAVE Wave(std::int32_t channel, std::int32_t usec, std::int32_t input = 0)
{
    TAG_SDO_WAVE wave{};
    wave.channel = channel;
    wave.input = input;
    wave.time = {100, usec};
    wave.durationUs = 2000;
    return wave;
}

// The hits of channel 1, 400 us apart and 3 ms long, overlap one another and every wave; the
// hits at 800 and 2000 were recorded with a wave each. Channel 0's hits carry no flag.
struct Overlapping {
    std::vector<TAG_SDO_WAVE> waves{Wave(1, 800), Wave(0, 900), Wave(1, 2000), Wave(1, 2000, 1)};
    HitWaveMatcher matcher{waves, {false, true}};
};

TEST(HitWaveMatcher, AWaveGoesWithTheFlaggedHitAtItsOwnTime)
{
    const Overlapping f;
    const struct {
        TAG_EV_DATA_OUT hit;
        int wave;
    } cases[] = {
        {Hit(1, 0, false), -1},   // overlaps the first wave, recorded without one
        {Hit(1, 800, true), 0},   // recorded with the first
        {Hit(1, 1200, false), -1},
        {Hit(1, 2000, true), 2},  // recorded with both inputs' waves: the first in the list
        {Hit(1, 2400, false), -1},
        {Hit(1, 1000, true), -1}, // flagged, but no wave at its time
        {Hit(0, 0, false), 1},    // a channel without flags: the first wave its span overlaps
        {Hit(0, 5000, false), -1},
        {Hit(2, 800, true), -1},  // a channel without waves
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.matcher.Find(c.hit), c.wave) << "channel " << c.hit.channel << " at " << c.hit.usec;
}

TEST(HitWaveMatcher, AFlaggedHitOwnsEveryWaveRecordedWithIt)
{
    const Overlapping f;
    std::vector<int> own;
    for (const HitWaveMatcher::Entry& e : f.matcher.WavesOf(Hit(1, 2000, true)))
        own.push_back(e.index);
    EXPECT_EQ(own, (std::vector<int>{2, 3}));
    EXPECT_TRUE(f.matcher.WavesOf(Hit(1, 2000, false)).empty());
    EXPECT_TRUE(f.matcher.WavesOf(Hit(0, 900, true)).empty()) << "channel 0 pairs by overlap";
    EXPECT_TRUE(HitWaveMatcher().WavesOf(Hit(1, 800, true)).empty());
    EXPECT_EQ(HitWaveMatcher().Find(Hit(1, 800, true)), -1);
}

} // namespace
