/*
 * Exercises the data manager's per-channel storages end to end and, in the plain tests, its
 * threshold, noise, service and energy helpers on their own. The fixture tests set fields on the
 * fake hardware and kernel, feed hits or write accumulators directly under the manager's lock,
 * then close an interval and read the results through the D_ getters. Closing an interval is the
 * step that turns accumulators into averages, moves thresholds, fills the service row and empties
 * the hit buffers. The inputs are small, so expected values can be worked out by hand.
 */
#include "DataManFixture.h"

#include "kernel/data/CAutoThreshold.h"
#include "kernel/data/CEnergyStatistics.h"
#include "kernel/data/CNoiseHistory.h"
#include "kernel/data/CServiceData.h"

#include <cmath>
#include <optional>

using namespace datatest;

namespace {

// Fixture with three channels and a measurement already begun, so indices 0 to 2 are valid and 3
// serves as the first invalid one.
class StoragesTest : public DataManTest {
protected:
    void SetUp() override
    {
        DataManTest::SetUp();
        // The channel count has to be in the hardware before H_UpdateMaxChan reads it, and
        // QueryStart then begins the measurement with that count.
        hardware.channels = 3;
        dm->H_UpdateMaxChan();
        ASSERT_EQ(dm->QueryStart(), 1);
    }

    // Ends one interval. It takes the manager's lock itself, so tests close their own locked block
    // before calling it.
    void EndCycle()
    {
        std::lock_guard guard(dm->Lock());
        dm->OnCycleEnd(0);
    }
};

} // namespace

TEST_F(StoragesTest, A1025thHitDoublesTheBufferAndEveryHitIsKeptInArrivalOrder)
{
    {
        std::lock_guard guard(dm->Lock());
        // Each amplitude equals its index, so a hit lost, repeated or moved while the buffer grows
        // shows up in the comparison loop below.
        for (int i = 0; i < 1024; ++i)
            ASSERT_TRUE(dm->StoreHit(MakeHit(1, std::uint16_t(i)), 0));
        EXPECT_EQ(dm->D_GetEvCapacity(1), 1024u);
        // This is hit number 1025 on a buffer for 1024, so capacity goes to 2048 for channel 1
        // alone; channel 0 stays at 1024.
        ASSERT_TRUE(dm->StoreHit(MakeHit(1, 1024), 0));
        ASSERT_TRUE(dm->StoreHit(MakeHit(0, 7), 0));
        ASSERT_TRUE(dm->StoreHit(MakeHit(2, 8), 0));
        EXPECT_FALSE(dm->StoreHit(MakeHit(3, 9), 0)); // beyond the channel count
    }
    EXPECT_EQ(dm->D_GetEvCapacity(1), 2048u);
    EXPECT_EQ(dm->D_GetEvCapacity(0), 1024u);
    std::uint32_t count = 0;
    const TAG_EV_DATA_OUT* hits = dm->D_GetEvData(1, &count);
    ASSERT_EQ(count, 1025u);
    for (std::uint32_t i = 0; i < count; ++i)
        ASSERT_EQ(hits[i].amplitude, i);
    // The order list is shared by the channels and names the channel of each stored hit: 1025
    // entries of 1, then 0, then 2, making 1027. The refused hit for channel 3 leaves no entry.
    std::uint32_t total = 0;
    const std::uint16_t* order = dm->D_GetEvOrder(&total);
    ASSERT_EQ(total, 1027u);
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1024], 1);
    EXPECT_EQ(order[1025], 0);
    EXPECT_EQ(order[1026], 2);

    // The cycle end resets the counts but keeps the memory, so a channel that has grown once does
    // not shrink back to 1024.
    EndCycle();
    dm->D_GetEvData(1, &count);
    EXPECT_EQ(count, 0u);
    dm->D_GetEvOrder(&total);
    EXPECT_EQ(total, 0u);
    EXPECT_EQ(dm->D_GetEvCapacity(1), 2048u);
}

