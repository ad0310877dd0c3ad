#include "DataManFixture.h"

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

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

    // The cycle ends told to the main frame, in order.
    std::vector<Notice> CycleNotices()
    {
        std::vector<Notice> seen;
        for (const Notice& n : kernel.Notices())
            if (n.name == "N_ReadyNew" || n.name == "N_StopLoc")
                seen.push_back(n);
        return seen;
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
    // The last cycle ends the location, so that the groups locate what they keep for the next
    // interval; the stop that the limit started ended no further cycle.
    EXPECT_EQ(CycleNotices(), (std::vector<Notice>{{"N_ReadyNew", 0}, {"N_ReadyNew", 0}, {"N_StopLoc", 0}}));
    EXPECT_FALSE(dm->IsLimitReached());

    // Repeat mode: the main program starts the next measurement inside the notification.
    kernel.state = SYSTEM_RUNNING;
    ASSERT_EQ(dm->QueryStart(), 1);
    kernel.ClearNotices();
    dm->D_SetRepeat(1);
    kernel.onRepeat = [this] {
        // As the kernel's restart does: its stop (onStop), the modules drained, then the next
        // start.
        dm->OnStopDrained();
        ASSERT_EQ(dm->QueryStart(), 1);
        kernel.state = SYSTEM_RUNNING;
    };
    EndCycles(3);
    EXPECT_EQ(kernel.NoticesNamed("N_RepeatSystem"), (std::vector<Notice>{{"N_RepeatSystem", 1}}));
    // The last cycle leaves the location's end to the restart's stop, once the modules are
    // drained: an operator's Stop served meanwhile hands it the hits after the limit.
    EXPECT_EQ(CycleNotices(),
              (std::vector<Notice>{{"N_ReadyNew", 0}, {"N_ReadyNew", 0}, {"N_ReadyNew", 0}, {"N_StopLoc", 0}}));
    EXPECT_EQ(dm->CyclesCounted(), 0u);
}

// The hit limit is reached in mid-cycle: the stop it starts ends that cycle as the operator's
// stop would, so the hits since the last cycle end reach location (a replay of the file, which
// holds them, would otherwise locate more than the measurement did).
TEST_F(CycleEndTest, AHitLimitStopEndsTheCycleUnderWayWithTheStopLocationCode)
{
    WireStop();
    dm->D_SetMeasType(2, 0, 0, 0);
    dm->D_SetIsType(0, 1, 0, 0, 0);
    EndCycles(1);
    for (int i = 0; i < 2; ++i) {
        std::lock_guard guard(dm->Lock());
        dm->OnHitWritten(1);
    }
    EXPECT_EQ(kernel.NoticesNamed("N_StopSystem"), (std::vector<Notice>{{"N_StopSystem", 1}}));
    const std::vector<Notice> cycles = {{"N_ReadyNew", 0}, {"N_StopLoc", 0}};
    std::vector<Notice> seen;
    for (const Notice& n : kernel.Notices())
        if (n.name == "N_ReadyNew" || n.name == "N_StopLoc")
            seen.push_back(n);
    EXPECT_EQ(seen, cycles);
    EXPECT_FALSE(dm->IsLimitReached());
}

TEST_F(CycleEndTest, StopEndsTheCycleWithTheStopLocationCode)
{
    dm->OnStop();
    EXPECT_EQ(kernel.NoticesNamed("N_StopLoc").size(), 1u);
    EXPECT_TRUE(kernel.NoticesNamed("N_ReadyNew").empty());
}

