/*
 * Runs hits through the kernel's `CAlarmStorage` against records built the way the dialogs store
 * them, and checks which hits fire. The storage takes its single alarm once, on construction, and
 * then judges each hit.
 */
#include "AlarmRecords.h"
#include "kernel/alarms/AlarmStrings.h"
#include "kernel/alarms/CAlarmStorage.h"
#include "platform/RecordingSoundPlayer.h"
#include "tests/kernel/alarms/AlarmFakes.h"

#include <gtest/gtest.h>

namespace {

TAG_EV_DATA_OUT Hit(std::uint16_t channel, std::uint16_t amplitude, std::uint32_t duration)
{
    TAG_EV_DATA_OUT hit{};
    hit.channel = channel;
    hit.amplitude = amplitude;
    hit.duration = duration;
    return hit;
}

// The frame's records as the kernel checks them.
struct Storage {
    // The storage is built from the three members above it, so they must stay declared first.
    FakeAlarmNotify notify;
    FakeConversions conversions;
    plat::RecordingSoundPlayer player;
    CAlarmStorage storage{notify, conversions, player, alarmStrings()};

    explicit Storage(const TAG_ALARM& alarm) { storage.H_UpdateAlarmStorage(1, &alarm); }
    int fires(const TAG_EV_DATA_OUT& hit) { return storage.H_AlarmProcessing(hit, 0); }
};

TEST(AlarmLogic, ConditionsOneAndThreeJoinedByOrFireOnEither)
{
    // Rows 2 and 4 empty; row 3 joined by OR. Amplitude in ADC 100..200, duration 500..600.
    Storage s(AlarmRecord("or").range(0, 3, 0, 100, 200).range(2, 13, 0, 500, 600, 1).marker());
    EXPECT_EQ(s.fires(Hit(0, 150, 10)), 1);
    EXPECT_EQ(s.fires(Hit(0, 10, 550)), 1);
    // A hit matching both conditions fires once, so the four hits leave three markers.
    EXPECT_EQ(s.fires(Hit(0, 150, 550)), 1);
    EXPECT_EQ(s.fires(Hit(0, 10, 10)), 0);
    EXPECT_EQ(s.notify.markers.size(), 3u);
}

// The two ranges of one condition are alternatives, with their ends included: 3, 7, 8 and 9 fire.
TEST(AlarmLogic, ChannelRangesHoldOnTheirChannelsOnly)
{
    // Channels count from 1 in the bounds; a hit's channel field counts from 0.
    Storage s(AlarmRecord("channels").range(0, 2, 0, 3, 3).range(0, 2, 1, 7, 9).marker());
    for (std::uint16_t channel = 1; channel <= 10; ++channel) {
        const bool expected = channel == 3 || (channel >= 7 && channel <= 9);
        EXPECT_EQ(s.fires(Hit(channel - 1, 100, 10)), expected ? 1 : 0) << channel;
    }
}

TEST(AlarmLogic, RangeWithOnlyAMaximumHoldsUpToIt)
{
    TAG_ALARM alarm = AlarmRecord("max").range(0, 3, 0, 0, 50).marker();
    // `range` sets both bits, so the minimum is switched off afterwards.
    alarm.cond[0].bounds[0] = COND_HIGH_BOUND;
    Storage s(alarm);
    EXPECT_EQ(s.fires(Hit(0, 50, 1)), 1);
    EXPECT_EQ(s.fires(Hit(0, 0, 1)), 1);
    EXPECT_EQ(s.fires(Hit(0, 51, 1)), 0);
}

} // namespace
