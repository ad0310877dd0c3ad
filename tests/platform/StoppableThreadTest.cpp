/*
 * Checks that a StoppableThread runs a body that receives its own stop event, and that
 * requestStop, join and the destructor end it in an orderly way. The bodies signal a started event
 * where the test must know that they are running before it goes on. A stop request only sets the
 * event, so a body has to wait on it to end.
 */
#include "platform/StoppableThread.h"

#include "platform/StopWait.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using plat::Event;
using plat::StoppableThread;

TEST(StoppableThreadTest, BodyEndsThroughItsStopEvent) {
    StoppableThread thread;
    std::atomic<bool> sawStop{false};
    Event started(Event::Reset::Manual);
    ASSERT_TRUE(thread.start([&](Event& stop) {
        started.set();
        sawStop = stop.wait(-1);
    }));
    ASSERT_TRUE(started.wait(-1));
    EXPECT_TRUE(thread.running());
    EXPECT_FALSE(thread.join(20)); // not asked to stop yet: still running
    thread.requestStop();
    EXPECT_TRUE(thread.join(-1));
    EXPECT_TRUE(sawStop);
    EXPECT_FALSE(thread.running());
}

TEST(StoppableThreadTest, DestructorStopsAndJoins) {
    std::atomic<int> ended{0};
    Event started(Event::Reset::Manual);
    {
        // The inner scope forces the destructor to run before ended is read; ended and started
        // live outside it because the body uses them until the join.
        StoppableThread thread;
        ASSERT_TRUE(thread.start([&](Event& stop) {
            Event never(Event::Reset::Auto);
            started.set();
            // A worker blocked on some object is released by its stop event.
            if (plat::waitStopOr(stop, never, -1) == plat::WaitResult::Stop)
                ended = 1;
        }));
        ASSERT_TRUE(started.wait(-1));
    }
    EXPECT_EQ(ended.load(), 1);
}

TEST(StoppableThreadTest, CanRestartAfterJoinAndRefusesSecondStart) {
    StoppableThread thread;
    std::atomic<int> runs{0};
    ASSERT_TRUE(thread.start([&](Event&) { ++runs; }));
    EXPECT_TRUE(thread.join(-1));
    ASSERT_TRUE(thread.start([&](Event& stop) {
        ++runs;
        stop.wait(-1);
    }));
    // The second body is still waiting for its stop event, so this start is refused and its body
    // never runs, which keeps runs at 2.
    EXPECT_FALSE(thread.start([&](Event&) { ++runs; }));
    thread.requestStop();
    EXPECT_TRUE(thread.join(-1));
    EXPECT_EQ(runs.load(), 2);
}

TEST(StoppableThreadTest, JoinWithoutStartSucceeds) {
    StoppableThread thread;
    EXPECT_TRUE(thread.join(0));
    EXPECT_FALSE(thread.running());
}

} // namespace
