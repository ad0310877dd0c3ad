/*
 * Checks on which thread, in which order and with what data the kernel's notifications reach its
 * frame. Most calls are made from a worker thread, and the frame's handler logs each message under
 * a mutex for Snapshot and WaitFor to read. This separates sends, which return after the frame has
 * handled them, from posts, which return at once, and from the repeat, which moves its stop to the
 * user-interface thread as well. Managers that merely count show when a stop really ran. SetUp
 * creates the frame but does not attach it: a test must call SetNotifyWnd before anything is
 * delivered.
 */
#include "kernel/core/CKernel.h"
#include "kernel/console/CConsoleLog.h"
#include "kernel/managers/IDataManager.h"
#include "kernel/managers/IdleDataManager.h"
#include "kernel/managers/IHardwareManager.h"
#include "kernel/core/KernelNotify.h"
#include "platform/LoopMessenger.h"
#include "platform/ScriptedPrompt.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// Counts the stops the kernel asks of its managers.
struct StopCounter {
    // Atomic because a stop may run on a worker or on the user-interface thread while the test
    // thread reads the count.
    std::atomic<int> stops{0};
    std::atomic<int> cycles{0};
};

// One message as the frame saw it, with the thread it was handled on.
struct Received {
    std::uint32_t msg;
    std::uintptr_t code;
    std::intptr_t lParam;
    bool onUiThread;
    std::vector<std::uint32_t> words; // the block of codes 19 and 20, copied
};

class KernelNotifyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KernelServices s;
        s.prompt = &prompt;
        s.messenger = &messenger;
        s.currentFolder = dir.path();
        // The two roles get separate Manager objects but share one counter, so a stop counts the
        // same whichever role it comes through.
        s.createHardware = [this](CKernel&) { return std::make_unique<Manager>(managers); };
        s.createDataManager = [this](CKernel&) { return std::make_unique<Manager>(managers); };
        kernel = std::make_unique<CKernel>(s);
        ASSERT_EQ(kernel->InitKernel(1, dir / "none.cfg", ""), 1);
        frame = messenger.createTarget([this](std::uint32_t msg, std::uintptr_t w, std::intptr_t l) {
            Received r{msg, w, l, messenger.isUiThread(), {}};
            // For these two codes lParam is the address of a block: a value, the block's length in
            // words, then the items. The length includes the two leading words, so block +
            // block[1] is its end. Copying it here means the record does not depend on the block
            // after the send returns.
            if (msg == WM_KERNEL_NOTIFY && (w == KN_SENDALARMMARKER || w == KN_SENDLDPICTURE)) {
                const auto* block = reinterpret_cast<const std::uint32_t*>(l);
                r.words.assign(block, block + block[1]);
            }
            std::lock_guard lock(mutex);
            received.push_back(r);
            return std::intptr_t(0);
        });
    }

    void TearDown() override
    {
        // The kernel holds a pointer to the messenger, so it goes first. In the shutdown test the
        // messenger has already been shut down, and this is then a second call.
        kernel.reset();
        messenger.shutdown();
    }

    // Returns a copy, so a test can examine it without the lock while the frame goes on receiving.
    std::vector<Received> Snapshot()
    {
        std::lock_guard lock(mutex);
        return received;
    }

    bool WaitFor(std::size_t count)
    {
        // Succeeds with count or more messages, so a test that needs an exact number must check
        // the size itself.
        return messenger.waitPumping([&] { return Snapshot().size() >= count; }, 10000);
    }

    // Keeps the user-interface thread busy, as a frame deep in a long command would, until
    // ReleaseUiThread (or 10 s, so that a failing test cannot hang).
    void HoldUiThread()
    {
        messenger.postCall([this] {
            std::unique_lock lock(gate);
            // The predicate makes the order harmless: if ReleaseUiThread ran first, released is
            // already true and the wait ends at once. Nothing sets released back to false, so one
            // test can hold the thread just once.
            gateOpened.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
        });
    }
    void ReleaseUiThread()
    {
        {
            // The inner scope drops the lock before notify_all, so the woken thread does not run
            // straight into a locked mutex.
            std::lock_guard lock(gate);
            released = true;
        }
        gateOpened.notify_all();
    }

    // Runs f on a thread that is not the user-interface thread, as the data thread would.
    void OnWorker(const std::function<void()>& f)
    {
        // The join blocks the test thread until f is done. A send made by f can therefore finish
        // only because the user-interface thread is a different thread from the test's.
        std::thread t(f);
        t.join();
    }

    // Forwards both manager roles to one shared counter.
    struct Manager : IHardwareManager, IdleDataManager {
        explicit Manager(StopCounter& c) : c(c) {}
        void InitHardware() override {}
        void GoOffLine() override {}
        bool StartHardware() override { return true; }
        int QueryExit() override { return 1; }
        void PrepareNewMeas(int, int) override {}
        void StopSystem() override { ++c.stops; }
        bool IsAutoSaveCfg() const override { return true; }
        void SaveConfigBlocks() override {}
        int OpenConfig() override { return 1; }
        void WriteReportStr(const std::string&, int) override {}
        void WriteReportLine(std::uint32_t) override {}
        unsigned GetMaxChannel() const override { return 2; }
        COrvaneHard* GetModel() override { return nullptr; }
        void EndCycle() override { ++c.cycles; }
        void ResizeArrays() override {}
        bool QueryStart() override { return true; }
        void RecreateStorage() override {}
        StopCounter& c;
    };

    TempDir dir;
    plat::ScriptedPrompt prompt;
    plat::LoopMessenger messenger;
    StopCounter managers;
    // Declared after the prompt, messenger and counters it uses, so it would be destroyed before
    // them even without the reset in TearDown.
    std::unique_ptr<CKernel> kernel;
    plat::Messenger::Handle frame = 0;
    std::mutex mutex;
    std::vector<Received> received;
    std::mutex gate;
    std::condition_variable gateOpened;
    bool released = false;
};

