#pragma once

#include "platform/Messenger.h"
#include "platform/SendTicket.h"
#include "platform/TargetRegistry.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace plat {

// A Messenger without a window system for kernel tests and batch runs: it starts a thread of
// its own that acts as the UI thread and serves queued sends first, then posted messages and
// closures, in order. The destructor shuts down and joins that thread; destroy the messenger
// from another thread than its own.
class LoopMessenger final : public Messenger {
public:
    LoopMessenger();
    ~LoopMessenger() override;
    LoopMessenger(const LoopMessenger&) = delete;
    LoopMessenger& operator=(const LoopMessenger&) = delete;

    LResult send(Handle target, std::uint32_t msg, WParam wParam, LParam lParam) override;
    bool post(Handle target, std::uint32_t msg, WParam wParam, LParam lParam) override;
    bool postCall(std::function<void()> call) override;
    bool isWindow(Handle target) const override;
    Handle createTarget(Handler handler) override;
    void destroyTarget(Handle target) override;
    bool waitPumping(const std::function<bool()>& condition, int timeoutMs) override;
    void wake() override;
    bool isUiThread() const override;
    void shutdown() override;
    // Shuts down and waits for the loop's thread to end; from another thread. Once it returns
    // nothing queued runs any more, while the messenger still answers (sends return 0 at
    // once, waits off the loop's thread still wait), so whatever its handlers reached may go
    // before the messenger does.
    void stop();

    // Sends queued and not yet started (for tests that must know a sender is waiting).
    std::size_t pendingSends() const;

private:
    struct Posted {
        Handle target = 0;
        std::uint32_t msg = 0;
        WParam wParam = 0;
        LParam lParam = 0;
        std::function<void()> call;
    };

    void run();
    // Serves the next send, else the next posted message; false when there was none. Called
    // and returns with the lock held; releases it while the handler runs.
    bool serveOne(std::unique_lock<std::mutex>& lock);
    void runTicket(SendTicket& ticket);
    void runPosted(Posted& posted);
    bool waitOffUiThread(const std::function<bool()>& condition, int timeoutMs);
    bool waitOnUiThread(const std::function<bool()>& condition, int timeoutMs);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<SendTicket>> sends_;
    std::deque<Posted> posts_;
    bool shutdown_ = false;
    std::uint64_t wakes_ = 0;
    TargetRegistry targets_;
    std::thread::id uiThread_;
    std::thread thread_;
};

} // namespace plat
