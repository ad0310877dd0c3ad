/*
 * These tests check how the messenger carries work from other threads to the UI thread, here the
 * thread of the test body. A worker calls send() and blocks; the body then pumps with
 * waitPumping(), which runs the handler and lets the worker go on. Since a worker's send waits
 * until the body pumps, a test can hold one in the queue, see it through pendingSends(), and then
 * shut down, quit or set it against posted work. Workers and handlers write to the body's locals
 * by reference, so a worker is joined before the plain variables it wrote are read.
 */
#include "platform/qt/QtMessenger.h"

#include "tests/platform/Gate.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using plat::Messenger;
using plat::QtMessenger;

constexpr int kLongWaitMs = 20000; // only reached when the behaviour under test is broken

// Polls without pumping the event loop, so a send queued by another thread stays queued while the
// UI thread waits here. It has no time limit of its own, so the condition must be one that another
// thread will bring about.
void sleepUntil(const std::function<bool()>& condition)
{
    while (!condition())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// In these tests the test body runs on the UI thread (the application's thread).

TEST(QtMessenger, SendFromAnotherThreadRunsOnTheEventLoopAndReturnsTheResult)
{
    QtMessenger messenger;
    EXPECT_TRUE(messenger.isUiThread());
    std::atomic<bool> onUi{false};
    const auto target = messenger.createTarget([&](std::uint32_t msg, Messenger::WParam w,
                                                   Messenger::LParam) {
        onUi = messenger.isUiThread();
        // Mixing both arguments into the answer shows that each arrived: 0x4577 + 3 = 0x457A.
        return static_cast<Messenger::LResult>(msg + w);
    });
    std::atomic<bool> done{false};
    Messenger::LResult result = 0;
    bool senderOnUi = true;
    std::thread sender([&] {
        senderOnUi = messenger.isUiThread();
        result = messenger.send(target, 0x4577, 3, 0);
        // Set after the result is stored and before wake(), so the woken wait finds its condition
        // true.
        done = true;
        messenger.wake();
    });
    // This has to come before join(): the sender stays blocked in send() until this thread pumps.
    EXPECT_TRUE(messenger.waitPumping([&] { return done.load(); }, kLongWaitMs));
    sender.join();
    EXPECT_FALSE(senderOnUi);
    EXPECT_TRUE(onUi);
    EXPECT_EQ(result, 0x4577 + 3);
}

TEST(QtMessenger, SendBlocksUntilTheHandlerHasReturned)
{
    QtMessenger messenger;
    std::atomic<bool> handlerDone{false};
    std::atomic<bool> sawHandlerDone{false};
    const auto target = messenger.createTarget([&](std::uint32_t, Messenger::WParam,
                                                   Messenger::LParam) {
        // The pause gives a send() that returned too early the time to read handlerDone while it
        // is still false.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        handlerDone = true;
        return Messenger::LResult{1};
    });
    std::atomic<bool> done{false};
    std::thread sender([&] {
        messenger.send(target, 1, 0, 0);
        // Copied on the sender's thread directly after send(), because by the time the test body
        // looks, handlerDone would be true either way.
        sawHandlerDone = handlerDone.load();
        done = true;
        messenger.wake();
    });
    EXPECT_TRUE(messenger.waitPumping([&] { return done.load(); }, kLongWaitMs));
    sender.join();
    EXPECT_TRUE(sawHandlerDone);
}

TEST(QtMessenger, SendOnTheUiThreadCallsDirectly)
{
    QtMessenger messenger;
    int calls = 0;
    const auto target = messenger.createTarget([&](std::uint32_t, Messenger::WParam w,
                                                   Messenger::LParam) {
        ++calls;
        return static_cast<Messenger::LResult>(w * 2);
    });
    // Nothing pumps here, so a send that queued itself would wait for the very thread it blocks. A
    // direct call gives 21 * 2 = 42.
    EXPECT_EQ(messenger.send(target, 1, 21, 0), 42);
    EXPECT_EQ(calls, 1);
}

TEST(QtMessenger, DestroyedTargetsGiveZeroAndHandlesAreNeverReused)
{
    QtMessenger messenger;
    // Answers 9, so that a 0 from send() can be told from a handler that ran.
    auto handler = [](std::uint32_t, Messenger::WParam, Messenger::LParam) { return Messenger::LResult{9}; };
    const auto first = messenger.createTarget(handler);
    messenger.destroyTarget(first);
    // Created directly after the first target is destroyed, when a freed handle would be the
    // likeliest to be given out again.
    const auto second = messenger.createTarget(handler);
    EXPECT_NE(first, second);
    EXPECT_FALSE(messenger.isWindow(first));
    EXPECT_TRUE(messenger.isWindow(second));
    EXPECT_EQ(messenger.send(first, 1, 0, 0), 0);
    EXPECT_FALSE(messenger.post(first, 1, 0, 0));
    // Starts at -1, which is neither the refusal's 0 nor the handler's 9.
    Messenger::LResult offThread = -1;
    std::thread sender([&] { offThread = messenger.send(first, 1, 0, 0); });
    sender.join(); // refused at once: nothing to pump for
    EXPECT_EQ(offThread, 0);
}

TEST(QtMessenger, ShutdownReleasesABlockedSenderAndTheHandlerNeverRunsLate)
{
    QtMessenger messenger;
    std::atomic<int> calls{0};
    const auto target = messenger.createTarget([&](std::uint32_t, Messenger::WParam,
                                                   Messenger::LParam) {
        ++calls;
        return Messenger::LResult{5};
    });
    Messenger::LResult result = -1;
    std::thread sender([&] { result = messenger.send(target, 1, 0, 0); });
    sleepUntil([&] { return messenger.pendingSends() == 1; }); // queued, UI thread not pumping
    // The sender is let go by this call alone, as the UI thread pumps nothing before join().
    messenger.shutdown();
    sender.join();
    EXPECT_EQ(result, 0);
    QCoreApplication::processEvents(); // the cancelled send event is delivered now
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(calls, 0);
    // The target was not destroyed and its handler would answer 5, so the 0 comes from the
    // shutdown.
    EXPECT_EQ(messenger.send(target, 1, 0, 0), 0);
    EXPECT_FALSE(messenger.postCall([] {}));
}

TEST(QtMessenger, AboutToQuitCancelsQueuedSends)
{
    // Connected before the messenger, so this runs first and leaves a sender queued.
    std::thread sender;
    std::atomic<int> calls{0};
    Messenger::LResult result = -1;
    // A pointer, so that the slot below can be connected before the messenger is built. The slot
    // captures it and the target by reference and reads them when exec() ends, after both are
    // filled.
    std::unique_ptr<QtMessenger> messenger;
    Messenger::Handle target = 0;
    auto connection = QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] {
        sender = std::thread([&] { result = messenger->send(target, 1, 0, 0); });
        // The slot returns once the send is counted as pending, so the messenger meets a queued
        // send when its turn at the signal comes.
        sleepUntil([&] { return messenger->pendingSends() == 1; });
    });
    messenger = std::make_unique<QtMessenger>();
    target = messenger->createTarget([&](std::uint32_t, Messenger::WParam, Messenger::LParam) {
        ++calls;
        return Messenger::LResult{5};
    });
    // The timer fires once exec() runs the loop; a quit() called before exec() would have no
    // effect.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    // The slot refers to locals of this test, while qApp lives on and may emit the signal again in
    // a later exec().
    QObject::disconnect(connection);
    sender.join();
    EXPECT_EQ(result, 0);
    // Delivers an event still queued for the cancelled send, so that a late handler call would
    // show in the count.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(calls, 0);
}