TEST_F(StoragesTest, IntervalAveragesComeFromTheAccumulatorAndRoll)
{
    {
        std::lock_guard guard(dm->Lock());
        // Sums are divided by the event count at the cycle end: 400 / 4 = 100 for amplitude, 10.0
        // / 4 = 2.5 for energy, 2000 / 4 = 500 for duration.
        ChannelAccumulator& a = dm->Channel(0)->current;
        a.events = 4;
        a.amplitudeSum = 400;
        a.energy = 10.0;
        a.riseTimeSum = 8;
        a.durationSum = 2000;
        a.tigSum = 12;
        a.maxAmplitude = 321;
        a.lostEvents = 2;
        // Noise is divided by its own sample count, not by events: 90 / 3 = 30.
        a.noiseSum = 90;
        a.noiseSamples = 3;
        a.hitMaxAmplitude = 500;
        a.hitMaxAmplitudeCounts = 6;
        a.radio[4] = 44;
        ChannelAccumulator& quiet = dm->Channel(1)->current;
        quiet.hitMaxCountsAmplitude = 70;
        quiet.hitMaxCounts = 71;
        quiet.radio[0] = 9;
        quiet.amplitudeSum = 1234; // without events no average is formed
        // Channel 2 has noise only in its previous accumulator, which makes the fallback visible:
        // 50 / 5 = 10.
        dm->Channel(2)->previous.noiseSum = 50;
        dm->Channel(2)->previous.noiseSamples = 5;
        // Parametric inputs also carry their own count, here 10 / 4 = 2.5 for input 2.
        ParametricAccumulator& p = dm->Channel(0)->parametric;
        p.count[2] = 4;
        p.sum[2] = 10;
    }
    EndCycle();

    EXPECT_DOUBLE_EQ(dm->D_GetAvgAmp(0)[0], 100.0);
    EXPECT_DOUBLE_EQ(dm->D_GetAvgEnergy(0)[0], 2.5);
    EXPECT_DOUBLE_EQ(dm->D_GetAvgRiseTime(0)[0], 2.0);
    EXPECT_DOUBLE_EQ(dm->D_GetAvgDuration(0)[0], 500.0);
    EXPECT_DOUBLE_EQ(dm->D_GetAvgTig(0)[0], 3.0);
    EXPECT_EQ(dm->D_GetAvgEvents(0)[0], 4u);
    EXPECT_EQ(dm->D_GetLostEvents(0)[0], 2u);
    EXPECT_EQ(dm->D_GetMaxAmp(0)[0], 321);
    EXPECT_DOUBLE_EQ(dm->D_GetNoiseEvents(0)[0], 30.0);
    EXPECT_EQ(dm->D_GetMaxMaxAmp(0)[0].x, 500);
    EXPECT_EQ(dm->D_GetMaxMaxAmp(0)[0].y, 6);
    EXPECT_EQ(dm->D_GetAvgRadioPar(0, 4)[0], 44u);
    EXPECT_DOUBLE_EQ(dm->D_GetAvgParamet(0, 2)[0], 2.5);
    // The pointer is kept and read again after the next cycle, so the alarm inputs must be updated
    // in place rather than reallocated.
    const CAvgStorage::AlarmInputs* alarm = dm->Averages().Alarm(0);
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->rate, 500u);
    EXPECT_EQ(alarm->consecutive, 1u);

    // A channel without events: zero averages, but its maxima pairs and radio values.
    EXPECT_DOUBLE_EQ(dm->D_GetAvgAmp(0)[1], 0.0);
    EXPECT_EQ(dm->D_GetAvgEvents(0)[1], 0u);
    EXPECT_EQ(dm->D_GetMaxCount(0)[1].x, 70);
    EXPECT_EQ(dm->D_GetMaxCount(0)[1].y, 71);
    EXPECT_EQ(dm->D_GetAvgRadioPar(0, 0)[1], 9u);
    EXPECT_DOUBLE_EQ(dm->D_GetNoiseEvents(0)[1], 1.0); // no noise anywhere
    EXPECT_DOUBLE_EQ(dm->D_GetNoiseEvents(0)[2], 10.0); // the previous interval's

    // The accumulators rolled: the next interval starts empty with this one as previous.
    EXPECT_EQ(dm->Channel(0)->current.events, 0u);
    EXPECT_EQ(dm->Channel(0)->previous.events, 4u);
    EXPECT_DOUBLE_EQ(dm->D_GetNoiseEvents(0)[0], 30.0);
    // Nothing was added since the last cycle, so this interval is empty: its event average is 0
    // and the consecutive count falls back to 0, while noise still comes from the 90 / 3 now held
    // as previous.
    EndCycle();
    EXPECT_DOUBLE_EQ(dm->D_GetNoiseEvents(0)[0], 30.0); // from the previous interval now
    EXPECT_EQ(dm->D_GetAvgEvents(0)[0], 0u);
    EXPECT_EQ(alarm->consecutive, 0u);
    EXPECT_DOUBLE_EQ(dm->D_GetAvgParamet(0, 2)[0], 2.5); // inputs without samples keep theirs
    // Intervals without events are counted as well. Without the replay history there is just row
    // 0, so asking for row 1 yields null.
    EXPECT_EQ(dm->Averages().IntervalCount(), 2u);
    EXPECT_EQ(dm->D_GetAvgAmp(1), nullptr);
    EXPECT_EQ(dm->D_GetAvgParamet(0, 4), nullptr);
}