// The operator stops while the data thread is telling the main frame of a cycle's end (its
// lock released for the notice): the stop waits for that cycle end to finish, so no window is
// handed the same hits twice.
TEST_F(CycleEndTest, AStopDuringACycleEndHandsEveryHitToTheWindowsOnce)
{
    std::vector<std::uint32_t> hitsSeen;
    std::mutex seenMutex;
    const plat::Messenger::Handle counter = messenger.createTarget(
        [&](std::uint32_t, plat::Messenger::WParam w, plat::Messenger::LParam) -> plat::Messenger::LResult {
            if (w == 0) {
                std::uint32_t count = 0;
                dm->D_GetEvData(0, &count);
                std::lock_guard guard(seenMutex);
                hitsSeen.push_back(count);
            }
            return 1;
        });
    dm->RegisterHandler(HLIST_GRAPH, counter, WM_QUERYDATA);
    {
        std::lock_guard guard(dm->Lock());
        ASSERT_TRUE(dm->StoreHit(MakeHit(0), 0));
        ASSERT_TRUE(dm->StoreHit(MakeHit(0), 0));
    }

    // While the data thread is in the main frame's notice, the operator's stop arrives on the
    // UI thread and gets every chance to run before the notice returns.
    std::promise<void> stopped;
    kernel.onReadyNew = [&] {
        kernel.onReadyNew = nullptr;
        messenger.postCall([&] {
            dm->OnStop();
            stopped.set_value();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    };
    std::thread dataThread([&] {
        std::lock_guard guard(dm->Lock());
        dm->OnCycleEnd(0);
    });
    dataThread.join();
    ASSERT_EQ(stopped.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);

    // The cycle end showed both hits; the stop's own last cycle found none left.
    std::lock_guard guard(seenMutex);
    EXPECT_EQ(hitsSeen, (std::vector<std::uint32_t>{2, 0}));
    EXPECT_EQ(kernel.NoticesNamed("N_ReadyNew").size(), 1u);
    EXPECT_EQ(kernel.NoticesNamed("N_StopLoc").size(), 1u);
}

// The operator stops just as the modules' averaged records of the next period come in: the
// stop's last cycle has its lock released while a window reads it, and the data thread then
// decodes a record that would end the interval. That interval has nothing of its own, so it
// would take the period just shown once more: the interval must not end after the stop's.
TEST_F(CycleEndTest, ARecordEndingTheIntervalDuringTheStopsCycleShowsNoPeriodTwice)
{
    constexpr std::uint32_t kPeriodHits = 5;
    std::vector<std::uint32_t> eventsSeen;
    std::mutex seenMutex;
    std::future<void> decoded;
    const plat::Messenger::Handle counter = messenger.createTarget(
        [&](std::uint32_t, plat::Messenger::WParam w, plat::Messenger::LParam) -> plat::Messenger::LResult {
            if (w != 0)
                return 1;
            {
                std::lock_guard guard(seenMutex);
                eventsSeen.push_back(dm->D_GetAvgEvents(0)[0]);
            }
            // The first read is the stop's: the next period's record arrives meanwhile. The
            // window does not pump, so a cycle end the record started would wait for it.
            if (!decoded.valid()) {
                decoded = std::async(std::launch::async, [this] {
                    std::lock_guard guard(dm->Lock());
                    dm->EndInterval(TAG_AETIME{100, 0});
                });
                decoded.wait_for(std::chrono::milliseconds(500));
            }
            return 1;
        });
    dm->RegisterHandler(HLIST_GRAPH, counter, WM_QUERYDATA);
    {
        std::lock_guard guard(dm->Lock());
        ChannelAccumulator& period = dm->Channel(0)->current;
        period.events = kPeriodHits;
        period.avgRecords = period.auxRecords = 1;
    }

    std::promise<void> stopped;
    messenger.postCall([&] {
        dm->OnStop();
        stopped.set_value();
    });
    ASSERT_EQ(stopped.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    ASSERT_TRUE(decoded.valid());
    ASSERT_EQ(decoded.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // Whatever the record's cycle end would have sent has been served by now.
    std::promise<void> served;
    messenger.postCall([&] { served.set_value(); });
    ASSERT_EQ(served.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);

    std::lock_guard guard(seenMutex);
    EXPECT_EQ(eventsSeen, (std::vector<std::uint32_t>{kPeriodHits}));
    EXPECT_EQ(kernel.NoticesNamed("N_ReadyNew").size(), 0u);
    EXPECT_EQ(kernel.NoticesNamed("N_StopLoc").size(), 1u);
}
