/*
 * Puts alarm records into a CAlarmStorage and checks what it sends out for hits, system events and
 * finished intervals. H_UpdateAlarmStorage takes the records first; after that H_AlarmProcessing,
 * H_CommandProcessing and OnCycleEnd each evaluate them and report through the fake notifier,
 * while sounds go to the storage's own queue and thread. Tests that look at timing use a
 * GatedSoundPlayer and wait for a start before acting. Markers carry key and value pairs, so they
 * also show which conditions held.
 */
#include "AlarmFakes.h"
#include "GatedSoundPlayer.h"
#include "TempDir.h"
#include "kernel/alarms/AlarmStrings.h"
#include "kernel/alarms/CAlarmStorage.h"
#include "platform/RecordingSoundPlayer.h"
#include "tests/platform/WavBuilder.h"

#include <gtest/gtest.h>

namespace {

using Sent = FakeAlarmNotify::Sent;

// In these tests key 3 compares the raw amplitude and key 13 the duration, so the two arguments
// steer the conditions directly. The other fields stay zero apart from counts.
TAG_EV_DATA_OUT Hit(std::uint16_t amplitude, std::uint32_t duration, std::uint16_t channel = 0)
{
    TAG_EV_DATA_OUT h{};
    h.channel = channel;
    h.amplitude = amplitude;
    h.duration = duration;
    h.counts = 3;
    return h;
}

// The storage holds on to the three fakes above it, so it is declared last: built after them and
// destroyed before them.
struct Fixture {
    FakeAlarmNotify notify;
    FakeConversions conversions;
    plat::RecordingSoundPlayer player;
    CAlarmStorage storage{notify, conversions, player, alarmStrings()};

    void Set(const std::vector<TAG_ALARM>& alarms)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // the storage as it is.
        ASSERT_EQ(storage.H_UpdateAlarmStorage(static_cast<int>(alarms.size()), alarms.data()), 1);
    }
};

TEST(AlarmLinks, DisabledFirstConditionMakesTheNextLinkAndThenOr)
{
    Fixture f;
    // Condition 1 off, 2 amplitude ≥ 100 (its OR becomes AND), 3 duration ≥ 500 joined by OR.
    f.Set({AlarmBuilder().atLeast(1, 3, 100, 1).atLeast(2, 13, 500, 1).picture(1)});
    // The three hits give true OR false, false OR true, and false OR false. Two of them fire,
    // hence two pictures.
    EXPECT_EQ(f.storage.H_AlarmProcessing(Hit(150, 10), 0), 1);
    EXPECT_EQ(f.storage.H_AlarmProcessing(Hit(50, 600), 0), 1);
    EXPECT_EQ(f.storage.H_AlarmProcessing(Hit(50, 10), 0), 0);
    EXPECT_EQ(f.notify.pictures.size(), 2u);
}

TEST(AlarmLinks, AndNeedsBothConditions)
{
    Fixture f;
    f.Set({AlarmBuilder().atLeast(0, 3, 100).atLeast(1, 13, 500, 0).picture(1)});
    EXPECT_EQ(f.storage.H_AlarmProcessing(Hit(150, 10), 0), 0);
    EXPECT_EQ(f.storage.H_AlarmProcessing(Hit(50, 600), 0), 0);
    EXPECT_EQ(f.storage.H_AlarmProcessing(Hit(150, 600), 0), 1);
    EXPECT_EQ(f.notify.pictures.size(), 1u);
}

TEST(AlarmLinks, ResultIsTheLastEnabledAlarmsAndDisabledAlarmsAreSkipped)
{
    Fixture f;
    f.Set({AlarmBuilder().atLeast(0, 3, 100).picture(1), AlarmBuilder().atLeast(0, 3, 1000).picture(2),
           AlarmBuilder().atLeast(0, 3, 0).picture(3).disabled()});
    // Alarm 1 fires (150 ≥ 100) and sends its picture, yet the result is 0 because alarm 2 (150 <
    // 1000) was evaluated after it. Alarm 3 would hold for any amplitude, so it would turn the
    // result to 1 if disabled alarms were not skipped.
    EXPECT_EQ(f.storage.H_AlarmProcessing(Hit(150, 10), 0), 0);
    EXPECT_EQ(f.notify.pictures, (std::vector<Sent>{{0, {1}}}));
    Fixture none;
    none.Set({AlarmBuilder().atLeast(0, 3, 0).disabled()});
    EXPECT_EQ(none.storage.H_AlarmProcessing(Hit(150, 10), 0), 0);
    EXPECT_TRUE(none.notify.pictures.empty());
}