TEST_F(StoragesTest, ConsecutiveIntervalCountRestartsWhenTheFlagWordAsks)
{
    // The lock is held only inside the lambda, so it is free again when EndCycle takes it.
    auto oneEvent = [this] {
        std::lock_guard guard(dm->Lock());
        dm->Channel(0)->current.events = 1;
    };
    oneEvent();
    EndCycle();
    oneEvent();
    EndCycle();
    EXPECT_EQ(dm->Averages().Alarm(0)->consecutive, 2u);
    // Clearing the flag word requests a restart. The next cycle end answers with 0 even though
    // that interval had an event, sets FLAG_INTERVALS_COUNTED again, and counting resumes at 1
    // with the interval after it.
    kernel.flagWord = 0;
    oneEvent();
    EndCycle();
    EXPECT_EQ(dm->Averages().Alarm(0)->consecutive, 0u);
    EXPECT_EQ(kernel.flagWord, FLAG_INTERVALS_COUNTED);
    oneEvent();
    EndCycle();
    EXPECT_EQ(dm->Averages().Alarm(0)->consecutive, 1u);
}

TEST_F(StoragesTest, AutomaticThresholdFollowsTheNoiseBeyondTheHysteresis)
{
    hardware.autoThreshold = true;
    // With a noise level of 100, a margin of 6 dB gives 100 × 10^(6/20) = 199.53. The hysteresis
    // of 5 lets channel 0 move by 50 but holds channel 1, whose change would be 2.
    hardware.autoSettings.marginDb = 6;
    hardware.autoSettings.packs = 4;
    hardware.autoSettings.hysteresis = 5;
    hardware.thresholds = {{0, 150}, {1, 198}, {2, 150}};
    // The window must be registered for the threshold list before the cycle ends, or no message
    // would be recorded for it.
    const auto thresholdWindow = MakeWindow(8);
    dm->RegisterHandler(HLIST_THRESH, thresholdWindow, WM_QUERYDATA);
    {
        std::lock_guard guard(dm->Lock());
        // The noise-present flag is set along with the value because the history alone does not
        // count as a measurement. Channel 2 is left without either.
        for (std::uint32_t ch = 0; ch < 2; ++ch) {
            dm->Channel(ch)->noise.Push(100.0f);
            dm->Channel(ch)->noise.SetNoisePresent(true);
        }
    }
    EndCycle();
    // Channel 0: 150 → 200 (RoundToInt(199.53)); channel 1: 198 → 200 is within the hysteresis.
    // Channel 2 measured no noise: a step of 0 dB keeps 150.
    EXPECT_EQ(hardware.applied, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 200}}));
    // The cycle end uses up the flag, so a later interval needs a new measurement to count as
    // having noise.
    EXPECT_FALSE(dm->Channel(0)->noise.NoisePresent());
    bool toldChannel1 = false;
    for (const Received& r : Received_())
        if (r.window == 8 && r.wParam == SHOWCHANNEL && r.lParam == 1)
            toldChannel1 = true;
    EXPECT_TRUE(toldChannel1);
}

