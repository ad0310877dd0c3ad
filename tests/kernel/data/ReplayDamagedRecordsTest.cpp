// Replaying files with damaged records or a damaged head interval: the replay neither hangs
// nor paces without end, keeps every record it can read and counts the damaged ones.
#include "LoadFixture.h"

using namespace datatest;
using namespace std::chrono_literals;

namespace {

class ReplayDamagedRecordsTest : public LoadTest {
protected:
    // Replays at speed index 1 (half an interval of pause per interval) with the location
    // switch, so that every replayed hit reaches the hit storage.
    std::chrono::nanoseconds Replay(const StreamBuilder& s, const char* name)
    {
        kernel.speed = 1;
        waited = 0ns;
        EXPECT_EQ(Load(OpenStream(s, name), 1), 1);
        return waited;
    }

};

TEST_F(ReplayDamagedRecordsTest, AHitWithItsSecondsAtTheLargestValueIsSkippedAndTheRestReplaysAsWithoutIt)
{
    // The recorded measurement ran 5 s.
    ASSERT_TRUE(dm->D_SetRealLimitTime(kStart, kStart + 5, 1000000));
    dm->D_StartTime(kStart);
    StreamBuilder sound, damaged;
    for (std::uint32_t k = 0; k < 5; ++k) {
        sound.Hit(TimedHit(0, kStart + k, 1000));
        damaged.Hit(TimedHit(0, kStart + k, 1000));
        if (k == 2)
            damaged.Hit(TimedHit(1, 0xFFFFFFFFu, 999999));
    }
    const auto soundPause = Replay(sound, "sound.qrd");
    const auto soundEnds = IntervalEnds().size();
    EXPECT_EQ(dm->LoadSkipped(), 0u);

    graphMessages.clear();
    kernel.counters.clear();
    const auto damagedPause = Replay(damaged, "damaged.qrd");
    EXPECT_EQ(damagedPause, soundPause);
    EXPECT_EQ(soundPause, 2500ms);
    EXPECT_EQ(IntervalEnds().size(), soundEnds);
    EXPECT_EQ(dm->LoadSkipped(), 1u);
    // Every other hit was counted on its channel; the damaged one on none.
    EXPECT_EQ(kernel.counters, (std::map<std::uint32_t, std::uint32_t>{{0, 5}}));
}

TEST_F(ReplayDamagedRecordsTest, HitTimesAfterTheMeasurementAreDamagedAndHitsBeforeItAreCounted)
{
    ASSERT_TRUE(dm->D_SetRealLimitTime(kStart, kStart + 10, 1000000));
    dm->D_StartTime(kStart);
    struct Case {
        std::uint32_t sec;
        bool kept;
    };
    const Case cases[] = {
        {0, true},                      // the first seconds of 1970: a first hit converted
                                        // before its start time was taken (older files)
        {kStart - 1, true},             // within the intervals the live decoding accepts
        {kStart + 10 + 24 * 3600, true}, // a day past the stop
        {kStart + 10 + 24 * 3600 + 1, false},
        {0xFFFFFFF0u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sec);
        kernel.counters.clear();
        StreamBuilder s;
        s.Hit(TimedHit(2, c.sec));
        kernel.speed = 9;
        ASSERT_EQ(Load(OpenStream(s), 1), 1);
        EXPECT_EQ(dm->LoadSkipped(), c.kept ? 0u : 1u);
        EXPECT_EQ(kernel.counters[2], c.kept ? 1u : 0u);
    }
}

TEST_F(ReplayDamagedRecordsTest, TwoHitsFarApartGoOnFromTheSecondHitsInterval)
{
    StreamBuilder s;
    s.Hit(TimedHit(0, kStart, 200000));
    s.Hit(TimedHit(0, kStart + 1000000000u, 300000));
    s.Hit(TimedHit(0, kStart + 1000000002u, 100000));
    const auto pause = Replay(s, "apart.qrd");
    // The intervals start at the first hit (x.2 s). One step closes its interval, then the
    // intervals go on from the second hit's (…000.2 to …001.2): one step to the third hit
    // and one at the end. Each paces half a second.
    EXPECT_EQ(IntervalEnds().size(), 3u);
    EXPECT_EQ(pause, 1500ms);
    EXPECT_EQ(dm->LoadSkipped(), 0u);
    EXPECT_EQ(kernel.counters[0], 3u);
    EXPECT_EQ(dm->Settings().IntervalStart().sec, kStart + 1000000002u);
    EXPECT_EQ(dm->Settings().IntervalStart().usec, 200000);
}

TEST_F(ReplayDamagedRecordsTest, AGapOfAFewIntervalsIsStillSteppedIntervalByInterval)
{
    StreamBuilder s;
    s.Hit(TimedHit(0, kStart));
    s.Hit(TimedHit(0, kStart + 10, 500000));
    const auto pause = Replay(s, "gap.qrd");
    EXPECT_EQ(IntervalEnds().size(), 11u);
    EXPECT_EQ(pause, 5500ms);
}

TEST_F(ReplayDamagedRecordsTest, AHeadIntervalOfTheLargestValueIsNotPaced)
{
    ASSERT_TRUE(dm->D_SetUpperLimitTime(0, 0, 0xFFFFFFFFu));
    dm->D_StartTime(kStart);
    StreamBuilder s;
    s.Hit(TimedHit(0, kStart));
    s.Hit(TimedHit(0, kStart + 4300));
    s.Hit(TimedHit(0, kStart + 9000));
    const auto pause = Replay(s, "interval.qrd");
    EXPECT_EQ(pause, 0ns);
    EXPECT_EQ(IntervalEnds().size(), 3u);
    EXPECT_EQ(kernel.counters[0], 3u);
}

TEST_F(ReplayDamagedRecordsTest, AHitWithAWrongLengthWordIsReplayedAsAHit)
{
    StreamBuilder s;
    s.Hit(TimedHit(0, kStart));
    const TAG_EV_DATA_OUT hit = TimedHit(1, kStart, 400000);
    s.Raw(std::uint32_t(KIND_EV_DATA) | 12u << 16, &hit, sizeof hit);
    s.Hit(TimedHit(0, kStart, 900000));
    ASSERT_EQ(Load(OpenStream(s), 1), 1);
    EXPECT_EQ(dm->LoadSkipped(), 0u);
    EXPECT_EQ(kernel.counters, (std::map<std::uint32_t, std::uint32_t>{{0, 2}, {1, 1}}));
}

} // namespace
