#include "platform/StopWait.h"

#include <chrono>

namespace plat {

namespace {

// One look at both events, stop first.
bool takeEither(Event& stop, Event& object, WaitResult& result) {
    if (stop.tryTake()) {
        result = WaitResult::Stop;
        return true;
    }
    if (object.tryTake()) {
        result = WaitResult::Object;
        return true;
    }
    return false;
}

} // namespace

WaitResult waitStopOr(Event& stop, Event& object, int timeoutMs) {
    WaitResult result = WaitResult::Timeout;
    // Fast path: no registration when one of them is already signalled.
    if (takeEither(stop, object, result) || timeoutMs == 0)
        return result;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Event* events[2] = {&stop, &object};
    EventWaiter waiter(events, 2);
    for (;;) {
        waiter.arm();
        if (takeEither(stop, object, result))
            return result;
        if (!waiter.sleepUntil(deadline, timeoutMs < 0))
            return takeEither(stop, object, result) ? result : WaitResult::Timeout;
    }
}

} // namespace plat
