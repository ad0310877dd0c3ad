/*
 * Handlers sit in a map under one mutex, each in a shared record that counts its running calls. A
 * call finds its record and raises the count under the lock, runs the handler unlocked, then
 * lowers the count and wakes the destroyers waiting for it to reach 0.
 */
#include "platform/TargetRegistry.h"

#include <chrono>
#include <cstdio>

namespace plat {

Messenger::Handle TargetRegistry::create(Messenger::Handler handler)
{
    if (!handler)
        return 0;
    auto target = std::make_shared<Target>();
    target->handler = std::move(handler);
    std::lock_guard lock(mutex_);
    const Messenger::Handle handle = next_++;
    targets_.emplace(handle, std::move(target));
    return handle;
}

void TargetRegistry::destroy(Messenger::Handle handle, bool waitForRunningCalls)
{
    std::unique_lock lock(mutex_);
    const auto found = targets_.find(handle);
    if (found == targets_.end())
        return;
    // Keeps the record alive past the erase, because the wait below still reads its count.
    const std::shared_ptr<Target> target = found->second;
    targets_.erase(found);
    if (!waitForRunningCalls)
        return;
    // Waiting releases the mutex, which a finishing call needs to lower the count. A handler that
    // destroys its own target must not ask to wait: its own call holds the count above 0 until the
    // time runs out.
    if (!callEnded_.wait_for(lock, std::chrono::milliseconds(kCallEndMs), [&] { return target->running == 0; }))
        std::fprintf(stderr, "warning: message target %llu still handles a call after %d ms; destroyed anyway\n",
                     static_cast<unsigned long long>(handle), kCallEndMs);
}

bool TargetRegistry::contains(Messenger::Handle handle) const
{
    std::lock_guard lock(mutex_);
    return targets_.count(handle) != 0;
}

std::optional<Messenger::LResult> TargetRegistry::call(Messenger::Handle handle,
                                                       std::uint32_t msg,
                                                       Messenger::WParam wParam,
                                                       Messenger::LParam lParam)
{
    std::shared_ptr<Target> target;
    {
        std::lock_guard lock(mutex_);
        const auto found = targets_.find(handle);
        if (found == targets_.end())
            return std::nullopt;
        target = found->second;
        // Counted under the same lock as the lookup, so a destroyer either sees this call or has
        // already erased the target.
        ++target->running;
    }
    // Counts the call as ended even when the handler throws, so that a destroyer never waits
    // forever.
    struct CallEnd {
        TargetRegistry& registry;
        Target& target;
        ~CallEnd()
        {
            {
                std::lock_guard lock(registry.mutex_);
                --target.running;
            }
            // Wakes all, since destroyers of different targets share this condition variable.
            registry.callEnded_.notify_all();
        }
    } callEnd{*this, *target};
    return target->handler(msg, wParam, lParam);
}

} // namespace plat