void CallEveryNotification(CKernel& k)
{
    const std::vector<std::uint32_t> items{3, 4};
    k.N_StopSystem(1);
    k.N_StartSystem(1, 1);
    k.N_RepeatSystem(2);
    k.N_ReadyNew(4);
    k.N_ReadyLoc();
    k.N_UpdateSDONum(5);
    k.N_StopLoc(6);
    k.N_SendTime(7);
    k.N_UpdateViewBar();
    // Called twice because the argument selects the delivery: 1 sends and waits, 0 posts.
    k.H_UpdateMaxChan(1);
    k.H_UpdateMaxChan(0);
    k.N_UpdateNamePar(8);
    k.N_ReadyNewOSC();
    k.N_SendMarker(9);
    k.N_SendAlarmMarker(7, &items);
    k.N_SendLDPicture(1, &items);
    k.N_SelectFont(2);
    k.N_ExitApp();
}

TEST_F(KernelNotifyTest, NothingIsDeliveredBeforeSetNotifyWndYetTheStopStillStops)
{
    OnWorker([&] { CallEveryNotification(*kernel); });
    // Give anything wrongly posted the chance to arrive.
    std::atomic<bool> flushed{false};
    // Posts are handled in order, so once this flag is set, anything the worker had posted earlier
    // would already be in the log.
    messenger.postCall([&] { flushed = true; });
    ASSERT_TRUE(messenger.waitPumping([&] { return flushed.load(); }, 10000));
    EXPECT_TRUE(Snapshot().empty());
    EXPECT_EQ(managers.stops, 2); // N_StopSystem and N_RepeatSystem
    // Each of the two stops also ends a cycle. Without a frame the repeat still stops the
    // managers; just the notice is left out.
    EXPECT_EQ(managers.cycles, 2);
}

// One row of the table below: the call to make, and the code and lParam the frame must see for it.
struct SentCase {
    const char* name;
    std::function<void(CKernel&)> call;
    std::uint32_t code;
    std::intptr_t lParam;
};

