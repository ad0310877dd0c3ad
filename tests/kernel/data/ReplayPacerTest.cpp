// The pause between the intervals of a replay, on a manual clock.
#include "kernel/data/CReplayPacer.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

TEST(ReplayPacerTest, EachSpeedIndexDividesTheIntervalByItsDivisor)
{
    // For an interval of 1,000,000 µs the expected pauses come from the divisors 1, 2, 4, 8, 16,
    // 25, 50, 100, 250 and 500; index 4, for example, gives 1 s / 16 = 62.5 ms.
    const struct {
        int index;
        std::chrono::nanoseconds pause;
    } cases[] = {
        {0, 1000ms}, {1, 500ms}, {2, 250ms}, {3, 125ms}, {4, 62500us},
        {5, 40ms},   {6, 20ms},  {7, 10ms},  {8, 4ms},   {9, 2ms},
        // An index outside the table counts as its nearest end.
        {-1, 1000ms}, {10, 2ms}, {1000, 2ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(CReplayPacer::Pause(1000000, c.index), c.pause);
    }
}

class PacedClock {
public:
    // Sleeping only moves the manual clock on, so the tests take no real time. The returned
    // function keeps a pointer to this object, which must therefore outlive the pacer.
    CReplayPacer::Sleep Sleep()
    {
        return [this](std::chrono::nanoseconds d) {
            ++sleeps;
            longest = std::max(longest, d);
            clock.advance(d);
        };
    }
    plat::ManualClock clock;
    int sleeps = 0;
    std::chrono::nanoseconds longest{0};
};

TEST(ReplayPacerTest, WaitsTheRestOfThePauseServingTheUserInterfaceInShortSlices)
{
    PacedClock paced;
    CReplayPacer pacer(paced.clock, paced.Sleep());
    int pumps = 0;
    const auto before = paced.clock.steadyNow();
    paced.clock.advance(30ms); // the records of the interval took this long
    // Index 3 asks for 1 s / 8 = 125 ms, counted from the pacer's creation. The 30 ms already gone
    // are part of it, so 95 ms are slept.
    pacer.Wait(1000000, 3, [&] { ++pumps; }, [] { return false; });
    EXPECT_EQ(paced.clock.steadyNow() - before, 125ms);
    EXPECT_LE(paced.longest, CReplayPacer::kSlice);
    // One pump precedes each sleep and one more follows the last.
    EXPECT_EQ(pumps, paced.sleeps + 1);

    // The next pause is measured from the end of this one.
    const auto second = paced.clock.steadyNow();
    pacer.Wait(1000000, 1, [] {}, [] { return false; });
    EXPECT_EQ(paced.clock.steadyNow() - second, 500ms);
}

TEST(ReplayPacerTest, APauseAlreadyOverPumpsOnceAndDoesNotSleep)
{
    PacedClock paced;
    CReplayPacer pacer(paced.clock, paced.Sleep());
    paced.clock.advance(5s);
    int pumps = 0;
    pacer.Wait(1000000, 0, [&] { ++pumps; }, [] { return false; });
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(paced.sleeps, 0);
}

TEST(ReplayPacerTest, AStopEndsTheWaitEarly)
{
    PacedClock paced;
    CReplayPacer pacer(paced.clock, paced.Sleep());
    int pumps = 0;
    const auto before = paced.clock.steadyNow();
    // The whole pause would be 60 s. The stop is seen right after the third pump, with two slices
    // slept between the pumps.
    pacer.Wait(60000000, 0, [&] { ++pumps; }, [&] { return pumps >= 3; });
    EXPECT_EQ(pumps, 3);
    EXPECT_EQ(paced.clock.steadyNow() - before, 2 * CReplayPacer::kSlice);
}

} // namespace