TEST(AlarmFiring, MarkerCarriesTheHeldConditionsOnlyWhileRunning)
{
    Fixture f;
    f.Set({AlarmBuilder().atLeast(0, 3, 100).atLeast(1, 13, 500, 1).cond(2, 59, 0).marker()});
    f.storage.H_AlarmProcessing(Hit(150, 10), 0);
    ASSERT_EQ(f.notify.markers.size(), 1u);
    // The conditions evaluate as (true OR false) AND true. Duration 10 misses its bound of 500, so
    // key 13 is left out of the marker although the alarm fired; key 59 has no bounds and reports
    // 0.
    EXPECT_EQ(f.notify.markers[0], (Sent{0, {3, 150, 59, 0}}));
    f.notify.state = 3; // paused
    f.storage.H_AlarmProcessing(Hit(150, 10), 0);
    EXPECT_EQ(f.notify.markers.size(), 1u);
    EXPECT_TRUE(f.notify.pictures.empty()) << "no picture asked for";
}

TEST(AlarmFiring, LocatedHitsFireOnlyLocationAlarms)
{
    Fixture f;
    f.Set({AlarmBuilder().atLeast(0, 3, 100).picture(1), AlarmBuilder().cond(0, 60).picture(2)});
    f.storage.H_AlarmProcessing(Hit(150, 10), 0);
    EXPECT_EQ(f.notify.pictures, (std::vector<Sent>{{0, {1}}}));
    f.notify.pictures.clear();
    // The last argument is 1 for a located hit. Alarm 1 stays silent here even though its
    // amplitude condition would hold, and key 60 held nothing back from the same hit a moment ago
    // only because that one was not located.
    f.storage.H_AlarmProcessing(Hit(150, 10), 1);
    EXPECT_EQ(f.notify.pictures, (std::vector<Sent>{{1, {2}}}));
}

TEST(AlarmFiring, SoundOffStillGivesPictureAndMarkerButNoSound)
{
    TempDir dir;
    TempDir::WriteAll(dir / "alarm.wav", WavBuilder::goodSound());
    Fixture f;
    f.Set({AlarmBuilder().atLeast(0, 3, 100).picture(4).marker().sound(dir / "alarm.wav")});
    f.storage.H_SetSound(0);
    f.storage.H_AlarmProcessing(Hit(150, 10), 0);
    // The picture item is the alarm's picture number, while the leading 0 is the alarm index.
    EXPECT_EQ(f.notify.pictures, (std::vector<Sent>{{0, {4}}}));
    EXPECT_EQ(f.notify.markers, (std::vector<Sent>{{0, {3, 150}}}));
    EXPECT_TRUE(f.storage.Sounds().Queued().empty());
    EXPECT_FALSE(f.storage.Sounds().IsThreadRunning());
    EXPECT_TRUE(f.player.requests().empty());
}

TEST(AlarmFiring, ADoubleHitBeforeTheSoundStartsIsQueuedOnce)
{
    TempDir dir;
    // The sizes differ on purpose: sounds played from memory are recorded by their byte count
    // alone, so equal files could not be told apart.
    TempDir::WriteAll(dir / "first.wav", WavBuilder::goodSound(800));
    TempDir::WriteAll(dir / "second.wav", WavBuilder::goodSound(1600));
    FakeAlarmNotify notify;
    FakeConversions conversions;
    GatedSoundPlayer player;
    CAlarmStorage storage(notify, conversions, player, alarmStrings());
    const std::vector<TAG_ALARM> alarms{AlarmBuilder().atLeast(0, 3, 1000).sound(dir / "first.wav"),
                                        AlarmBuilder().atLeast(0, 3, 100).sound(dir / "second.wav")};
    ASSERT_EQ(storage.H_UpdateAlarmStorage(2, alarms.data()), 1);
    storage.H_SetSound(1);

    storage.H_AlarmProcessing(Hit(2000, 10), 0); // both alarms fire; the first sound starts
    ASSERT_TRUE(player.waitStarted(1));
    storage.H_AlarmProcessing(Hit(150, 10), 0);  // the second alarm again, before its turn
    // Amplitude 150 misses the first alarm's 1000 and meets the second's 100. Number 2 was already
    // waiting from the first hit, so the list does not grow.
    EXPECT_EQ(storage.Sounds().Queued(), (std::vector<std::uint32_t>{1, 2}));
    player.release();
    ASSERT_TRUE(player.waitStarted(2));
    player.release();
    ASSERT_TRUE(storage.Sounds().WaitIdle(20000));
    // Both copies were read into memory and play from there.
    const std::size_t first = WavBuilder::goodSound(800).size();
    const std::size_t second = WavBuilder::goodSound(1600).size();
    EXPECT_EQ(player.started(), (std::vector<std::string>{"image:" + std::to_string(first),
                                                         "image:" + std::to_string(second)}));
}

