#pragma once

#include <functional>

class QThread;

namespace plat {

// Runs the calling thread's Qt event loop until a condition holds, the way a UI-thread wait
// must: events keep flowing meanwhile. The condition is re-checked after every batch of
// events, after wake(), and at least every few milliseconds.
class QtEventPump {
public:
    // True when the condition held, false when timeoutMs (-1 = no limit) passed first.
    static bool pumpUntil(const std::function<bool()>& condition, int timeoutMs);
    // Makes a pumpUntil() on that thread re-check its condition now. Any thread may call it.
    static void wake(QThread* thread);
};

} // namespace plat