TEST_F(KernelNotifyTest, SentCodesHaveRunWhenTheCallReturns)
{
    kernel->SetNotifyWnd(frame, WM_KERNEL_NOTIFY);
    // UpdateMaxChan expects lParam 0 although it is called with 1, as the argument picks the
    // delivery and is not passed on. The -5 of SendMarker checks that a negative value keeps its
    // sign.
    const SentCase cases[] = {
        {"StartSystem", [](CKernel& k) { k.N_StartSystem(1, 11); }, KN_STARTSYSTEM, 11},
        {"ReadyNew", [](CKernel& k) { k.N_ReadyNew(4); }, KN_READYNEW, 4},
        {"ReadyLoc", [](CKernel& k) { k.N_ReadyLoc(); }, KN_READYLOC, 0},
        {"StopLoc", [](CKernel& k) { k.N_StopLoc(8); }, KN_STOPLOC, 8},
        {"SendTime", [](CKernel& k) { k.N_SendTime(1112263230); }, KN_SENDTIME, 1112263230},
        {"UpdateViewBar", [](CKernel& k) { k.N_UpdateViewBar(); }, KN_UPDATEVIEWBAR, 0},
        {"UpdateMaxChan sent", [](CKernel& k) { k.H_UpdateMaxChan(1); }, KN_UPDATEMAXCHAN, 0},
        {"UpdateNamePar", [](CKernel& k) { k.N_UpdateNamePar(2); }, KN_UPDATENAMEPAR, 2},
        {"ReadyNewOSC", [](CKernel& k) { k.N_ReadyNewOSC(); }, KN_READYNEWOSC, 0},
        {"SendMarker", [](CKernel& k) { k.N_SendMarker(-5); }, KN_SENDMARKER, -5},
        {"SelectFont", [](CKernel& k) { k.N_SelectFont(21); }, KN_SELECTFONT, 21},
    };
    std::size_t expected = 0;
    for (const auto& c : cases) {
        OnWorker([&] {
            c.call(*kernel);
            // A send returns only after the frame has handled it.
            const auto got = Snapshot();
            // Inside a lambda a failed ASSERT leaves just the lambda; the loop goes on with the
            // next case.
            ASSERT_EQ(got.size(), expected + 1) << c.name;
            EXPECT_EQ(got.back().msg, WM_KERNEL_NOTIFY) << c.name;
            EXPECT_EQ(got.back().code, c.code) << c.name;
            EXPECT_EQ(got.back().lParam, c.lParam) << c.name;
            EXPECT_TRUE(got.back().onUiThread) << c.name;
        });
        ++expected;
    }
    // The start code goes only with a nonzero flag.
    OnWorker([&] { kernel->N_StartSystem(0, 5); });
    // Still 11 messages, one for each row: the call with flag 0 added none.
    EXPECT_EQ(Snapshot().size(), expected);
}

// A limit's repeat asked for on the data thread does not wait there: the stop, which waits for
// that very thread to decode the modules' last records, and the frame's notice run on the
// user-interface thread. Asked for there, it runs at once.
TEST_F(KernelNotifyTest, ARepeatOffTheUserInterfaceThreadStopsAndTellsTheFrameThere)
{
    kernel->SetNotifyWnd(frame, WM_KERNEL_NOTIFY);
    HoldUiThread();
    // The user-interface thread is busy: the repeat returns at once, nothing stopped yet.
    OnWorker([&] { kernel->N_RepeatSystem(3); });
    EXPECT_EQ(managers.stops, 0);
    EXPECT_EQ(managers.cycles, 0);
    ReleaseUiThread();
    ASSERT_TRUE(WaitFor(1));
    const auto got = Snapshot();
    EXPECT_EQ(got[0].code, KN_REPEATSYSTEM);
    EXPECT_EQ(got[0].lParam, 3);
    EXPECT_TRUE(got[0].onUiThread);
    // The counts can be checked right after the notice has arrived because the stop comes before
    // it; in the other order they could still be 0 here.
    EXPECT_EQ(managers.stops, 1);
    EXPECT_EQ(managers.cycles, 1);

    // On the user-interface thread it runs before it returns.
    std::atomic<std::size_t> toldWhenReturned{0};
    messenger.postCall([&] {
        kernel->N_RepeatSystem(4);
        // One notice is logged already, so any nonzero value means the call has returned. The
        // value 2 shows that the second notice was delivered before that.
        toldWhenReturned = Snapshot().size();
    });
    ASSERT_TRUE(messenger.waitPumping([&] { return toldWhenReturned.load() != 0; }, 10000));
    EXPECT_EQ(toldWhenReturned, 2u);
    EXPECT_EQ(managers.stops, 2);
}