TEST(AlarmFiring, SwitchingTheSoundOffDuringPlaybackEmptiesTheQueue)
{
    TempDir dir;
    TempDir::WriteAll(dir / "a.wav", WavBuilder::goodSound());
    FakeAlarmNotify notify;
    FakeConversions conversions;
    GatedSoundPlayer player;
    CAlarmStorage storage(notify, conversions, player, alarmStrings());
    // Both alarms fire on the same hit, so one sound plays while the other waits; the waiting one
    // shows whether the switch really empties the queue.
    const std::vector<TAG_ALARM> alarms{AlarmBuilder().atLeast(0, 3, 100).sound(dir / "a.wav"),
                                        AlarmBuilder().atLeast(0, 3, 100).sound(dir / "a.wav")};
    storage.H_UpdateAlarmStorage(2, alarms.data());
    storage.H_SetSound(1);
    storage.H_AlarmProcessing(Hit(150, 10), 0);
    ASSERT_TRUE(player.waitStarted(1));
    storage.H_SetSound(0);
    EXPECT_TRUE(storage.Sounds().Queued().empty());
    player.release();
    ASSERT_TRUE(storage.Sounds().WaitIdle(20000));
    // One start in total: the released sound ends, and the second alarm's sound never follows.
    EXPECT_EQ(player.started().size(), 1u);
}

TEST(AlarmFiring, NewAlarmsDuringPlaybackLeaveThePlayingSoundIntact)
{
    TempDir dir;
    const auto sound = WavBuilder::goodSound(3000);
    TempDir::WriteAll(dir / "a.wav", sound);
    FakeAlarmNotify notify;
    FakeConversions conversions;
    GatedSoundPlayer player;
    CAlarmStorage storage(notify, conversions, player, alarmStrings());
    const std::vector<TAG_ALARM> alarms{AlarmBuilder().atLeast(0, 3, 100).sound(dir / "a.wav")};
    storage.H_UpdateAlarmStorage(1, alarms.data());
    storage.H_SetSound(1);
    // The storage's copy is in use from here on. The player reads the bytes only after its
    // release, so the copy has to outlive the update that removes its alarm.
    storage.H_AlarmProcessing(Hit(150, 10), 0);
    ASSERT_TRUE(player.waitStarted(1));
    // The main program hands over new alarms while the old sound plays.
    storage.H_UpdateAlarmStorage(0, nullptr);
    player.release();
    ASSERT_TRUE(storage.Sounds().WaitIdle(20000));
    std::uint64_t expected = 0;
    for (std::uint8_t b : sound)
        expected += b;
    // Equal byte sums mean that the player read the old sound's contents unchanged after the
    // alarms were replaced.
    EXPECT_EQ(player.imageSums(), std::vector<std::uint64_t>{expected});
}