TEST(AutoThreshold, MarginAboveNoiseStepWithoutNoiseAndTheRange)
{
    // One row of input for Compute. An empty expected value means the threshold is to be left
    // alone.
    struct Case {
        const char* name;
        bool noise;
        float history;
        double microVolts;
        std::uint32_t packs, current, low, high, minimum, hysteresis;
        double marginDb, stepDb;
        std::optional<std::uint32_t> expected;
    };
    // Most rows start from 199.53, rounded to 200, and change one condition. In the scale row 200
    // µV / 2 µV per step is again 100. The minimum row computes about 20 and is lifted to 120. The
    // last row has no noise, so its step of 6 dB is applied to the current threshold of 100. A
    // scale of 0 cannot be divided by and gives no result.
    const Case cases[] = {
        {"margin over noise", true, 100, 1.0, 4, 150, 0, 1000, 0, 1, 6, 0, 200},
        {"scale in microvolts", true, 200, 2.0, 4, 150, 0, 1000, 0, 1, 6, 0, 200},
        {"within hysteresis", true, 100, 1.0, 4, 199, 0, 1000, 0, 5, 6, 0, std::nullopt},
        {"lowered to high", true, 100, 1.0, 4, 150, 0, 180, 0, 1, 6, 0, 180},
        {"raised to minimum", true, 10, 1.0, 4, 150, 0, 1000, 120, 1, 6, 0, 120},
        {"packs clamped", true, 100, 1.0, 400, 150, 0, 1000, 0, 1, 6, 0, 200},
        {"packs zero as one", true, 100, 1.0, 0, 150, 0, 1000, 0, 1, 6, 0, 200},
        {"no scale", true, 100, 0.0, 4, 150, 0, 1000, 0, 1, 6, 0, std::nullopt},
        {"step without noise", false, 0, 1.0, 4, 100, 0, 1000, 0, 1, 0, 6, 200},
    };
    for (const Case& c : cases) {
        CNoiseHistory history;
        // The first Push fills the whole history, so the number of packs does not alter the mean
        // in these rows.
        if (c.noise) {
            history.Push(c.history);
            history.SetNoisePresent(true);
        }
        AutoThresholdSettings settings;
        settings.marginDb = c.marginDb;
        settings.stepDb = c.stepDb;
        settings.packs = c.packs;
        settings.hysteresis = c.hysteresis;
        settings.minimum = c.minimum;
        CAutoThreshold::Channel channel{c.low, c.high, c.current, c.microVolts};
        EXPECT_EQ(CAutoThreshold::Compute(settings, channel, history), c.expected) << c.name;
    }
}

TEST(AutoThreshold, WithoutNoiseTheNewestEntryIsCleared)
{
    CNoiseHistory history;
    history.Push(5.0f);
    AutoThresholdSettings settings;
    // The result is ignored; what matters is the side effect on the history. Entry 0 is the
    // newest, and the earlier 5 is still found behind it.
    CAutoThreshold::Compute(settings, {0, 100, 50, 1.0}, history);
    EXPECT_EQ(history.Entry(0), 0.0f);
    EXPECT_EQ(history.Entry(1), 5.0f);
}

TEST(NoiseHistory, StatisticsUseOnlyEntriesAboveZero)
{
    CNoiseHistory history;
    history.Push(10.0f); // fills the whole history with 10
    history.Push(0.0f);
    history.Push(10.0f); // newest first: 10, 0, 10, 10 …
    // The three newest entries are 10, 0 and 10. Skipping the zero gives 20 / 2 = 10, where
    // counting it would give 6.67 and a deviation above 0. In decibels, 20 · log10(10) = 20.
    const auto s = history.Compute(3);
    EXPECT_FLOAT_EQ(s.mean, 10.0f);
    EXPECT_FLOAT_EQ(s.meanDb, 20.0f);
    EXPECT_FLOAT_EQ(s.deviation, 0.0f);
    EXPECT_FLOAT_EQ(s.deviationDb, 0.0f);
}

TEST(NoiseHistory, PacksBeyondTheHistoryCountAsThirtyTwo)
{
    CNoiseHistory history;
    // The first Push fills all 32 entries with 1 and 31 more replace all but the oldest. The mean
    // over everything is then 3101 / 32, about 96.9, which only comes out if the last entry is
    // included.
    history.Push(1.0f);
    for (int i = 0; i < 31; ++i)
        history.Push(100.0f); // the oldest entry stays 1
    const auto all = history.Compute(40);
    const auto thirtyTwo = history.Compute(32);
    EXPECT_FLOAT_EQ(all.mean, thirtyTwo.mean);
    EXPECT_FLOAT_EQ(all.mean, (31 * 100.0f + 1.0f) / 32);
    EXPECT_GT(all.deviation, 0.0f);
    // A history that never received a value has no entry above zero, and the statistics must then
    // be 0 rather than the result of a division by zero.
    const auto empty = CNoiseHistory().Compute(5);
    EXPECT_EQ(empty.mean, 0.0f);
    EXPECT_EQ(empty.deviationDb, 0.0f);
}

