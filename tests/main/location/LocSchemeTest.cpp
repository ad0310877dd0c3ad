/*
 * Drives the linear location scheme block by block through a fake kernel and checks what it
 * locates, which hits it keeps buffered and how it marks them. A small rig sorts hits by channel,
 * hands them to the kernel and runs the scheme, after which the tests read results and hits from
 * the scheme and shown points or lit areas from the sink. Positions follow from a sound speed of 2
 * mm/µs: with sensors at 0 and 1000 mm, a hit 100 µs later on the second gives x = (1000 − 200) /
 * 2 = 400.
 */
#include "FakeLocKernel.h"

#include "main/location/CLocLinear.h"
#include "main/location/LocHitFields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Two sensors 1000 mm apart with pack processing switched on; tests of plain pairing use LineGroup
// directly.
TAG_LOC_GROUP PackLine()
{
    TAG_LOC_GROUP g = LineGroup({0, 1000});
    g.PackParams.processing = 1;
    g.PackParams.objectSizeMm = 1000; // 500 µs at 2 mm/µs
    return g;
}

// Runs blocks through one scheme that lives as long as the rig, so held hits and area counters
// carry over from one Block call to the next.
struct Engine : SchemeRig<CLocLinear> {
    using SchemeRig::SchemeRig;
    // Hits given as (channel, µs from a base second, amplitude dB).
    void Block(std::vector<std::tuple<int, std::uint64_t, int>> hits, int flush = 0, std::uint32_t interval = 0)
    {
        kernel.ClearBlock();
        // Four channels, so a channel number in the hits must lie between 0 and 3. Hits of one
        // channel keep the order they are given in, and the index of a result refers to that
        // order.
        std::vector<std::vector<TAG_EV_DATA_OUT>> per(4);
        for (auto [c, t, a] : hits)
            per[std::size_t(c)].push_back(MakeHit(std::uint16_t(c), std::uint32_t(1000 + t / 1000000),
                                                  std::uint32_t(t % 1000000), std::uint16_t(a)));
        // Channels without hits are set too, with an empty list.
        for (std::uint32_t c = 0; c < 4; ++c)
            kernel.SetBlock(c, per[c]);
        scheme->ProcessData(interval, flush, 0);
    }
};

TEST(CLocScheme, PackHitsNearTheNewestWaitForTheNextBlock)
{
    Engine e(PackLine());
    // The newest hit, at 200 ms, is too close behind the pair at 200 and 300 µs for the pair to be
    // settled, so nothing is located and the three hits stay buffered.
    e.Block({{0, 200, 60}, {1, 300, 60}, {0, 200000, 60}});
    EXPECT_EQ(e.scheme->ResultCount(), 0);
    EXPECT_EQ(e.scheme->HitCount(0), 2u); // held for the next block
    EXPECT_EQ(e.scheme->HitCount(1), 1u);
    EXPECT_EQ(LocHit::Mark(e.scheme->Hits(0)[0]) & LocHit::kMarkHeld, 0);
    // A hit 800 ms later moves the horizon past the event.
    e.Block({{0, 800000, 60}});
    ASSERT_EQ(e.scheme->ResultCount(), 1);
    EXPECT_EQ(e.scheme->Result(0).x, 400);
    EXPECT_EQ(e.scheme->HitCount(0), 1u); // the newest hit waits again

    Engine flushed(PackLine());
    // The same hits with flush set are settled at once, and nothing is left waiting.
    flushed.Block({{0, 200, 60}, {1, 300, 60}, {0, 200000, 60}}, 1);
    ASSERT_EQ(flushed.scheme->ResultCount(), 1);
    EXPECT_EQ(flushed.scheme->Result(0).x, 400);
    EXPECT_EQ(flushed.scheme->HitCount(0), 0u);
}

