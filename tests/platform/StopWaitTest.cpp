/*
 * Checks waitStopOr, which waits on a stop event and an object event together and tells which one
 * ended the wait, with stop taking precedence. The stop events are manual-reset and stay set,
 * while the objects are auto-reset, so a successful wait consumes their signal. A timeout of -1
 * waits without limit and 0 only polls.
 */
#include "platform/StopWait.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using plat::Event;
using plat::WaitResult;
using plat::waitStopOr;

TEST(StopWaitTest, StopWinsWhenBothAreSignalled) {
    Event stop(Event::Reset::Manual, true);
    Event object(Event::Reset::Auto, true);
    EXPECT_EQ(waitStopOr(stop, object, -1), WaitResult::Stop);
    // The object was not taken: it is still there for someone else.
    EXPECT_TRUE(object.isSet());
}

TEST(StopWaitTest, ObjectIsTakenWhenStopIsClear) {
    Event stop(Event::Reset::Manual);
    Event object(Event::Reset::Auto, true);
    EXPECT_EQ(waitStopOr(stop, object, 0), WaitResult::Object);
    EXPECT_FALSE(object.isSet());
    // The poll above consumed the signal, so nothing is set now and the 10 ms wait runs out.
    EXPECT_EQ(waitStopOr(stop, object, 10), WaitResult::Timeout);
}

TEST(StopWaitTest, StopReleasesAWaitWithoutLimit) {
    Event stop(Event::Reset::Manual);
    Event object(Event::Reset::Auto);
    WaitResult result = WaitResult::Timeout;
    std::thread waiter([&] { result = waitStopOr(stop, object, -1); });
    // This may run before or after the waiter blocks; the event stays set, so both orders give
    // Stop.
    stop.set();
    waiter.join();
    EXPECT_EQ(result, WaitResult::Stop);
}

TEST(StopWaitTest, ObjectSetLaterReleasesTheWait) {
    Event stop(Event::Reset::Manual);
    Event object(Event::Reset::Auto);
    WaitResult result = WaitResult::Timeout;
    std::thread waiter([&] { result = waitStopOr(stop, object, -1); });
    // An auto-reset event set early keeps its signal until a wait takes it, so no ordering with
    // the waiter is needed.
    object.set();
    waiter.join();
    EXPECT_EQ(result, WaitResult::Object);
    EXPECT_FALSE(object.isSet());
}

// An initially set auto-reset event is a lock: only one of many contenders holds it at a time.
TEST(StopWaitTest, AutoResetEventServesAsALockThatStopCanInterrupt) {
    Event stop(Event::Reset::Manual);
    Event lock(Event::Reset::Auto, true);
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                ASSERT_EQ(waitStopOr(stop, lock, -1), WaitResult::Object);
                ++counter; // guarded by the lock alone
                lock.set();
            }
        });
    for (auto& t : threads)
        t.join();
    // Four threads add 2000 each; two holders at once could lose an increment and leave less than
    // 8000.
    EXPECT_EQ(counter, 8000);

    ASSERT_EQ(waitStopOr(stop, lock, 0), WaitResult::Object); // now held
    WaitResult blocked = WaitResult::Object;
    std::thread contender([&] { blocked = waitStopOr(stop, lock, -1); });
    stop.set();
    contender.join();
    EXPECT_EQ(blocked, WaitResult::Stop);
}

} // namespace