TEST(QtMessenger, WaitPumpingServesASendWhileTheUiThreadWaits)
{
    QtMessenger messenger;
    const auto target = messenger.createTarget([&](std::uint32_t, Messenger::WParam w,
                                                   Messenger::LParam) {
        return static_cast<Messenger::LResult>(w);
    });
    std::atomic<bool> workerDone{false};
    Messenger::LResult result = 0;
    std::thread worker([&] {
        result = messenger.send(target, 1, 77, 0);
        workerDone = true; // no wake(): the wait's own re-check must still see it
    });
    // The handler runs inside this wait, but workerDone is set on the worker afterwards, when
    // there may be no further event to end the wait.
    EXPECT_TRUE(messenger.waitPumping([&] { return workerDone.load(); }, kLongWaitMs));
    worker.join();
    EXPECT_EQ(result, 77);
}

TEST(QtMessenger, SendsRunAheadOfPostedMessages)
{
    QtMessenger messenger;
    std::vector<std::string> order;
    const auto target = messenger.createTarget([&](std::uint32_t msg, Messenger::WParam,
                                                   Messenger::LParam) {
        order.push_back(msg == 1 ? "send" : "post" + std::to_string(msg));
        return Messenger::LResult{0};
    });
    ASSERT_TRUE(messenger.post(target, 2, 0, 0));
    ASSERT_TRUE(messenger.postCall([&] { order.push_back("call"); }));
    // Queued last, behind the post and the call, yet expected to run first.
    std::thread sender([&] { messenger.send(target, 1, 0, 0); });
    sleepUntil([&] { return messenger.pendingSends() == 1; });
    // The handler, the posted call and this condition all run on the pumping thread, so the vector
    // needs no lock.
    EXPECT_TRUE(messenger.waitPumping([&] { return order.size() == 3; }, kLongWaitMs));
    sender.join();
    EXPECT_EQ(order, (std::vector<std::string>{"send", "post2", "call"}));
}