TEST(CLocScheme, StrongestPulseReplacesAnEntryExceptOnTheOpeningSensor)
{
    TAG_LOC_GROUP g = PackLine();
    g.PackParams.pulseChoice = 2;
    Engine e(g);
    // Sensor 0 opens at 200 µs; its stronger hit at 250 µs stays out of the pack. Sensor 1's
    // stronger second hit at 350 µs replaces its first: Δt = 150 µs → (1000 − 300) / 2.
    e.Block({{0, 200, 60}, {0, 250, 80}, {1, 300, 50}, {1, 350, 70}}, 1);
    ASSERT_EQ(e.scheme->ResultCount(), 1);
    EXPECT_EQ(e.scheme->Result(0).x, 350);
    // The indices are positions within each sensor's hits: sensor 0 keeps its first, at 200 µs,
    // and sensor 1 its second, at 350 µs.
    EXPECT_EQ(e.scheme->Result(0).index[0], 0u);
    EXPECT_EQ(e.scheme->Result(0).index[1], 1u);

    g.PackParams.pulseChoice = 1; // the first pulse of each channel
    Engine first(g);
    first.Block({{0, 200, 60}, {0, 250, 80}, {1, 300, 50}, {1, 350, 70}}, 1);
    ASSERT_EQ(first.scheme->ResultCount(), 1);
    // With the first hits at 200 and 300 µs the delay is 100 µs, hence 400 and not 350.
    EXPECT_EQ(first.scheme->Result(0).x, 400);
}

TEST(CLocScheme, WeakStartHitOpensNoPack)
{
    TAG_LOC_GROUP g = PackLine();
    g.PackParams.startAmplitudeDb = 65;
    Engine e(g);
    // The 60 dB hit is under the 65 dB start level. The 70 dB hit is over it but has no later hit
    // to pair with.
    e.Block({{0, 200, 60}, {1, 300, 70}}, 1);
    EXPECT_EQ(e.scheme->ResultCount(), 0);
    // The opening hit reaches the start level, and the 50 dB hit may join although it is below it.
    e.Block({{0, 200, 66}, {1, 300, 50}}, 1);
    EXPECT_EQ(e.scheme->ResultCount(), 1);
}

TEST(CLocScheme, AHitInTwoEventsCarriesTheMarker)
{
    // Pairing without packs, which lets one hit take part in two events. Sensor 0 hears 300 µs
    // after sensor 1, giving (1000 + 600) / 2 = 800; sensor 2 hears 400 µs after it, giving 1000 +
    // (1000 − 800) / 2 = 1100.
    Engine e(LineGroup({0, 1000, 2000}));
    // Sensor 1's hit pairs with sensor 0 (x = 800) and with sensor 2 (x = 1100).
    e.Block({{1, 1000, 60}, {0, 1300, 60}, {2, 1400, 60}});
    ASSERT_EQ(e.scheme->ResultCount(), 2);
    EXPECT_EQ(e.scheme->Result(0).x, 800);
    EXPECT_EQ(e.scheme->Result(1).x, 1100);
    const TAG_EV_DATA_OUT& shared = e.scheme->Hits(1)[0];
    // A hit has room for one point, so the shared one carries this marker in both coordinates. The
    // cast compares bit patterns, as the coordinates are signed.
    EXPECT_EQ(std::uint32_t(LocHit::CoordX(shared)), 0xC46535FEu);
    EXPECT_EQ(std::uint32_t(LocHit::CoordY(shared)), 0xC46535FEu);
    EXPECT_EQ(LocHit::CoordX(e.scheme->Hits(0)[0]), 800);
    EXPECT_EQ(LocHit::CoordX(e.scheme->Hits(2)[0]), 1100);
}