TEST(AlarmStorage, KernelWordsAreClearedAndBadSoundsAreReported)
{
    TempDir dir;
    TempDir::WriteAll(dir / "good.wav", WavBuilder::goodSound());
    // A RIFF file whose form type is "AVI " instead of "WAVE": it exists and can be read, but is
    // not a wave file.
    TempDir::WriteAll(dir / "bad.wav", WavBuilder().format().data(100).build("AVI "));
    Fixture f;
    TAG_ALARM good = AlarmBuilder().atLeast(0, 3, 100).sound(dir / "good.wav");
    // Both words belong to the storage at run time. They are filled with junk here because values
    // left in the caller's record must not pass for a sound or a set latch.
    good.kernelSound = 0xDEADBEEF;
    good.markerLatch = 1;
    const std::vector<TAG_ALARM> alarms{good, AlarmBuilder().sound(dir / "missing.wav"),
                                        AlarmBuilder().sound(dir / "bad.wav"), AlarmBuilder()};
    f.Set(alarms);
    // Unusable sounds do not fail the update: it still returns 1 and keeps these alarms, only with
    // a log line for each.
    EXPECT_EQ(f.storage.Count(), 4);
    TAG_ALARM stored{};
    ASSERT_TRUE(f.storage.GetAlarm(0, &stored));
    EXPECT_EQ(stored.kernelSound, 0u);
    EXPECT_EQ(stored.markerLatch, 0);
    // With four alarms the valid indexes are 0 to 3, so 4 is the first one refused.
    EXPECT_FALSE(f.storage.GetAlarm(4, &stored));
    const std::string missing = (dir / "missing.wav").string();
    const std::string bad = (dir / "bad.wav").string();
    // The log counts alarms from 1, in a field three wide, so index 1 appears as "  2".
    EXPECT_EQ(f.notify.log, (std::vector<std::string>{"Can not open Wave file " + missing + " for alarm#  2!",
                                                       "Can not open Wave file " + bad + " for alarm#  3!"}));
}

TEST(AlarmStorage, CountZeroLeavesNoAlarms)
{
    Fixture f;
    f.Set({AlarmBuilder().atLeast(0, 3, 0).picture(1)});
    // A null pointer is accepted with a count of 0, as there is no record to read.
    EXPECT_EQ(f.storage.H_UpdateAlarmStorage(0, nullptr), 1);
    EXPECT_EQ(f.storage.Count(), 0);
    EXPECT_EQ(f.storage.H_AlarmProcessing(Hit(150, 10), 0), 0);
    EXPECT_TRUE(f.notify.pictures.empty());
}

TEST(AlarmStorage, OversizedSoundIsNotCopied)
{
    TempDir dir;
    const auto path = dir / "huge.wav";
    {
        std::ofstream out(path, std::ios::binary);
        // Seeking to the limit and writing one byte makes the file exactly one byte too long
        // without writing the contents in full.
        out.seekp(static_cast<std::streamoff>(CAlarmStorage::kMaxSoundCopy));
        out.put('\0');
    }
    Fixture f;
    f.Set({AlarmBuilder().sound(path)});
    // The refusal arrives as a log line with the full file size; the update itself still succeeds,
    // as Set checks.
    ASSERT_EQ(f.notify.log.size(), 1u);
    EXPECT_EQ(f.notify.log[0], "Failed to allocate " + std::to_string(CAlarmStorage::kMaxSoundCopy + 1) +
                                   " bytes of memory");
}

TEST(CommandAlarms, FireOnTheirEventWithTheCommandItem)
{
    Fixture f;
    // Only the first alarm can fire on event 35. The second has key 3, a hit quantity, and the
    // third has 35 in its second condition, where it does not count.
    f.Set({AlarmBuilder().cond(0, 35).marker().picture(2), AlarmBuilder().cond(0, 3).marker(),
           AlarmBuilder().cond(1, 35).marker()});
    EXPECT_EQ(f.storage.H_CommandProcessing(36), 0);
    EXPECT_EQ(f.storage.H_CommandProcessing(3), 0) << "not a system event";
    EXPECT_EQ(f.storage.H_CommandProcessing(35), 1);
    EXPECT_EQ(f.notify.pictures, (std::vector<Sent>{{0, {2}}}));
    // The event key is paired with the value 0, as an event has no measured quantity.
    EXPECT_EQ(f.notify.markers, (std::vector<Sent>{{0, {35, 0}}}));
}

// ---- interval alarms ---------------------------------------------------------------------------

