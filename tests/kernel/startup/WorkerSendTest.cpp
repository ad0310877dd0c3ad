// A start-up worker that is blocked in a send to a window while the user-interface thread
// starts the next round of the set-up: the UI thread serves the send while it waits for the
// old worker, so both rounds complete.
#include "StartupFakes.h"

#include "WaitUntil.h"
#include "platform/LoopMessenger.h"

#include <atomic>

namespace {

// The kernel side as the real one behaves on a UI thread: the filter folder is asked for with
// a send to a window, and waits on the UI thread serve sends.
class SendingStartupHost : public FakeStartupHost {
public:
    SendingStartupHost(plat::Messenger& messenger, plat::Messenger::Handle window)
        : messenger_(messenger), window_(window)
    {
    }

    std::filesystem::path FiltersFolder() override
    {
        ++sendsStarted;
        messenger_.send(window_, 1, 0, 0);
        ++sendsServed;
        return {};
    }

    bool WaitServing(const std::function<bool()>& done, int timeoutMs) override
    {
        if (messenger_.isUiThread())
            return messenger_.waitPumping(done, timeoutMs);
        return FakeStartupHost::WaitServing(done, timeoutMs);
    }

    std::atomic<int> sendsStarted{0};
    std::atomic<int> sendsServed{0};

private:
    plat::Messenger& messenger_;
    plat::Messenger::Handle window_;
};

class WorkerSendTest : public ::testing::Test {
protected:
    WorkerSendTest()
    {
        window = messenger.createTarget([](std::uint32_t, plat::Messenger::WParam, plat::Messenger::LParam) { return 1; });
        startupHost = std::make_unique<SendingStartupHost>(messenger, window);
        hard = std::make_unique<COrvaneHard>(host, store, device, log);
        startup = std::make_unique<CHardStartup>(*hard, device, requests, *startupHost);
        // The filter information the worker asks for first is answered at once.
        for (const std::uint32_t query : {0x1300110u, 0x1300111u, 0x1300114u, 0x1300120u, 0x1300121u, 0x1300124u})
            device.Answer(0, query, {0});
    }

    ~WorkerSendTest() override
    {
        startup.reset();
        messenger.shutdown();
    }

    void Status(std::uint32_t key, std::uint8_t status, const std::vector<std::uint16_t>& keys)
    {
        const auto p = StatusRecord(key, status, keys);
        startup->OnGatewayStatus(0, static_cast<std::uint32_t>(p.size()), p.data());
    }

    plat::LoopMessenger messenger;
    plat::Messenger::Handle window = 0;
    FakeHost host;
    MemoryConfigBlocks store;
    ScriptedDevice device;
    FakeLog log;
    KeyedRequests requests;
    std::unique_ptr<SendingStartupHost> startupHost;
    std::unique_ptr<COrvaneHard> hard;
    std::unique_ptr<CHardStartup> startup;
};

} // namespace

TEST_F(WorkerSendTest, TheUiThreadRestartsTheSetUpWhileAWorkerWaitsInASend)
{
    // Two devices, the first with one board; the second's list completes the connections and
    // the set-up starts its workers. The UI thread is busy meanwhile, so the filter worker's
    // send waits.
    std::atomic<bool> uiBusy{true};
    std::atomic<bool> restarted{false};
    std::atomic<bool> uiEntered{false};
    // Should a check below fail, the UI thread is still let go, and its call finishes before
    // these locals and the set-up it uses end.
    struct Release {
        std::atomic<bool>& busy;
        std::atomic<bool>& done;
        ~Release()
        {
            busy = false;
            WaitUntil([this] { return done.load(); });
        }
    } release{uiBusy, restarted};
    ASSERT_TRUE(messenger.postCall([&] {
        uiEntered = true;
        while (uiBusy)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The next round, started on the UI thread, waits for the old worker first.
        Status(0x00010204, 10, {});
        restarted = true;
    }));
    // Sends are served ahead of posted calls: the UI thread must be inside the busy call
    // before the worker's send is made, or the send would be served at once.
    ASSERT_TRUE(WaitUntil([&] { return uiEntered.load(); }));
    SetDevicesOf(*hard, 2);
    startup->ConnectAll();
    Status(0x00010203, 12, {1});
    Status(0x00010204, 12, {});
    ASSERT_TRUE(WaitUntil([&] { return startupHost->sendsStarted == 1 && messenger.pendingSends() == 1; }))
        << "sends started " << startupHost->sendsStarted << ", pending " << messenger.pendingSends() << "\n"
        << ::testing::PrintToString(log.Lines());
    uiBusy = false;

    ASSERT_TRUE(WaitUntil([&] { return restarted.load(); })) << "the UI thread is stuck in the restart";
    // The old worker's send was served during the wait, and the new worker's once the UI
    // thread was free again.
    EXPECT_TRUE(WaitUntil([&] { return startupHost->sendsServed == 2; })) << startupHost->sendsServed;
    EXPECT_EQ(startupHost->sendsStarted, 2);
}