TEST(CLocScheme, LocateRecordsGivesTheLiveResult)
{
    Engine live(LineGroup({0, 1000, 2000}));
    // Sensor 2 hears 700 µs after sensor 1, which is 1400 mm of travel against a spacing of 1000,
    // so that pair gives no event.
    live.Block({{1, 1000, 60}, {0, 1300, 60}, {2, 1700, 60}});
    ASSERT_EQ(live.scheme->ResultCount(), 1);

    Engine again(LineGroup({0, 1000, 2000}));
    std::vector<TAG_EV_DATA_OUT> records = {MakeHit(1, 1000, 1000), MakeHit(0, 1000, 1300), MakeHit(2, 1000, 1700)};
    ASSERT_EQ(again.scheme->LocateRecords(std::uint32_t(records.size()), records.data()), 1);
    for (const auto& rec : records) {
        // Each channel has one hit in the block, so index 0 is the live counterpart. The
        // comparison includes sensor 2, whose hit was not located.
        const TAG_EV_DATA_OUT& liveHit = live.scheme->Hits(rec.channel)[0];
        EXPECT_EQ(LocHit::Mark(rec), LocHit::Mark(liveHit)) << rec.channel;
        EXPECT_EQ(LocHit::CoordX(rec), LocHit::CoordX(liveHit)) << rec.channel;
    }
    EXPECT_EQ(LocHit::CoordX(records[0]), 800);
    EXPECT_TRUE(again.sink.points.empty()); // re-location shows nothing
}

TEST(CLocScheme, LocateRecordsTakesMoreRecordsThanTheBufferHolds)
{
    Engine e(LineGroup({0, 1000}));
    std::vector<TAG_EV_DATA_OUT> records;
    // Pairs one second apart, each with a 100 µs delay. Checking the very last record shows that
    // location goes on to the end of the list once the buffer has had to grow.
    for (std::uint32_t i = 0; i < 2000; ++i) {
        records.push_back(MakeHit(0, 1000 + i, 1000));
        records.push_back(MakeHit(1, 1000 + i, 1100));
    }
    ASSERT_EQ(e.scheme->LocateRecords(std::uint32_t(records.size()), records.data()), 1);
    EXPECT_EQ(LocHit::CoordX(records.back()), 400);
    EXPECT_EQ(LocHit::Mark(records.back()), LocHit::kMarkLocated);
    EXPECT_GE(e.scheme->HitCapacity(0), 2000u);
}

TEST(CLocScheme, GateWithRisingTrendFailsOnAFallingValue)
{
    TAG_LOC_GROUP g = LineGroup({0, 1000});
    g.GateOn = 1;
    g.GateTrend = 1;
    g.GateFrom = 0;
    g.GateTo = 100;
    g.WriteFile = 1;
    Engine e(g);
    // The first key is the interval number. Interval 1 falls from 50 to 40 and fails the trend;
    // interval 2 rises from 40 to 45 and passes. All three values lie within 0 to 100, so the
    // trend alone decides.
    e.kernel.params_[{0, 0}] = {50, 0, 0, 0};
    e.kernel.params_[{1, 0}] = {40, 0, 0, 0};
    e.kernel.params_[{2, 0}] = {45, 0, 0, 0};
    std::uint32_t bufferedAtWrite = 0;
    // Counts the buffered hits at the moment of writing, since the state after the block would not
    // show whether they were there in time.
    e.sink.onWrite = [&] { bufferedAtWrite = e.scheme->HitCount(0) + e.scheme->HitCount(1); };
    e.Block({{0, 1000, 60}, {1, 1100, 60}}, 0, 1);
    EXPECT_EQ(e.scheme->ResultCount(), 0);
    EXPECT_EQ(bufferedAtWrite, 2u); // the file still gets the hits
    e.Block({{0, 1000, 60}, {1, 1100, 60}}, 0, 2);
    EXPECT_EQ(e.scheme->ResultCount(), 1);
    // 101 follows 45, so the trend is satisfied and the upper bound of 100 is what refuses the
    // block.
    e.kernel.params_[{3, 0}] = {101, 0, 0, 0};
    e.Block({{0, 1000, 60}, {1, 1100, 60}}, 0, 3); // above the upper bound
    EXPECT_EQ(e.scheme->ResultCount(), 0);
}

