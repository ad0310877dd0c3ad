/*
 * Checks the messenger that runs handlers and closures on a UI thread of its own: send() blocks
 * for the handler's result, post() and postCall() queue work and return, and waitPumping() lets
 * the UI thread serve others while it waits. The tests act as the other threads and use gates, or
 * a closure that occupies the loop, to hold the UI thread at a known point, so that the order of
 * events does not depend on timing. Others cover the end of things: destroyed targets, shutdown()
 * and stop(), after which a send answers 0.
 */
#include "platform/LoopMessenger.h"

#include "Gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using plat::LoopMessenger;
using plat::Messenger;

constexpr int kLongWaitMs = 20000; // only reached when the behaviour under test is broken

// Runs a closure on the messenger's UI thread and waits for it.
void runOnUi(LoopMessenger& messenger, const std::function<void()>& call)
{
    // Must be called off the UI thread, which would otherwise wait for a closure that only it can
    // run. Since get() returns after the closure has finished, the closure may use the caller's
    // locals by reference, and what it wrote to plain variables is visible to the caller
    // afterwards.
    std::promise<void> done;
    ASSERT_TRUE(messenger.postCall([&] {
        call();
        done.set_value();
    }));
    done.get_future().get();
}

void waitUntil(const std::function<bool()>& condition)
{
    // Polls without a limit, for states that give no signal of their own; a condition that stays
    // false hangs the test.
    while (!condition())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(LoopMessenger, SendFromAnotherThreadRunsTheHandlerOnTheUiThreadAndReturnsItsResult)
{
    LoopMessenger messenger;
    std::atomic<bool> ran{false};
    std::atomic<bool> onUi{false};
    const auto target = messenger.createTarget([&](std::uint32_t msg, Messenger::WParam w,
                                                   Messenger::LParam l) -> Messenger::LResult {
        onUi = messenger.isUiThread();
        ran = true;
        return static_cast<Messenger::LResult>(msg + w) * l;
    });
    EXPECT_FALSE(messenger.isUiThread());
    // (1025 + 5) * -3 = -3090: message, both parameters and the sign of the result all have to
    // come through.
    EXPECT_EQ(messenger.send(target, 0x401, 5, -3), -(0x401 + 5) * 3);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(onUi);
}

TEST(LoopMessenger, SendBlocksUntilTheHandlerHasReturned)
{
    LoopMessenger messenger;
    Gate handlerEntered;
    Gate release;
    std::atomic<bool> handlerDone{false};
    const auto target = messenger.createTarget([&](std::uint32_t, Messenger::WParam,
                                                   Messenger::LParam) -> Messenger::LResult {
        handlerEntered.open();
        release.wait();
        handlerDone = true;
        return 42;
    });
    std::atomic<bool> returned{false};
    // Not atomic: the sender writes it, and the test reads it only after join().
    Messenger::LResult result = 0;
    std::thread sender([&] {
        result = messenger.send(target, 1, 0, 0);
        returned = true;
    });
    // Without this wait the check below could pass merely because the send had not started yet.
    handlerEntered.wait();
    EXPECT_FALSE(returned);
    release.open();
    sender.join();
    EXPECT_TRUE(handlerDone);
    EXPECT_EQ(result, 42);
}

TEST(LoopMessenger, SendFromTheUiThreadCallsTheHandlerDirectlyAndReentrantly)
{
    LoopMessenger messenger;
    std::vector<std::string> trace;
    Messenger::Handle inner = 0;
    inner = messenger.createTarget([&](std::uint32_t, Messenger::WParam, Messenger::LParam) {
        trace.push_back("inner");
        return Messenger::LResult{7};
    });
    const auto outer = messenger.createTarget([&](std::uint32_t, Messenger::WParam,
                                                  Messenger::LParam) -> Messenger::LResult {
        trace.push_back("outer");
        return messenger.send(inner, 0, 0, 0) + 1;
    });
    Messenger::LResult result = 0;
    // The loop is busy with this very closure, so a send that queued itself and waited would block
    // for ever. The direct call gives 7 from the inner handler plus 1 from the outer.
    runOnUi(messenger, [&] { result = messenger.send(outer, 0, 0, 0); });
    EXPECT_EQ(result, 8);
    EXPECT_EQ(trace, (std::vector<std::string>{"outer", "inner"}));
}

TEST(LoopMessenger, DestroyedTargetsAreNoWindowsAndTheirHandlesAreNeverReused)
{
    LoopMessenger messenger;
    std::atomic<int> calls{0};
    auto handler = [&](std::uint32_t, Messenger::WParam, Messenger::LParam) {
        ++calls;
        return Messenger::LResult{1};
    };
    std::vector<Messenger::Handle> seen;
    for (int i = 0; i < 5; ++i) {
        const auto handle = messenger.createTarget(handler);
        ASSERT_NE(handle, 0u);
        for (const auto old : seen)
            EXPECT_NE(handle, old);
        // Each handle is destroyed before the next target is created, which is when a reused value
        // would show up; it is compared with all earlier ones.
        seen.push_back(handle);
        messenger.destroyTarget(handle);
    }
    for (const auto handle : seen) {
        EXPECT_FALSE(messenger.isWindow(handle));
        EXPECT_EQ(messenger.send(handle, 1, 0, 0), 0);
        EXPECT_FALSE(messenger.post(handle, 1, 0, 0));
    }
    // Starts at -1 so that the 0 expected below must come from send(). The UI thread takes the
    // direct route, which has to refuse a dead handle just as the queued one does.
    Messenger::LResult fromUi = -1;
    runOnUi(messenger, [&] { fromUi = messenger.send(seen.front(), 1, 0, 0); });
    EXPECT_EQ(fromUi, 0);
    EXPECT_FALSE(messenger.isWindow(0));
    EXPECT_EQ(messenger.send(0, 1, 0, 0), 0);
    // A target without a handler is refused with 0, the value that stands for no window.
    EXPECT_EQ(messenger.createTarget(nullptr), 0u);
    EXPECT_EQ(calls, 0);
}

TEST(LoopMessenger, ShutdownReleasesABlockedSenderWithZeroAndTheHandlerNeverRunsLate)
{
    // Held by pointer so that the test can destroy the messenger, and thereby join its thread,
    // before it looks at calls.
    auto messenger = std::make_unique<LoopMessenger>();
    std::atomic<int> calls{0};
    const auto target = messenger->createTarget([&](std::uint32_t, Messenger::WParam,
                                                    Messenger::LParam) {
        ++calls;
        return Messenger::LResult{99};
    });
    // Keep the UI thread busy so the send stays queued.
    Gate uiBusy;
    Gate releaseUi;
    ASSERT_TRUE(messenger->postCall([&] {
        uiBusy.open();
        releaseUi.wait();
    }));
    uiBusy.wait();
    Messenger::LResult result = -1;
    std::thread sender([&] { result = messenger->send(target, 1, 0, 0); });
    // The send must already be queued when shutdown() comes; otherwise this would only test a send
    // refused from the start, which is checked separately further down.
    waitUntil([&] { return messenger->pendingSends() == 1; });
    // Returns although the UI thread is still held in releaseUi, so the sender is released without
    // any help from the loop.
    messenger->shutdown();
    sender.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(messenger->send(target, 1, 0, 0), 0);
    EXPECT_FALSE(messenger->post(target, 1, 0, 0));
    EXPECT_FALSE(messenger->postCall([] {}));
    // Has to come before reset(), whose join would otherwise wait for a closure that nobody lets
    // go.
    releaseUi.open();
    messenger.reset(); // joins the UI thread: anything still queued would have run by now
    EXPECT_EQ(calls, 0);
}

TEST(LoopMessenger, ShutdownAwaitsASendWhoseHandlerIsRunning)
{
    LoopMessenger messenger;
    Gate entered;
    Gate release;
    const auto target = messenger.createTarget([&](std::uint32_t, Messenger::WParam,
                                                   Messenger::LParam) {
        entered.open();
        release.wait();
        return Messenger::LResult{5};
    });
    std::atomic<bool> returned{false};
    Messenger::LResult result = 0;
    std::thread sender([&] {
        result = messenger.send(target, 1, 0, 0);
        returned = true;
    });
    entered.wait();
    // shutdown() itself does not wait for the handler: the gate that frees it opens only further
    // down. It is the sender that stays blocked, and it gets the real result 5 and not the 0 of a
    // cancelled send.
    messenger.shutdown();
    EXPECT_FALSE(returned);
    release.open();
    sender.join();
    EXPECT_EQ(result, 5);
}

TEST(LoopMessenger, WaitPumpingServesASendThatArrivesWhileTheUiThreadWaits)
{
    LoopMessenger messenger;
    std::atomic<bool> handled{false};
    const auto target = messenger.createTarget([&](std::uint32_t, Messenger::WParam w,
                                                   Messenger::LParam) {
        handled = true;
        return static_cast<Messenger::LResult>(w);
    });
    bool waitResult = false;
    Messenger::LResult sendResult = 0;
    std::atomic<bool> workerDone{false};
    runOnUi(messenger, [&] {
        // The worker sends to a window while the UI thread waits for the worker to end: a
        // plain wait would deadlock here.
        std::thread worker([&] {
            sendResult = messenger.send(target, 1, 77, 0);
            workerDone = true;
            // Comes after the flag is set, so that the waiting UI thread finds the condition true
            // when it is woken to look again.
            messenger.wake();
        });
        waitResult = messenger.waitPumping([&] { return workerDone.load(); }, kLongWaitMs);
        // A join in place of the pumping wait would deadlock, as the worker cannot end before its
        // send is served.
        worker.join();
    });
    EXPECT_TRUE(waitResult);
    EXPECT_TRUE(handled);
    EXPECT_EQ(sendResult, 77);
}

TEST(LoopMessenger, SendsRunAheadOfPostedMessages)
{
    LoopMessenger messenger;
    // Needs no lock: only the UI thread appends to it, and the test reads it after a runOnUi that
    // ran behind the last message.
    std::vector<std::string> order;
    const auto target = messenger.createTarget([&](std::uint32_t msg, Messenger::WParam,
                                                   Messenger::LParam) {
        order.push_back(msg == 1 ? "send" : "post" + std::to_string(msg));
        return Messenger::LResult{0};
    });
    std::thread sender;
    // The closure keeps the loop occupied until both posts and the send are waiting together. The
    // send arrives last and still has to run first.
    runOnUi(messenger, [&] {
        ASSERT_TRUE(messenger.post(target, 2, 0, 0));
        ASSERT_TRUE(messenger.post(target, 3, 0, 0));
        sender = std::thread([&] { messenger.send(target, 1, 0, 0); });
        waitUntil([&] { return messenger.pendingSends() == 1; });
    });
    sender.join();
    runOnUi(messenger, [] {}); // posted behind the two messages: they have run
    EXPECT_EQ(order, (std::vector<std::string>{"send", "post2", "post3"}));
}

TEST(LoopMessenger, PostedMessagesAndCallsRunInOrderOnTheUiThread)
{
    LoopMessenger messenger;
    std::vector<int> order;
    std::atomic<bool> allOnUi{true};
    const auto target = messenger.createTarget([&](std::uint32_t msg, Messenger::WParam,
                                                   Messenger::LParam) {
        allOnUi = allOnUi && messenger.isUiThread();
        order.push_back(static_cast<int>(msg));
        return Messenger::LResult{0};
    });
    // A message, a closure and another message go in one after the other; the result 1, 2, 3 shows
    // that the two kinds keep a common order.
    ASSERT_TRUE(messenger.post(target, 1, 0, 0));
    ASSERT_TRUE(messenger.postCall([&] {
        allOnUi = allOnUi && messenger.isUiThread();
        order.push_back(2);
    }));
    ASSERT_TRUE(messenger.post(target, 3, 0, 0));
    // An empty closure serves as a barrier: when it has run, everything queued before it has run
    // too.
    runOnUi(messenger, [] {});
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(allOnUi);
}

TEST(LoopMessenger, AMessagePostedToATargetDestroyedBeforeDeliveryIsDropped)
{
    LoopMessenger messenger;
    std::atomic<int> calls{0};
    const auto target = messenger.createTarget([&](std::uint32_t, Messenger::WParam,
                                                   Messenger::LParam) {
        ++calls;
        return Messenger::LResult{0};
    });
    // Posting and destroying within one closure leaves the loop no chance to deliver in between.
    // The post still returns true, which means queued and not delivered.
    runOnUi(messenger, [&] {
        ASSERT_TRUE(messenger.post(target, 1, 0, 0));
        messenger.destroyTarget(target);
    });
    runOnUi(messenger, [] {});
    EXPECT_EQ(calls, 0);
}

TEST(LoopMessenger, DestroyingATargetOffTheUiThreadWaitsForItsRunningHandler)
{
    LoopMessenger messenger;
    Gate entered;
    std::atomic<bool> handlerEnded{false};
    const auto target = messenger.createTarget([&](std::uint32_t, Messenger::WParam,
                                                   Messenger::LParam) {
        entered.open();
        // Gives destroyTarget() time to return too early; if it did not wait, handlerEnded would
        // still be false at the check.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        handlerEnded = true;
        return Messenger::LResult{0};
    });
    ASSERT_TRUE(messenger.post(target, 1, 0, 0));
    // The handler must have begun, or destroying the target could drop the message and the handler
    // would not run at all.
    entered.wait();
    messenger.destroyTarget(target);
    EXPECT_TRUE(handlerEnded);
    EXPECT_FALSE(messenger.isWindow(target));
}

TEST(LoopMessenger, WaitPumpingOffTheUiThreadWaitsForTheConditionOrTheLimit)
{
    LoopMessenger messenger;
    EXPECT_FALSE(messenger.waitPumping([] { return false; }, 20));
    // With a limit of 0 the condition is still looked at once, so one that already holds counts as
    // success.
    EXPECT_TRUE(messenger.waitPumping([] { return true; }, 0));
    std::atomic<bool> flag{false};
    std::thread setter([&] {
        flag = true;
        messenger.wake();
    });
    // It does not matter whether the setter runs before or after this wait begins: the flag stays
    // true, so a wake that came early loses nothing.
    EXPECT_TRUE(messenger.waitPumping([&] { return flag.load(); }, kLongWaitMs));
    setter.join();
}

TEST(LoopMessenger, WaitPumpingOnTheUiThreadTimesOutWhenTheConditionStaysFalse)
{
    LoopMessenger messenger;
    bool result = true;
    int servedPosts = 0;
    const auto target = messenger.createTarget([&](std::uint32_t, Messenger::WParam,
                                                   Messenger::LParam) {
        ++servedPosts;
        return Messenger::LResult{0};
    });
    runOnUi(messenger, [&] {
        // Posted from within the closure, so the loop cannot reach it by itself before the closure
        // ends. The count of 1 shows that the pumping wait serves posted messages too, and not
        // just sends.
        messenger.post(target, 1, 0, 0);
        result = messenger.waitPumping([] { return false; }, 20);
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(servedPosts, 1);
}

// What the loop's calls reach may go once stop() returns: a call running then has finished,
// the calls queued behind it never run, and the messenger still answers without its thread.
TEST(LoopMessenger, StopAwaitsTheRunningCallAndDropsTheQueuedOnes)
{
    LoopMessenger messenger;
    Gate running;
    Gate release;
    std::atomic<int> finished{0};
    ASSERT_TRUE(messenger.postCall([&] {
        running.open();
        release.wait();
        ++finished;
    }));
    // Adds 10 so that the outcome names the culprit: 1 means only the first call ran, 11 that the
    // queued one ran as well.
    ASSERT_TRUE(messenger.postCall([&] { finished += 10; }));
    running.wait();
    std::atomic<bool> stopped{false};
    // stop() needs a thread of its own, because it blocks until the gate opens and this test is
    // the one to open it.
    std::thread stopper([&] {
        messenger.stop();
        stopped = true;
    });
    // The loop is held inside the first call: stop() waits for it.
    waitUntil([&] { return !messenger.postCall([] {}); });
    // A refused postCall has just shown that stop() is under way, so this sees it waiting and not
    // merely not yet called.
    EXPECT_FALSE(stopped);
    release.open();
    stopper.join();
    EXPECT_EQ(finished, 1);
    const auto target = messenger.createTarget([](std::uint32_t, Messenger::WParam, Messenger::LParam) {
        return Messenger::LResult{7};
    });
    // Creating a target still works without the loop, but its handler has no thread to run on: the
    // answer is 0 and not 7, and it comes without blocking.
    EXPECT_EQ(messenger.send(target, 1, 0, 0), 0);
    EXPECT_TRUE(messenger.waitPumping([] { return true; }, 0));
    messenger.stop(); // a second stop, and the destructor's, do nothing more
}

} // namespace