TEST(QtMessenger, PostedMessagesToADestroyedTargetAreDropped)
{
    QtMessenger messenger;
    int calls = 0;
    const auto target = messenger.createTarget([&](std::uint32_t, Messenger::WParam,
                                                   Messenger::LParam) {
        ++calls;
        return Messenger::LResult{0};
    });
    ASSERT_TRUE(messenger.post(target, 1, 0, 0));
    messenger.destroyTarget(target);
    bool after = false;
    // Posted behind the message: once this call has run, the message's turn is over, and a count
    // of 0 means dropped and not merely late.
    ASSERT_TRUE(messenger.postCall([&] { after = true; }));
    EXPECT_TRUE(messenger.waitPumping([&] { return after; }, kLongWaitMs));
    EXPECT_EQ(calls, 0);
}

// A wait without time (the replay's between its intervals) still serves what already waits:
// a posted message and the desktop's own events, such as a timer that is due.
TEST(QtMessenger, AWaitOfNoTimeServesWhatAlreadyWaits)
{
    QtMessenger messenger;
    int posted = 0;
    const auto target = messenger.createTarget([&](std::uint32_t, Messenger::WParam, Messenger::LParam) {
        ++posted;
        return Messenger::LResult{0};
    });
    ASSERT_TRUE(messenger.post(target, 1, 0, 0));
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    // The condition never holds, so the answer is false even though the wait served both the
    // message and the timer.
    EXPECT_FALSE(messenger.waitPumping([] { return false; }, 0));
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(fired);
}

TEST(QtMessenger, WaitPumpingTimesOutAndOffTheUiThreadJustWaits)
{
    QtMessenger messenger;
    EXPECT_FALSE(messenger.waitPumping([] { return false; }, 20));
    bool offThread = true;
    std::atomic<bool> flag{false};
    std::thread waiter([&] {
        offThread = messenger.waitPumping([&] { return flag.load(); }, kLongWaitMs);
    });
    // Set before wake(), so the waiter sees it whether it is already waiting or starts its wait
    // only after both lines.
    flag = true;
    messenger.wake();
    waiter.join();
    EXPECT_TRUE(offThread);
}

} // namespace