TEST(CLocScheme, CloseArrivalsOnTwoChannelsAreBothExcluded)
{
    TAG_LOC_GROUP g = LineGroup({0, 1000});
    g.MinGapOn = 1;
    g.MinGapUs = 50;
    Engine e(g);
    // The arrivals are 30 µs apart, under the 50 µs gap, and both hits are excluded, not just the
    // later one.
    e.Block({{0, 1000, 60}, {1, 1030, 60}});
    EXPECT_EQ(e.scheme->ResultCount(), 0);
    EXPECT_EQ(LocHit::Mark(e.scheme->Hits(0)[0]), LocHit::kMarkExcluded);
    EXPECT_EQ(LocHit::Mark(e.scheme->Hits(1)[0]), LocHit::kMarkExcluded);
    // A lone hit has no neighbour to be too close to, and the exclusion of the previous block does
    // not carry over.
    e.Block({{0, 1000, 60}});
    EXPECT_EQ(LocHit::Mark(e.scheme->Hits(0)[0]), LocHit::kMarkNone);
    e.Block({{0, 1000, 60}, {1, 1100, 60}});
    EXPECT_EQ(e.scheme->ResultCount(), 1);
}

TEST(CLocScheme, DeadTimeSkipsHitsAfterALocatedPair)
{
    TAG_LOC_GROUP g = LineGroup({0, 1000});
    g.DeadTimeOn = 1;
    g.DeadTimeUs = 1000;
    Engine e(g);
    // The pair at 1500 and 1600 µs comes within 1000 µs of the first; the pair at 3000 µs is well
    // past it.
    e.Block({{0, 1000, 60}, {1, 1100, 60}, {0, 1500, 60}, {1, 1600, 60}, {0, 3000, 60}, {1, 3100, 60}});
    ASSERT_EQ(e.scheme->ResultCount(), 2); // the second pair falls in the dead time
    // Skipped hits still count in the numbering, so the second event starts with sensor 0's third
    // hit, index 2.
    EXPECT_EQ(e.scheme->Result(1).index[0], 2u);
}

TEST(CLocScheme, StartChannelRangesStayWithinTheChannels)
{
    TAG_LOC_GROUP g = PackLine();
    g.PackParams.startChannelMode = 1;
    // List numbers start at 1 while PackChannelAllowed takes an index from 0. The first range is
    // cut to the four channels, the second still admits channel 1 although it begins at 0, and 9
    // matches nothing.
    std::strcpy(g.PackParams.channelList, "2-1000,0-1,9");
    Engine e(g);
    EXPECT_TRUE(e.scheme->PackChannelAllowed(0));
    EXPECT_TRUE(e.scheme->PackChannelAllowed(1));
    EXPECT_TRUE(e.scheme->PackChannelAllowed(3));
    EXPECT_FALSE(e.scheme->PackChannelAllowed(4));
    std::strcpy(g.PackParams.channelList, "2");
    Engine only2(g);
    EXPECT_FALSE(only2.scheme->PackChannelAllowed(0));
    EXPECT_TRUE(only2.scheme->PackChannelAllowed(1));
    // A pack opened on a channel off the list takes no entries and never locates.
    only2.Block({{0, 200, 60}, {1, 300, 60}}, 1);
    EXPECT_EQ(only2.scheme->ResultCount(), 0);
}

TEST(CLocScheme, ZeroVelocityLeavesTheGroupNotReady)
{
    Engine e(LineGroup({0, 1000}, 0));
    EXPECT_EQ(e.scheme->Ready(), 0);
    // A group that is not ready must still accept a block and simply locate nothing.
    e.Block({{0, 1000, 60}, {1, 1100, 60}});
    EXPECT_EQ(e.scheme->ResultCount(), 0);
    TAG_LOC_GROUP packs = PackLine();
    // The same check for pack processing, which takes another path through the scheme.
    packs.VelocityMs = 0;
    Engine p(packs);
    EXPECT_EQ(p.scheme->Ready(), 0);
    p.Block({{0, 1000, 60}, {1, 1100, 60}}, 1);
    EXPECT_EQ(p.scheme->ResultCount(), 0);
}