TEST_F(StoragesTest, NoiseStatisticsOfAChannel)
{
    {
        std::lock_guard guard(dm->Lock());
        dm->Channel(2)->noise.Push(10.0f);
    }
    // Starting at -1 shows that the outputs are really written, since a deviation of 0 is a valid
    // result.
    float mean = -1, meanDb = -1, deviation = -1;
    // Callers may pass null for outputs they do not want. A channel index equal to the channel
    // count, or a request for 0 packs, returns 0 instead.
    EXPECT_EQ(dm->D_GetNoiseStatistics(2, 40, &mean, &meanDb, &deviation, nullptr), 1);
    EXPECT_FLOAT_EQ(mean, 10.0f);
    EXPECT_FLOAT_EQ(meanDb, 20.0f);
    EXPECT_FLOAT_EQ(deviation, 0.0f);
    EXPECT_EQ(dm->D_GetNoiseStatistics(3, 4, &mean, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(dm->D_GetNoiseStatistics(2, 0, &mean, nullptr, nullptr, nullptr), 0);
}

TEST(ServiceData, SettingsTableDefaultsAndAccessors)
{
    CServiceData service;
    ASSERT_EQ(service.InitServ(2, 1), 1);
    EXPECT_EQ(service.GetMaxServ(), 48);
    // The default colours start over at index 12, and an index past the table, here 48, gets
    // white.
    EXPECT_EQ(service.H_GetServColor(0), 0x96C8FFu);
    EXPECT_EQ(service.H_GetServColor(11), 0x700080u);
    EXPECT_EQ(service.H_GetServColor(12), 0x96C8FFu);
    EXPECT_EQ(service.H_GetServColor(48), 0xFFFFFFu);
    EXPECT_EQ(service.H_IsShowedServ(47), 1);
    EXPECT_EQ(service.H_IsShowedServText(0), 0);
    // The returned table is the live one: writes through it show up in the accessors without a
    // further call.
    TAG_SERV_SETTING* table = service.D_GetServSettings();
    ASSERT_NE(table, nullptr);
    table[3].factor = 3;
    table[3].offset = -2;
    table[3].shownAsText = 1;
    // The factor is applied before the offset: 5 · 3 - 2 = 13, not (5 - 2) · 3 = 9.
    EXPECT_DOUBLE_EQ(service.Calc_Serv(5, 3), 13.0);
    EXPECT_EQ(service.H_IsShowedServText(3), 1);
    // The same board count keeps the table as it is.
    ASSERT_EQ(service.InitServ(2, 1), 1);
    EXPECT_EQ(service.D_GetServSettings()[3].factor, 3);
}

TEST_F(StoragesTest, ServiceSlotsBecomeTheServiceRowInHalves)
{
    ASSERT_EQ(dm->InitServ(1, 1), 1);
    dm->H_UpdateMaxChan();
    ASSERT_EQ(dm->QueryStart(), 1);
    {
        std::lock_guard guard(dm->Lock());
        TAG_MODULE_STATE_OUT* slot = dm->Service().Slot(1);
        ASSERT_NE(slot, nullptr);
        // Each 32-bit slot value becomes two row entries, low half first. Slot 1 starts at entry
        // 12, so value 0 fills 12 and 13 with 4 and 5, and value 5 fills 12 + 2 · 5 = 22 and 23.
        slot->value[0] = 0x00050004;
        slot->value[5] = 0xFFFF0001;
        EXPECT_EQ(dm->Service().Slot(2), nullptr);
    }
    EndCycle();
    const std::int32_t* row = dm->D_GetServData(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[12], 4);
    EXPECT_EQ(row[13], 5);
    EXPECT_EQ(row[22], 1);
    // The halves are widened without sign, so 0xFFFF stays 65535 in the signed row and does not
    // become -1.
    EXPECT_EQ(row[23], 0xFFFF);
}

TEST(EnergyStatistics, LargestTenAndNewestHistory)
{
    CEnergyStatistics stats;
    for (int i = 1; i <= 5; ++i)
        stats.Add(i);
    // Fewer than ten hits: the empty places count 0.
    EXPECT_DOUBLE_EQ(stats.H_GetSValue(10), 1.5);
    // This one averages the newest entries: (5 + 4) / 2 = 4.5. A count of 0 returns 0 and does not
    // divide.
    EXPECT_DOUBLE_EQ(stats.H_GetSkValue(2), 4.5);
    EXPECT_DOUBLE_EQ(stats.H_GetSkValue(0), 0.0);
    for (int i = 0; i < 300; ++i)
        stats.Add(1.0);
    // The history holds 200 values, all 1.0 by now. The sum stops there, but the divisor is still
    // the requested 400, giving 0.5.
    EXPECT_DOUBLE_EQ(stats.H_GetSkValue(400), 200.0 / 400.0); // never past the history
    // The argument only divides; it does not choose how many values are summed. The ten largest
    // are 5, 4, 3, 2, 1 and five of the added ones, 20 in all, divided by 1.
    EXPECT_DOUBLE_EQ(stats.H_GetSValue(1), 5 + 4 + 3 + 2 + 1 + 5.0);
}

TEST_F(StoragesTest, HitAndCountsLimitsStopOrRepeat)
{
    WireStop();
    // Limits of 2 hits and 100 counts. The first hit leaves both open at 1 and 60; the second
    // reaches 2 and 120 together.
    dm->D_SetMeasType(2, 100, 0, 0);
    dm->D_SetIsType(0, 1, 1, 0, 0);
    {
        std::lock_guard guard(dm->Lock());
        dm->OnHitWritten(60);
    }
    EXPECT_TRUE(kernel.NoticesNamed("N_StopSystem").empty());
    {
        std::lock_guard guard(dm->Lock());
        dm->OnHitWritten(60);
    }
    // The hit reaches both limits: the pulse limit stops the system, and the counts limit the
    // same hit reaches stops nothing a second time (its box would follow the first).
    EXPECT_EQ(kernel.NoticesNamed("N_StopSystem"), (std::vector<Notice>{{"N_StopSystem", 1}}));

    // The next measurement's counts limit stops it by itself.
    kernel.state = SYSTEM_RUNNING;
    kernel.ClearNotices();
    ASSERT_EQ(dm->QueryStart(), 1);
    // The hit limit is now far away, so the second hit's 120 counts are what stops the system. The
    // notice carries 2 here and 1 for the hit limit.
    dm->D_SetMeasType(1000, 100, 0, 0);
    for (int i = 0; i < 2; ++i) {
        std::lock_guard guard(dm->Lock());
        dm->OnHitWritten(60);
    }
    EXPECT_EQ(kernel.NoticesNamed("N_StopSystem"), (std::vector<Notice>{{"N_StopSystem", 2}}));

    kernel.ClearNotices();
    ASSERT_EQ(dm->QueryStart(), 1);
    // With repeat on, reaching a limit sends N_RepeatSystem in place of the stop; the limit of 1
    // hit is met by the first one.
    dm->D_SetRepeat(1);
    dm->D_SetMeasType(1, 1000, 0, 0);
    {
        std::lock_guard guard(dm->Lock());
        dm->OnHitWritten(1);
    }
    EXPECT_EQ(kernel.NoticesNamed("N_RepeatSystem"), (std::vector<Notice>{{"N_RepeatSystem", 2}}));
}

TEST_F(StoragesTest, QueryStartTakesTheLargestAmplitudeAndResetsTheMeasurement)
{
    EXPECT_EQ(dm->MaxAmplitude(), 32767);
    // With no channels there is no amplitude to take from the hardware, and QueryStart falls back
    // to 8192.
    hardware.channels = 0;
    ASSERT_EQ(dm->QueryStart(), 1);
    EXPECT_EQ(dm->MaxAmplitude(), 8192);
    EXPECT_TRUE(dm->IsFirstAvgRecord());
    EXPECT_EQ(kernel.NoticesNamed("ClearHitStatistics").size(), 2u);
}

TEST_F(StoragesTest, StartTakesTheHardwareStartTimeOnceAfterQueryStart)
{
    hardware.startTime = TAG_AETIME{7000, 0};
    // The first start after QueryStart adopts the hardware's time and derives the next autosave
    // from it, 67 seconds later in this setup.
    dm->OnStart();
    EXPECT_EQ(dm->Settings().StartTime().sec, 7000u);
    EXPECT_EQ(dm->Settings().NextAutosave().sec, 7067u);
    hardware.startTime = TAG_AETIME{8000, 0};
    dm->OnStart(); // a continue after a pause keeps the start
    EXPECT_EQ(dm->Settings().StartTime().sec, 7000u);
}

TEST_F(StoragesTest, ReplayHistoryKeepsSixtyOneRows)
{
    // The flag has to be set before the storage is created, because the number of rows is fixed
    // there.
    kernel.replayHistory = true;
    ASSERT_EQ(dm->CreateAvgStorage(), 1);
    EXPECT_EQ(dm->Averages().Rows(), 61u);
    EXPECT_NE(dm->D_GetAvgAmp(60), nullptr);
    // Rows lie one after another in a single block, one value per channel, so row 60 begins 60 · 3
    // = 180 values after row 0. Row 61 is past the end and yields null.
    EXPECT_EQ(dm->D_GetAvgAmp(60) - dm->D_GetAvgAmp(0), 60 * 3);
    EXPECT_EQ(dm->D_GetAvgAmp(61), nullptr);
}
