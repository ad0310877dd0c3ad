#pragma once

#include "platform/Messenger.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace plat {

// The message targets of one messenger: handles from a counter that never reuses a value,
// and a count of the calls running in each target so that destroying it off the UI thread
// can wait for them. Handlers are called without the registry's lock held, so they may
// create, destroy and send freely.
class TargetRegistry {
public:
    // 0 when the handler is empty.
    Messenger::Handle create(Messenger::Handler handler);
    // Removes the target so that no call starts any more; with waitForRunningCalls also waits
    // until calls already under way have returned, or kCallEndMs have passed (reported on
    // the standard error: a handler that long is a fault of its own).
    void destroy(Messenger::Handle target, bool waitForRunningCalls);
    static constexpr int kCallEndMs = 60000;
    bool contains(Messenger::Handle target) const;
    // The handler's result, or nothing when there is no such target.
    std::optional<Messenger::LResult> call(Messenger::Handle target, std::uint32_t msg,
                                           Messenger::WParam wParam, Messenger::LParam lParam);

private:
    struct Target {
        Messenger::Handler handler;
        int running = 0;
    };

    mutable std::mutex mutex_;
    std::condition_variable callEnded_;
    std::unordered_map<Messenger::Handle, std::shared_ptr<Target>> targets_;
    Messenger::Handle next_ = 1;
};

} // namespace plat
