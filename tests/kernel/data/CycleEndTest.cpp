#include "DataManFixture.h"

using namespace datatest;

namespace {

class CycleEndTest : public DataManTest {
protected:
    void SetUp() override
    {
        DataManTest::SetUp();
        dm->H_UpdateMaxChan();
        ASSERT_EQ(dm->QueryStart(), 1);
        ASSERT_TRUE(dm->D_SetUpperLimitTime(0, 0, 1000000)); // 1,801 cycles
        graph = MakeWindow(6);
        dm->RegisterHandler(HLIST_GRAPH, graph, WM_QUERYDATA);
        ClearReceived();
        kernel.ClearNotices();
    }

    void EndCycles(int n, int stopLoc = 0)
    {
        for (int i = 0; i < n; ++i) {
            std::lock_guard guard(dm->Lock());
            dm->OnCycleEnd(stopLoc);
        }
    }

    std::vector<std::intptr_t> QueryStarts()
    {
        std::vector<std::intptr_t> out;
        for (const Received& r : Received_())
            if (r.wParam == QUERYSTART)
                out.push_back(r.lParam);
        return out;
    }

    plat::Messenger::Handle graph = 0;
};

} // namespace

TEST_F(CycleEndTest, EachCycleTellsTheGraphsThenTheMainFrame)
{
    EndCycles(1);
    EndCycles(1, 1);
    const std::vector<Received> expected = {{6, WM_QUERYDATA, 0, 0}, {6, WM_QUERYDATA, 0, 0}};
    EXPECT_EQ(Received_(), expected);
    const std::vector<Notice> notices = {{"N_ReadyNew", 0}, {"N_StopLoc", 0}};
    EXPECT_EQ(kernel.Notices(), notices);
    EXPECT_EQ(alarms.calls, 2);
}

TEST_F(CycleEndTest, AStoppedSystemOnlyComputesTheAverages)
{
    kernel.state = SYSTEM_STOPPED;
    EndCycles(2);
    EXPECT_TRUE(Received_().empty());
    EXPECT_TRUE(kernel.Notices().empty());
    EXPECT_EQ(dm->Averages().IntervalCount(), 2u);
    EXPECT_EQ(dm->CyclesCounted(), 0u);
}

TEST_F(CycleEndTest, PausedSystemSkipsTheAlarmStep)
{
    kernel.state = SYSTEM_PAUSED;
    EndCycles(1);
    EXPECT_EQ(alarms.calls, 0);
    EXPECT_EQ(kernel.NoticesNamed("N_ReadyNew").size(), 1u);
}

TEST_F(CycleEndTest, WithTheTimeLimitOffEveryThirdCycleStartsANewDisplayPeriod)
{
    // Cycles in the limit: RoundToInt(2 s / 1 s) + 1 = 3.
    ASSERT_TRUE(dm->D_SetRealLimitTime(10, 11, 1000000));
    ASSERT_EQ(dm->Settings().CyclesInLimit(), 3u);
    dm->D_SetIsType(0, 0, 0, 0, 0);
    EndCycles(2);
    EXPECT_TRUE(QueryStarts().empty());
    EndCycles(1);
    EXPECT_EQ(QueryStarts(), (std::vector<std::intptr_t>{1}));
    EXPECT_EQ(dm->CyclesCounted(), 0u);
    EndCycles(6);
    EXPECT_EQ(QueryStarts(), (std::vector<std::intptr_t>{1, 1, 1}));
    EXPECT_TRUE(kernel.NoticesNamed("N_StopSystem").empty());
}

TEST_F(CycleEndTest, WithTheTimeLimitOnTheLastCycleStopsOrRepeats)
{
    WireStop();
    ASSERT_TRUE(dm->D_SetRealLimitTime(10, 11, 1000000));
    dm->D_SetIsType(1, 0, 0, 0, 0);
    EndCycles(2);
    EXPECT_TRUE(kernel.NoticesNamed("N_StopSystem").empty());
    EndCycles(1);
    EXPECT_EQ(kernel.NoticesNamed("N_StopSystem"), (std::vector<Notice>{{"N_StopSystem", 0}}));
    EXPECT_TRUE(QueryStarts().empty());
    // The stop that the limit started ended no further cycle.
    EXPECT_EQ(kernel.NoticesNamed("N_StopLoc").size(), 0u);
    EXPECT_FALSE(dm->IsLimitReached());

    // Repeat mode: the main program starts the next measurement inside the notification.
    kernel.state = SYSTEM_RUNNING;
    ASSERT_EQ(dm->QueryStart(), 1);
    kernel.ClearNotices();
    dm->D_SetRepeat(1);
    kernel.onRepeat = [this] {
        ASSERT_EQ(dm->QueryStart(), 1);
        kernel.state = SYSTEM_RUNNING;
    };
    EndCycles(3);
    EXPECT_EQ(kernel.NoticesNamed("N_RepeatSystem"), (std::vector<Notice>{{"N_RepeatSystem", 1}}));
    EXPECT_EQ(dm->CyclesCounted(), 0u);
}

TEST_F(CycleEndTest, StopEndsTheCycleWithTheStopLocationCode)
{
    dm->OnStop();
    EXPECT_EQ(kernel.NoticesNamed("N_StopLoc").size(), 1u);
    EXPECT_TRUE(kernel.NoticesNamed("N_ReadyNew").empty());
}
