/*
 * Checks the two kinds of event: an auto-reset one gives each signal to a single waiter, a
 * manual-reset one lets everybody through until reset() is called. Waiters supplies threads
 * blocked without a time limit and counts those let go, and the tests poll that count because a
 * release takes effect on another thread.
 */
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using plat::Event;

// Starts `count` threads that each wait once (without limit) and count their release.
struct Waiters {
    // A thread counts itself ready just before it waits, so it may not be blocked yet when the
    // constructor returns. The tests allow for that, since a signal set early is kept.
    Waiters(Event& event, int count) {
        for (int i = 0; i < count; ++i)
            threads.emplace_back([&event, this] {
                ready.fetch_add(1);
                if (event.wait(-1))
                    released.fetch_add(1);
            });
        while (ready.load() < count)
            std::this_thread::yield();
    }
    // Joining ends only when every thread has been released, so a test must give enough signals
    // before this object goes.
    ~Waiters() {
        for (auto& t : threads)
            t.join();
    }
    std::atomic<int> ready{0};
    std::atomic<int> released{0};
    std::vector<std::thread> threads;
};

TEST(EventTest, AutoResetEventReleasesExactlyOneWaiterPerSet) {
    Event event(Event::Reset::Auto);
    Waiters waiters(event, 3);
    event.set();
    while (waiters.released.load() < 1)
        std::this_thread::yield();
    // The signal was taken by the one released waiter: nobody else can get it now.
    EXPECT_FALSE(event.isSet());
    EXPECT_FALSE(event.wait(50));
    EXPECT_EQ(waiters.released.load(), 1);
    event.set();
    while (waiters.released.load() < 2)
        std::this_thread::yield();
    EXPECT_FALSE(event.isSet());
    EXPECT_EQ(waiters.released.load(), 2);
    // Releases the third thread; without it the destructor of waiters would block for ever in
    // join().
    event.set();
}

TEST(EventTest, ManualResetEventReleasesAllUntilReset) {
    Event event(Event::Reset::Manual);
    {
        Waiters waiters(event, 4);
        event.set();
        while (waiters.released.load() < 4)
            std::this_thread::yield();
    }
    // Four releases have not used the signal up, and neither do the two waits that follow.
    EXPECT_TRUE(event.isSet());
    EXPECT_TRUE(event.wait(0));
    EXPECT_TRUE(event.wait(-1));
    event.reset();
    EXPECT_FALSE(event.wait(0));
    EXPECT_FALSE(event.wait(20));
}

TEST(EventTest, InitialStateAndTimeout) {
    Event setAuto(Event::Reset::Auto, true);
    EXPECT_TRUE(setAuto.wait(0));
    EXPECT_FALSE(setAuto.wait(0));
    Event clearManual(Event::Reset::Manual);
    EXPECT_FALSE(clearManual.wait(10));
}

TEST(EventTest, AutoResetEventSignalledBeforeWaitIsKeptForOneWaiter) {
    Event event(Event::Reset::Auto);
    event.set();
    event.set(); // a second set while still signalled does not add a release
    EXPECT_TRUE(event.tryTake());
    EXPECT_FALSE(event.tryTake());
}

} // namespace
