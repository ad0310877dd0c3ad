// The parameter windows as the kernel's data thread meets them: starts, cycles, groups of
// intervals and the display codes, sent from another thread through the Qt messenger.
#include "ParamWindowFixture.h"

#include "main/graphs/CAxisWnd.h"

namespace {

using Lines = std::vector<std::vector<std::int32_t>>;

// Adds one view to the fixture: the stored values of all lines together, so a single comparison
// settles both how many lines the graph has and what each of them holds.
class ParamWindowMessagesTest : public ParamWindowFixture {
protected:
    Lines AllValues()
    {
        Lines out;
        for (std::size_t i = 0; i < Graph().Model().Lines().size(); ++i)
            out.push_back(Values(i));
        return out;
    }
};

// A stored value is events x 10 / interval length, and the one decimal of the Y scale turns it
// back into events per second. With intervals of 2 s, 4 events are 2.0 a second and stored as 20,
// 7 events are 3.5 and stored as 35.
TEST_F(ParamWindowMessagesTest, ActivityIsEventsPerSecondInTenthsAndJoinsTheGraphList)
{
    Make("CEventsWnd");
    ASSERT_EQ(handlers.entries.size(), 1u);
    EXPECT_EQ(handlers.entries[0].list, 6u);
    EXPECT_EQ(handlers.entries[0].message, WM_QUERYDATA);
    EXPECT_TRUE(Window().IsTimeWindow());
    data.mantissa = 2; // intervals of 2 s
    Start();
    ASSERT_EQ(Graph().Model().Lines().size(), 3u);
    // The size of values is the room made in advance, while numValues counts the part already
    // filled.
    EXPECT_EQ(Graph().Model().Lines()[0].values.size(), 5u) << "room for N intervals";
    Cycle({4, 0, 7});
    Cycle({0, 0, 0});
    EXPECT_EQ(AllValues(), (Lines{{20, 0}, {0, 0}, {35, 0}})) << "an interval without events appends 0";
    EXPECT_EQ(Y().Decimals(), 1);
    EXPECT_EQ(Graph().Model().Words().Interval(), 2);
}

// The argument of Start picks the reset: 1 opens a new period behind the values already there, 0
// drops them. The axis states are copied before the restart so that the range can be compared
// across it.
TEST_F(ParamWindowMessagesTest, NewPeriodKeepsValuesAndRangeAndMakesRoomWhileFullResetClears)
{
    Make("CEventsWnd");
    Start();
    Cycle({1, 2, 3});
    Cycle({4, 5, 6});
    const AxisState xBefore = X().State();
    const AxisState yBefore = Y().State();
    Start(1);
    EXPECT_EQ(AllValues(), (Lines{{10, 40}, {20, 50}, {30, 60}}));
    for (const GraphLine& l : Graph().Model().Lines())
        EXPECT_EQ(l.values.size(), 10u) << "N more intervals";
    EXPECT_EQ(X().State().minimum, xBefore.minimum);
    EXPECT_EQ(X().State().maximum, xBefore.maximum);
    EXPECT_EQ(Y().State().maximum, yBefore.maximum);
    // The third interval lands right behind the two of the earlier period: the added room is used
    // from the first free place, not from place 5 where it begins.
    Cycle({1, 1, 1});
    EXPECT_EQ(Values(0), (std::vector<std::int32_t>{10, 40, 10}));

    // After a full reset the three lines still exist, but they hold nothing and their room is back
    // from 10 intervals to 5.
    Start(0);
    EXPECT_EQ(AllValues(), (Lines{{}, {}, {}}));
    EXPECT_EQ(Graph().Model().Lines()[0].values.size(), 5u);
}

// With no channels Start makes no lines, so a single interval (0) and a group of three must both
// cope with an empty list of lines.
TEST_F(ParamWindowMessagesTest, WithoutChannelsNothingIsMadeAndDataAreIgnored)
{
    data.SetChannels(0);
    Make("CEventsWnd");
    Start();
    EXPECT_TRUE(Graph().Model().Lines().empty());
    Send(0, 0);
    Send(0, 3);
    EXPECT_TRUE(Graph().Model().Lines().empty());
    EXPECT_TRUE(prompt.questions().empty()) << "no lines to make is not a memory failure";
}

// The last argument of Send is the number of intervals in a group. A group is taken whole or not
// at all: after 61 intervals, the messages with 62 and -1 leave the count at 61 instead of adding
// a part.
TEST_F(ParamWindowMessagesTest, GroupsOfUpTo61IntervalsAreTakenAndLargerOnesRefused)
{
    kernel.replayHistory = true;
    for (const char* name : {"CEventsWnd", "CEventsRunWnd", "CTigSumWnd", "CEnergySumWnd", "CAmpTotalWnd"}) {
        SCOPED_TRACE(name);
        data.cycles = 100;
        Make(name);
        Start();
        // Every row and every double gets a value because the five classes draw on different
        // sources: some read event counts, some read doubles, and some multiply the two.
        for (std::uint32_t r = 0; r < TableOnlineKernel::kRows; ++r)
            data.SetEvents(r, {1, 1, 1});
        std::fill(data.doubles.begin(), data.doubles.end(), 2.0);
        Send(0, 61);
        EXPECT_EQ(Graph().Model().Lines()[0].numValues, 61u);
        Send(0, 62);
        Send(0, -1);
        EXPECT_EQ(Graph().Model().Lines()[0].numValues, 61u);
        // The old window goes before the next is made, and the emptied list lets the next window's
        // entry be the first again.
        frame.reset();
        handlers.entries.clear();
    }
}

TEST_F(ParamWindowMessagesTest, WithoutReplayHistoryAGroupChangesNothing)
{
    for (const char* name : {"CEventsWnd", "CEventsRunWnd"}) {
        SCOPED_TRACE(name);
        Make(name);
        Start();
        Send(0, 3);
        EXPECT_EQ(Graph().Model().Lines()[0].numValues, 0u);
        // The empty check must come first: a window that keeps no sums has no element 0 to read.
        EXPECT_TRUE(Window().Sums().empty() || Window().Sums()[0] == 0);
        frame.reset();
        handlers.entries.clear();
    }
}

// The sums live longer than a period. Two cycles of 1, 2, 3 give 2, 4, 6 with a total of 12; after
// Start(1) one more event on the first channel makes 3, not 1. Only Start(0) begins again from
// zero.
TEST_F(ParamWindowMessagesTest, RunOnCountsAcrossPeriodsAndGroupsUntilAFullReset)
{
    kernel.replayHistory = true;
    Make("CEventsRunWnd");
    Start();
    Cycle({1, 2, 3});
    Cycle({1, 2, 3});
    EXPECT_EQ(LastValues(), (std::vector<std::int32_t>{2, 4, 6}));
    EXPECT_EQ(host.counts.back(), 12) << "the total goes to the dialog bar";
    Start(1);
    Cycle({1, 0, 0});
    EXPECT_EQ(LastValues(), (std::vector<std::int32_t>{3, 4, 6}));
    // A group: each interval adds to the sums of the one before, and the last carries on.
    data.SetEvents(0, {1, 1, 1});
    data.SetEvents(1, {2, 2, 2});
    // Row 0 is the earlier interval. The last channel stands at 6, goes to 7 with row 0 and to 9
    // with row 1, and both results are stored as separate values.
    Send(0, 2);
    EXPECT_EQ(Values(2), (std::vector<std::int32_t>{3, 6, 6, 7, 9}));
    Cycle({0, 0, 1});
    EXPECT_EQ(LastValues(), (std::vector<std::int32_t>{6, 7, 10}));
    Start(0);
    Cycle({1, 2, 3});
    EXPECT_EQ(LastValues(), (std::vector<std::int32_t>{1, 2, 3}));
}

// Bars hold plain event counts added up over the cycles, 1 + 4 = 5 for the first channel. The
// total window has a single line with a rate in tenths instead: (1 + 2 + 3) x 10 over 1 s is 60.
TEST_F(ParamWindowMessagesTest, SummaryBarsAddEveryIntervalAndTotalsSumTheChannels)
{
    Make("CEventsSumWnd");
    EXPECT_FALSE(Window().IsTimeWindow());
    Start();
    ASSERT_EQ(Graph().Model().Bars().size(), 3u);
    Cycle({1, 2, 3});
    Cycle({4, 0, 1});
    std::vector<std::int32_t> bars;
    for (const GraphBar& b : Graph().Model().Bars())
        bars.push_back(b.value);
    EXPECT_EQ(bars, (std::vector<std::int32_t>{5, 2, 4}));
    frame.reset();
    handlers.entries.clear();

    Make("CEventsTotalWnd");
    Start();
    ASSERT_EQ(Graph().Model().Lines().size(), 1u);
    Cycle({1, 2, 3});
    EXPECT_EQ(Values(0), (std::vector<std::int32_t>{60}));
}

TEST_F(ParamWindowMessagesTest, RadioLevelsAreNormalisedOnlyWhenTheAxisSaysSo)
{
    Make("CRadioParamWnd", 1);
    EXPECT_EQ(Y().ValueKind(), 3);
    Start();
    // The temporary vector lives until the end of the whole statement, so its iterator stays valid
    // for the copy.
    std::copy_n(std::vector<std::uint32_t>{0x4FF, 0x901, 0x700}.begin(), 3, data.radio.begin());
    Send(0, 0);
    EXPECT_EQ(LastValues(), (std::vector<std::int32_t>{0x4FF, 0x901, 0x700}));
    // s is a copy, so the changed flag reaches the axis only through LoadState. The next interval
    // is then scaled to percent: 0x700 lies halfway between 0x500 and 0x900 and becomes 50, while
    // the values outside are held at 0 and 100.
    AxisState s = Y().State();
    s.normalise = 1;
    Y().LoadState(s);
    Send(0, 0);
    EXPECT_EQ(LastValues(), (std::vector<std::int32_t>{0, 100, 50}));
}

TEST(RadioLevelTest, EveryKindAsItsAxisNormalisesIt)
{
    struct Case {
        int kind;
        std::uint32_t raw;
        std::int32_t shown;
    };
    // The rows probe the ends of each scale as well as its middle. Kind 0 reaches 100 at 200, so
    // 150 gives 75 and 201 is held at 100; for kind 3, 0xB80 is midway between the two ends listed
    // and gives 50; kind 4 passes its value through up to 100.
    const Case cases[] = {
        {0, 150, 75},  {0, 200, 100}, {0, 201, 100},  {1, 0x4FF, 0},  {1, 0x500, 0},  {1, 0x900, 100},
        {2, 0x901, 100}, {2, 0x700, 50}, {3, 0x7FF, 0}, {3, 0xB80, 50}, {3, 0xF01, 100}, {4, 100, 100},
        {4, 37, 37},   {4, 101, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(COnlineParamWnd::RadioLevel(c.raw, c.kind, true), c.shown) << c.kind << " " << c.raw;
        EXPECT_EQ(COnlineParamWnd::RadioLevel(c.raw, c.kind, false), static_cast<std::int32_t>(c.raw));
    }
    EXPECT_EQ(COnlineParamWnd::RadioLevel(0x901, 5, true), 0x901) << "no such kind: raw";
}

// The input number given to Make is the one the kernel is asked for, and it also appears in the
// title.
TEST_F(ParamWindowMessagesTest, ParametricInputReadsItsInputInThousandthsOnTheMillivoltHardware)
{
    Make("CParametWnd", 0, 2);
    EXPECT_EQ(Window().Input(), 2);
    Start();
    EXPECT_EQ(Y().State().minimum, -5) << "the lowest lower scale limit";
    EXPECT_EQ(Y().State().maximum, 50);
    data.doubles[0] = 1500;
    Send(0, 0);
    EXPECT_EQ(data.lastInput, 2u);
    EXPECT_EQ(Values(0), (std::vector<std::int32_t>{15000}));
    // The same reading of 1500 is first stored in tenths as 15000. With this hardware version it
    // counts as thousandths, so 1.5 is stored as 15.
    data.hardVersion = 0xA201;
    Send(0, 0);
    EXPECT_EQ(Values(0), (std::vector<std::int32_t>{15000, 15}));
    EXPECT_EQ(Graph().Model().Lines()[0].paramInput, 2);
    Window().UpdateTitle();
    EXPECT_EQ(Window().TitleText(), "Load 2 / Time, [s]");
}

// Each recorded call holds the interval and whether the history was asked for. A single interval
// asks with 0; a group of two over three channels makes 2 x 3 = 6 calls, the last for interval 1
// with the history. 40.25 becomes 402.5 tenths and is rounded to 403.
TEST_F(ParamWindowMessagesTest, AmplitudesUseTheIntervalHistoryOnlyInGroups)
{
    kernel.replayHistory = true;
    Make("CAmpWnd");
    Start();
    data.doubles[0] = 40.25;
    Send(0, 0);
    EXPECT_EQ(Values(0), (std::vector<std::int32_t>{403}));
    EXPECT_EQ(data.ampCalls.back(), (std::pair<std::int32_t, int>{0, 0}));
    // Cleared so that the count of 6 covers the group alone.
    data.ampCalls.clear();
    Send(0, 2);
    ASSERT_EQ(data.ampCalls.size(), 6u);
    EXPECT_EQ(data.ampCalls.back(), (std::pair<std::int32_t, int>{1, 1}));
}

TEST_F(ParamWindowMessagesTest, NullRowsAreIgnoredAndDisplayCodesAnswerOne)
{
    Make("CEventsWnd");
    Start();
    data.nullRows = true;
    Send(0, 0);
    EXPECT_EQ(Graph().Model().Lines()[0].numValues, 0u);
    for (auto code : {SHOWCHANNEL, COLORCHANNEL, COLORTOALL, BACKCOLORTOALL, DATALOADED}) {
        plat::Messenger::LResult result = 0;
        // The send is answered on the window's thread, which is this one, so it goes from a second
        // thread while this one pumps messages. The wake comes after the result is stored, so that
        // the wait looks at it again.
        std::thread t([&] {
            result = handlers.messenger.send(handlers.entries[0].window, WM_QUERYDATA, code, 0);
            handlers.messenger.wake();
        });
        EXPECT_TRUE(handlers.messenger.waitPumping([&] { return result != 0; }, 5000));
        t.join();
        EXPECT_EQ(result, 1);
    }
}

TEST_F(ParamWindowMessagesTest, EveryKindConvertsAnIntervalAsItsRowSays)
{
    struct Case {
        const char* name;
        int argument;
        double ampOffset;
        std::vector<std::int32_t> shown; // last value of every line, or every bar
    };
    // The inputs are 12.34, 0.5 and 7 with 2, 3 and 4 events. Most double values are stored in
    // tenths (123, 5, 70). CTigSumWnd multiplies by the events: 24.68, 1.5 and 28 round to 25, 2
    // and 28; CEnergySumWnd does so in tenths. CMaxAmpWnd adds its offset and cuts towards zero:
    // 41.75 gives 41 and -2.25 gives -2.
    const Case cases[] = {
        {"CAmpWnd", 0, 0, {123, 5, 70}},        {"CAvgNoiseWnd", 0, 0, {123, 5, 70}},
        {"CEnergyWnd", 0, 0, {123, 5, 70}},     {"CDurationWnd", 0, 0, {123, 5, 70}},
        {"CRiseTimeWnd", 0, 0, {123, 5, 70}},   {"CTigWnd", 0, 0, {123, 5, 70}},
        {"CParametWnd", 0, 0, {123, 5, 70}},    {"CAmpTotalWnd", 0, 0, {198}},
        {"CEventsTotalWnd", 0, 0, {90}},        {"CEventsWnd", 0, 0, {20, 30, 40}},
        {"CTigSumWnd", 1, 0, {25, 2, 28}},      {"CTigSumWnd", 0, 0, {25, 2, 28}},
        {"CEnergySumWnd", 0, 0, {247, 15, 280}}, {"CEventsRunWnd", 0, 0, {2, 3, 4}},
        {"CMaxAmpWnd", 0, 0.75, {41, -2, 0}},   {"CServDataWnd", 0, 0, {12, -4}},
        {"CGainWnd", 0, 0, {6, -2, 12}},        {"CThreshWnd", 0, 0, {2, 3, 4}},
        {"CRadioParamWnd", 4, 0, {150, 50, 300}}, {"CEventsSumWnd", 0, 0, {2, 3, 4}},
        {"CNoiseTotalWnd", 0, 0, {12, 1, 7}},
    };
    data.doubles[0] = 12.34, data.doubles[1] = 0.5, data.doubles[2] = 7;
    data.SetEvents(0, {2, 3, 4});
    std::copy_n(std::vector<std::int32_t>{6, -2, 12}.begin(), 3, data.gains.begin());
    std::copy_n(std::vector<std::int16_t>{41, -3, 0}.begin(), 3, data.maxAmp.begin());
    std::copy_n(std::vector<std::uint32_t>{150, 50, 300}.begin(), 3, data.radio.begin());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.ampOffset = c.ampOffset;
        Make(c.name, c.argument);
        Start();
        Send(0, 0);
        std::vector<std::int32_t> shown;
        if (Window().Kind().IsBars())
            for (const GraphBar& b : Graph().Model().Bars())
                shown.push_back(b.value);
        else
            shown = LastValues();
        EXPECT_EQ(shown, c.shown);
        frame.reset();
        handlers.entries.clear();
    }
}

// There is one series per channel, and the point of the maximum goes in before the point of the
// count. 0x1002A keeps only 0x2A, which is 42.
TEST_F(ParamWindowMessagesTest, MaximaAgainstCountsAddTwoPointsPerChannelWhenBothAreSet)
{
    Make("CMaxAmpCountWnd");
    EXPECT_FALSE(Window().IsTimeWindow());
    Start();
    ASSERT_EQ(Graph().Model().Series().size(), 3u);
    data.maxPoints[0] = {0x1002A, 5}; // the amplitude is the low 16 bits
    data.countPoints[0] = {30, 9};
    data.maxPoints[1] = {44, 0};      // no count: no point
    Send(0, 0);
    const GraphSeries& s0 = Graph().Model().Series()[0];
    ASSERT_EQ(s0.count, 2u);
    EXPECT_EQ(s0.points[0], (PointXY{42, 5}));
    EXPECT_EQ(s0.points[1], (PointXY{30, 9}));
    EXPECT_EQ(Graph().Model().Series()[1].count, 0u);
}

TEST_F(ParamWindowMessagesTest, GainAndThresholdWindowsTakeTheTimeKindAndTheirPlaces)
{
    Make("CThreshWnd");
    EXPECT_EQ(Window().pos(), QPoint(0, 0));
    // Another graph type is set on purpose, so that the check after Start shows the restart itself
    // choosing the time kind.
    Graph().Model().SetGraphType(graph_kind::BARS, 0);
    Start();
    EXPECT_EQ(Graph().Model().Kind(), graph_kind::TIME);
    data.SetEvents(0, {30, 40, 50});
    Send(0, 0);
    EXPECT_EQ(LastValues(), (std::vector<std::int32_t>{30, 40, 50}));
    frame.reset();
    handlers.entries.clear();

    Make("CGainWnd");
    EXPECT_GT(Window().pos().x(), 0);
    EXPECT_EQ(Window().pos().x(), Window().pos().y());
    Start();
    std::copy_n(std::vector<std::int32_t>{6, -2, 12}.begin(), 3, data.gains.begin());
    Send(0, 0);
    EXPECT_EQ(LastValues(), (std::vector<std::int32_t>{6, -2, 12}));
}

// Type numbers without a table entry are skipped. For the others the maker's steps run in order:
// make, create, then init with the table's argument.
TEST_F(ParamWindowMessagesTest, EveryClassOfTheWindowTypeTableHasAMaker)
{
    for (int type = 4; type <= 46; ++type) {
        const auto t = FindGraphWindowType(type);
        if (!t)
            continue;
        SCOPED_TRACE(t->className);
        const GraphWindowRegistry::Maker* maker = registry.Find(t->className);
        ASSERT_NE(maker, nullptr);
        // The maker returns a raw pointer, and the caller owns the window from here on.
        std::unique_ptr<CMyWnd> w(maker->make(env, nullptr, t->ctorArg));
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(maker->create(*w, t->className, type));
        maker->init(*w, t->initArg);
        EXPECT_EQ(w->WindowType(), type);
    }
    // Type 203 lies outside the loop's range, and only its registration is checked.
    const auto param = FindGraphWindowType(203);
    ASSERT_TRUE(param);
    EXPECT_NE(registry.Find(param->className), nullptr);
}

} // namespace
