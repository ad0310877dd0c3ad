#pragma once

#include "platform/Messenger.h"
#include "platform/SendTicket.h"
#include "platform/TargetRegistry.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class QObject;
class QThread;

namespace plat {

// The Messenger of the programs: handlers run on the Qt event loop of the UI thread (the
// thread of the application object). Sends from other threads travel as high-priority events
// carrying a ticket, so they run ahead of posted messages; posts and closures are normal
// events. When the application is about to quit (or shutdown() is called, or the messenger is
// destroyed) queued sends are cancelled and return 0 without their handlers ever running.
//
// Create it on the UI thread after the application object; destroy it on the UI thread.
class QtMessenger final : public Messenger {
public:
    QtMessenger();
    ~QtMessenger() override;
    QtMessenger(const QtMessenger&) = delete;
    QtMessenger& operator=(const QtMessenger&) = delete;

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

    // Sends queued from other threads and not yet started (for tests).
    std::size_t pendingSends() const;

    // Called by the UI thread's event handler.
    void deliverSend(SendTicket& ticket);
    void deliverPost(Handle target, std::uint32_t msg, WParam wParam, LParam lParam,
                     const std::function<void()>& call);

private:
    bool isShutDown() const;
    bool waitOffUiThread(const std::function<bool()>& condition, int timeoutMs);

    mutable std::mutex mutex_;
    std::condition_variable woken_;
    std::uint64_t wakes_ = 0;
    bool shutdown_ = false;
    std::vector<std::weak_ptr<SendTicket>> tickets_;
    TargetRegistry targets_;
    QThread* uiThread_;
    std::unique_ptr<QObject> receiver_;
};

} // namespace plat