TEST(IntervalAlarms, FireOnceForTheFirstChannelAndMarkOnlyAfterAQuietInterval)
{
    Fixture f;
    f.Set({AlarmBuilder().atLeast(0, 27, 10).marker().picture(5)});
    FakeIntervals values;
    // Against a low bound of 10, channel index 0 misses with 5 and index 1 meets it with 12. The
    // search ends there, so the 20 on index 2 is never reported.
    values.events = {5, 12, 20};

    f.storage.OnCycleEnd(values);
    EXPECT_EQ(f.notify.pictures, (std::vector<Sent>{{0, {5}}}));
    EXPECT_EQ(f.notify.markers, (std::vector<Sent>{{0, {27, 12}}}));

    f.storage.OnCycleEnd(values); // fires again: picture, but the latch holds the marker back
    EXPECT_EQ(f.notify.pictures.size(), 2u);
    EXPECT_EQ(f.notify.markers.size(), 1u);

    values.events = {0, 0, 0};
    f.storage.OnCycleEnd(values); // quiet: the latch clears
    EXPECT_EQ(f.notify.pictures.size(), 2u);

    // Exactly 10 fires again, as the bound is inclusive, and the marker goes out because the quiet
    // interval before it cleared the latch.
    values.events = {10, 0, 0};
    f.storage.OnCycleEnd(values);
    EXPECT_EQ(f.notify.markers, (std::vector<Sent>{{0, {27, 12}}, {0, {27, 10}}}));
}

TEST(IntervalAlarms, OnlyWhileRunning)
{
    Fixture f;
    f.Set({AlarmBuilder().atLeast(0, 27, 1).picture(5)});
    FakeIntervals values;
    values.events = {5, 5, 5};
    // 3 is the paused state. The events would meet the bound of 1 on each channel, so only the
    // state keeps the alarm quiet.
    f.notify.state = 3;
    f.storage.OnCycleEnd(values);
    EXPECT_TRUE(f.notify.pictures.empty());
}

TEST(IntervalAlarms, ContinuousActivityNeverSendsAMarker)
{
    Fixture f;
    f.Set({AlarmBuilder().atLeast(0, 30, 3).marker().picture(1)});
    FakeIntervals values;
    // Key 30 looks at the number of active intervals: 4 on channel index 1 meets the bound of 3.
    // The picture goes out, but the marker is held back even on this first firing, where no latch
    // has been set yet.
    values.active = {0, 4, 0};
    f.storage.OnCycleEnd(values);
    EXPECT_EQ(f.notify.pictures.size(), 1u);
    EXPECT_TRUE(f.notify.markers.empty());
}

TEST(IntervalAlarms, AChannelConditionJoinedByOrIsLeftOut)
{
    Fixture f;
    // events ≥ 10 OR channel ≥ 1: the channel part is skipped, so only events count.
    TAG_ALARM alarm = AlarmBuilder().atLeast(0, 27, 10).atLeast(1, 2, 1, 1).picture(1).marker();
    f.Set({alarm});
    FakeIntervals values;
    // Each channel number is at least 1, so the OR would fire the alarm at once if the channel
    // part were counted. Events peak at 3, below 10.
    values.events = {0, 0, 3};
    f.storage.OnCycleEnd(values);
    EXPECT_TRUE(f.notify.pictures.empty());
    // Joined by AND it restricts the channels.
    Fixture g;
    TAG_ALARM restricted = AlarmBuilder().atLeast(0, 27, 10).atLeast(1, 2, 3, 0).picture(1).marker();
    g.Set({restricted});
    // Index 0 has enough events but is channel 1, below the required 3. Index 2 is channel 3 and
    // meets both conditions, so the marker holds 27 with 12 and 2 with 3.
    values.events = {11, 0, 12};
    g.storage.OnCycleEnd(values);
    EXPECT_EQ(g.notify.markers, (std::vector<Sent>{{0, {27, 12, 2, 3}}}));
}

TEST(IntervalAlarms, ParametricInputsAreWatchedOnTheChannelsOfRangeThree)
{
    Fixture f;
    TAG_ALARM alarm = AlarmBuilder().atLeast(0, 1002, 50).marker();
    // The limits in slot 2 choose the channels even though no bound flag is set for that slot;
    // slot 0 still holds the threshold of 50.
    alarm.cond[0].low[2] = 2;  // channels 2 …
    alarm.cond[0].high[2] = 3; // … to 3 (counted from 1)
    f.Set({alarm});
    FakeIntervals values;
    values.parametric[{0, 1}] = 80; // channel 1: outside the watched channels
    // Index 2 is channel 3, inside the range, and 60 meets the threshold. Without the channel
    // limits the 80 on index 0 would be found first.
    values.parametric[{2, 1}] = 60;
    f.storage.OnCycleEnd(values);
    EXPECT_EQ(f.notify.markers, (std::vector<Sent>{{0, {1002, 60}}}));
}

} // namespace
