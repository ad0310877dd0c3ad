// Acquisition continued after a pause: the modules were stopped and sent nothing, while their
// clock ran on. Their first records carry times well past the interval the pause froze; the
// decoders take them up instead of refusing every record from then on.
#include "FakeAcqHost.h"
#include "kernel/acquisition/CAcqDecoder.h"

#include <gtest/gtest.h>

namespace {

using Outcome = CAcqDecoder::HitOutcome;

constexpr std::uint32_t kStart = 1000;       // the measurement's start, seconds
constexpr std::uint32_t kPausedAt = 1005;    // the interval the pause froze
constexpr std::uint32_t kWallClock = 1012;   // when acquisition continued

// Ticks of one microsecond from the start.
std::uint32_t TicksAt(double seconds)
{
    return static_cast<std::uint32_t>((seconds - kStart) * 1e6);
}

ParamRecord HitAt(double seconds)
{
    acqenc::Hit h;
    h.ticks = TicksAt(seconds);
    h.duration = 100;
    h.amplitude = 300;
    h.rise = 20;
    h.counts = 7;
    h.energy = 5000;
    return FromPayload(acqenc::DeviceId(1, 2), acqenc::EncodeHit(h));
}

ParamRecord AverageAt(double seconds)
{
    acqenc::AvgAe a;
    a.ticks = TicksAt(seconds);
    a.noiseSamples = 50;
    a.noiseLevel = 9;
    a.events = 3;
    return FromPayload(acqenc::DeviceId(1, 2), acqenc::EncodeAvgAe(a));
}

struct Paused : testing::Test {
    Paused()
    {
        host.basis.start = {kStart, 0};
        host.basis.quant = 1;
        host.intervalStart = {kPausedAt, 0};
        host.now = {kWallClock, 0};
        host.firstAvg = false;
    }
    FakeAcqHost host{8};
    CAcqDecoder decoder{host};
};

TEST_F(Paused, WithoutAContinueARecordPastTheWindowIsRefused)
{
    EXPECT_EQ(decoder.OnHit(HitAt(kWallClock)), Outcome::OutsideWindow);
    EXPECT_TRUE(host.stored.empty());
    EXPECT_TRUE(host.intervalEnds.empty());
}

// The interval the pause froze ends at the first hit after the Continue, in its own place: it
// holds what the modules sent before the pause. The next interval starts at the first boundary
// of the intervals' grid from the hit on, where the modules' next averaged record stands, so
// that this record falls into it instead of ending it without records.
TEST_F(Paused, TheFirstHitAfterTheContinueEndsTheFrozenIntervalAndIsKept)
{
    decoder.ResyncAfterPause();
    EXPECT_EQ(decoder.OnHit(HitAt(kWallClock + 0.1)), Outcome::Kept);
    ASSERT_EQ(host.intervalEnds.size(), 1u);
    EXPECT_EQ(host.intervalEnds[0].sec, kWallClock + 1);
    EXPECT_EQ(host.intervalEnds[0].usec, 0);
    EXPECT_TRUE(host.movedIntervalStarts.empty());
    // The hits after it lie in the new interval's window.
    EXPECT_EQ(decoder.OnHit(HitAt(kWallClock + 0.7)), Outcome::Kept);
    EXPECT_EQ(host.stored.size(), 2u);
    EXPECT_EQ(host.intervalEnds.size(), 1u);
}

TEST_F(Paused, TheModulesFirstAveragedRecordFallsIntoTheIntervalTheHitBegan)
{
    decoder.ResyncAfterPause();
    ASSERT_EQ(decoder.OnHit(HitAt(kWallClock + 0.3)), Outcome::Kept);
    ASSERT_EQ(host.intervalEnds.size(), 1u);
    const std::size_t before = host.contributions.size();
    EXPECT_TRUE(decoder.OnAvgData(AverageAt(kWallClock + 1)));
    EXPECT_EQ(host.contributions.size(), before + 1) << "the record counts in the new interval";
    EXPECT_EQ(host.intervalEnds.size(), 1u) << "and does not end it";
    EXPECT_TRUE(decoder.OnAvgData(AverageAt(kWallClock + 2)));
    ASSERT_EQ(host.intervalEnds.size(), 2u);
    EXPECT_EQ(host.intervalEnds[1].sec, kWallClock + 2);
}

// A channel whose first averaged record comes after the Continue, before any hit: its pair
// starts at the interval the pause froze, and the record from the modules' time taken up
// starts it again instead of being refused as far from it.
TEST_F(Paused, AChannelsFirstAveragedRecordAfterTheContinueIsTakenUp)
{
    decoder.ResyncAfterPause();
    EXPECT_TRUE(decoder.OnAvgData(AverageAt(kWallClock + 1)));
    ASSERT_EQ(host.intervalEnds.size(), 1u);
    EXPECT_EQ(host.intervalEnds[0].sec, kWallClock + 1);
    EXPECT_EQ(decoder.OnHit(HitAt(kWallClock + 1.5)), Outcome::Kept);
}

// A pause before the modules' first averaged record: there is no interval to end yet.
TEST_F(Paused, BeforeAnyAveragedRecordTheFirstHitOnlyMovesTheStart)
{
    host.firstAvg = true;
    decoder.ResyncAfterPause();
    EXPECT_EQ(decoder.OnHit(HitAt(kWallClock + 0.1)), Outcome::Kept);
    ASSERT_EQ(host.movedIntervalStarts.size(), 1u);
    EXPECT_EQ(host.movedIntervalStarts[0].sec, kWallClock);
    EXPECT_EQ(host.movedIntervalStarts[0].usec, 100000);
    EXPECT_TRUE(host.intervalEnds.empty());
}

// Once the modules' time has been taken up, the window holds as before: a stray stamp is
// refused and ends nothing.
TEST_F(Paused, OnlyTheFirstRecordAfterTheContinueEndsTheFrozenInterval)
{
    decoder.ResyncAfterPause();
    ASSERT_EQ(decoder.OnHit(HitAt(kWallClock)), Outcome::Kept);
    host.now = {kWallClock + 30, 0};
    EXPECT_EQ(decoder.OnHit(HitAt(kWallClock + 20)), Outcome::OutsideWindow);
    EXPECT_EQ(host.intervalEnds.size(), 1u);
}

struct StrayCase {
    const char* name;
    double seconds;
};

class StrayAfterContinue : public Paused, public testing::WithParamInterface<StrayCase> {};

// A stamp from before the pause, or one ahead of any clock, is not the modules' time taken
// up again: it stays refused, and the next good hit still re-anchors.
TEST_P(StrayAfterContinue, IsRefusedAndTheResyncWaitsForAGoodHit)
{
    decoder.ResyncAfterPause();
    EXPECT_EQ(decoder.OnHit(HitAt(GetParam().seconds)), Outcome::OutsideWindow);
    EXPECT_TRUE(host.intervalEnds.empty());
    EXPECT_EQ(decoder.OnHit(HitAt(kWallClock)), Outcome::Kept);
    EXPECT_EQ(host.intervalEnds.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Stamps, StrayAfterContinue,
                         testing::Values(StrayCase{"BeforeThePause", kPausedAt - 3.0},
                                         StrayCase{"AheadOfTheClock", kWallClock + 10.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Paused, AveragedRecordsTakeUpTheirPairsAgain)
{
    host.firstAvg = true;
    host.intervalStart = {kPausedAt - 1, 0};
    host.now = {kPausedAt - 1, 0};
    ASSERT_TRUE(decoder.OnAvgData(AverageAt(kPausedAt - 1)));
    ASSERT_TRUE(decoder.OnAvgData(AverageAt(kPausedAt)));
    host.now = {kWallClock, 0};
    const std::size_t before = host.contributions.size();
    // Seven seconds on, two intervals at most apart: refused for good without the continue.
    EXPECT_FALSE(decoder.OnAvgData(AverageAt(kWallClock)));
    decoder.ResyncAfterPause();
    EXPECT_TRUE(decoder.OnAvgData(AverageAt(kWallClock + 1)));
    EXPECT_TRUE(decoder.OnAvgData(AverageAt(kWallClock + 2)));
    EXPECT_EQ(host.contributions.size(), before + 2);
    ASSERT_FALSE(host.intervalEnds.empty());
    EXPECT_EQ(host.intervalEnds.back().sec, kWallClock + 2);
}

// The modules close the period a pause interrupted when they start again, under its own time:
// that record lies within its pair and passes, and the pair still starts again at the first
// record from the modules' time taken up.
TEST_F(Paused, TheInterruptedPeriodsRecordPassesAndThePairStillStartsAgain)
{
    host.firstAvg = true;
    host.intervalStart = {kPausedAt - 1, 0};
    host.now = {kPausedAt - 1, 0};
    ASSERT_TRUE(decoder.OnAvgData(AverageAt(kPausedAt - 1)));
    ASSERT_TRUE(decoder.OnAvgData(AverageAt(kPausedAt)));
    host.now = {kWallClock, 0};
    decoder.ResyncAfterPause();
    EXPECT_TRUE(decoder.OnAvgData(AverageAt(kPausedAt + 1))) << "the interrupted period";
    EXPECT_EQ(decoder.OnHit(HitAt(kWallClock + 0.5)), Outcome::Kept);
    EXPECT_TRUE(decoder.OnAvgData(AverageAt(kWallClock + 1))) << "the first period after the Continue";
    EXPECT_TRUE(decoder.OnAvgData(AverageAt(kWallClock + 2)));
    // The pair is taken up: a stray stamp far ahead is refused again.
    host.now = {kWallClock + 60, 0};
    EXPECT_FALSE(decoder.OnAvgData(AverageAt(kWallClock + 50)));
}

} // namespace