TEST(CLocScheme, DelaysBeyondSixteenBitsSaturate)
{
    Engine e(LineGroup({0, 200000}));
    e.Block({{0, 1000, 60}, {1, 71000, 60}}); // Δt 70 000 µs → 30 000 mm
    ASSERT_EQ(e.scheme->ResultCount(), 1);
    EXPECT_EQ(e.scheme->Result(0).x, 30000);
    // The result keeps the full delay, while the hit's 16-bit field stops at 65535; wrapping would
    // have left 4464, which looks like a plausible short delay.
    EXPECT_EQ(e.scheme->Result(0).delay[1], 70000u);
    EXPECT_EQ(e.scheme->Hits(1)[0].reserved2, 65535);
}

TEST(CLocScheme, EleventhEventOverLevelOneLightsTheAreaOnce)
{
    TAG_LOC_GROUP g = LineGroup({0, 1000});
    g.AreasOn = 1;
    TAG_LOC_AREA everywhere = MakeDefaultLocArea();
    everywhere.integralOn[0] = 1;
    // The count has to exceed the threshold: ten events leave the area dark, the eleventh lights
    // it, and the twelfth does not light it again.
    everywhere.integralThreshold[0] = 10;
    everywhere.visualGroup = 3;
    TAG_LOC_AREA withY = MakeDefaultLocArea();
    withY.yMin = -10;
    withY.yMax = 10;
    TAG_LOC_AREA farAway = MakeDefaultLocArea();
    farAway.xMin = 500;
    farAway.xMax = 900;
    g.Areas = {everywhere, withY, farAway};
    Engine e(g);
    for (int i = 0; i < 12; ++i) {
        e.Block({{0, 1000, 60}, {1, 1100, 60}});
        EXPECT_EQ(e.sink.lit.size(), i < 10 ? 0u : 1u) << "event " << i + 1;
    }
    EXPECT_EQ(e.scheme->Areas()[0].integralValue, 12u);
    EXPECT_EQ(e.scheme->Areas()[0].hitMark, 255);
    EXPECT_EQ(e.sink.lit[0], (std::pair<std::int32_t, std::uint32_t>{3, 0}));
    EXPECT_EQ(e.scheme->Areas()[1].integralValue, 0u); // Y bounds never match a line
    EXPECT_EQ(e.scheme->Areas()[2].integralValue, 0u); // x = 400 lies outside
    // The reset clears both the count and the hit mark.
    e.scheme->ResetCounters(1, 1);
    EXPECT_EQ(e.scheme->Areas()[0].integralValue, 0u);
    EXPECT_EQ(e.scheme->Areas()[0].hitMark, 0);
}

TEST(CLocScheme, FilterDeletingInsideShowsAnEventOutsideOneAxis)
{
    TAG_LOC_GROUP g = LineGroup({0, 1000});
    g.FilterKeep = 1;
    g.FilterXOn = 1;
    g.FilterXMin = 0;
    g.FilterXMax = 300;
    Engine e(g);
    e.Block({{0, 1000, 60}, {1, 1100, 60}}); // x = 400 outside the kept range
    // The filter affects what is shown, not what is located: the result still counts, but no point
    // reaches the sink and the hit stays unmarked.
    EXPECT_EQ(e.scheme->ResultCount(), 1);
    EXPECT_TRUE(e.sink.points.empty());
    EXPECT_EQ(LocHit::Mark(e.scheme->Hits(0)[0]), LocHit::kMarkNone);
    g.FilterKeep = 0; // delete inside 0–300: 400 is shown
    Engine d(g);
    d.Block({{0, 1000, 60}, {1, 1100, 60}});
    EXPECT_EQ(d.sink.points.size(), 1u);
}

} // namespace