TEST_F(KernelNotifyTest, PostedCodesDoNotWaitForTheFrameAndArriveInOrder)
{
    kernel->SetNotifyWnd(frame, WM_KERNEL_NOTIFY);
    HoldUiThread();
    // The user-interface thread is busy: posted codes still return at once.
    OnWorker([&] {
        kernel->N_StopSystem(6);
        kernel->N_UpdateSDONum(12);
        kernel->H_UpdateMaxChan(0);
        kernel->N_ExitApp();
    });
    EXPECT_TRUE(Snapshot().empty());
    // N_StopSystem stops the managers on the calling thread and posts just the notice, so the stop
    // is counted while the frame is still held. The repeat differs: it defers both.
    EXPECT_EQ(managers.stops, 1);
    ReleaseUiThread();
    ASSERT_TRUE(WaitFor(4));
    const auto got = Snapshot();
    EXPECT_EQ(got[0].code, KN_STOPSYSTEM);
    EXPECT_EQ(got[0].lParam, 6);
    EXPECT_EQ(got[1].code, KN_UPDATESDONUM);
    EXPECT_EQ(got[1].lParam, 12);
    EXPECT_EQ(got[2].code, KN_UPDATEMAXCHAN);
    // The exit request has a message number of its own and is not a code of WM_KERNEL_NOTIFY, so
    // msg is checked here.
    EXPECT_EQ(got[3].msg, KERNEL_MSG_EXIT);
    EXPECT_EQ(got[3].code, 0u);
    EXPECT_EQ(got[3].lParam, 0);
}

TEST_F(KernelNotifyTest, SendsFromOneThreadArriveInOrder)
{
    kernel->SetNotifyWnd(frame, WM_KERNEL_NOTIFY);
    OnWorker([&] {
        for (unsigned i = 0; i < 50; ++i)
            kernel->N_ReadyNew(i);
    });
    // No WaitFor is needed: each send has been handled before the next one starts, so all 50 are
    // logged when the worker ends.
    const auto got = Snapshot();
    ASSERT_EQ(got.size(), 50u);
    for (unsigned i = 0; i < 50; ++i)
        EXPECT_EQ(got[i].lParam, static_cast<std::intptr_t>(i));
}

TEST_F(KernelNotifyTest, AlarmMarkerBlockCarriesValueCountAndItems)
{
    kernel->SetNotifyWnd(frame, WM_KERNEL_NOTIFY);
    const std::vector<std::uint32_t> items{3, 4};
    OnWorker([&] {
        kernel->N_SendAlarmMarker(7, &items);
        kernel->N_SendLDPicture(2, nullptr);
    });
    const auto got = Snapshot();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, KN_SENDALARMMARKER);
    // Value 7, length 4 (two leading words and two items), then the items 3 and 4. With null
    // items, as in the second call, the block is just {2, 2}.
    EXPECT_EQ(got[0].words, (std::vector<std::uint32_t>{7, 4, 3, 4}));
    EXPECT_EQ(got[1].code, KN_SENDLDPICTURE);
    EXPECT_EQ(got[1].words, (std::vector<std::uint32_t>{2, 2}));
}

TEST_F(KernelNotifyTest, SendFromTheUserInterfaceThreadCallsTheFrameDirectly)
{
    kernel->SetNotifyWnd(frame, WM_KERNEL_NOTIFY);
    std::atomic<bool> done{false};
    // The sender here is the very thread that would have to serve the send. Waiting for its own
    // loop would never end, so the handler must run inside the call, and its record must be there
    // when the call returns.
    messenger.postCall([&] {
        kernel->N_ReadyLoc();
        done = !Snapshot().empty();
    });
    ASSERT_TRUE(messenger.waitPumping([&] { return done.load(); }, 10000));
}

TEST_F(KernelNotifyTest, SendsAfterShutdownReturnWithoutRunning)
{
    kernel->SetNotifyWnd(frame, WM_KERNEL_NOTIFY);
    messenger.shutdown();
    // With the loop gone nobody can handle a send, so N_ReadyNew must give up instead of blocking
    // the join. N_StopSystem still stops the managers, since that part does not go through the
    // messenger.
    OnWorker([&] {
        kernel->N_ReadyNew(1);
        kernel->N_StopSystem(0);
    });
    EXPECT_TRUE(Snapshot().empty());
    EXPECT_EQ(managers.stops, 1);
}

} // namespace
