#pragma once

#include "platform/Event.h"
#include "platform/StopWait.h"

namespace pelkor {

// A lock whose every wait is paired with the stop event, so that a stop releases threads
// waiting for it. Held for one record or one request at a time.
class StopLock {
public:
    StopLock() = default;
    StopLock(const StopLock&) = delete;
    StopLock& operator=(const StopLock&) = delete;

    // True when the lock was taken; false on stop or time-out (-1 = no limit).
    bool acquire(plat::Event& stop, int timeoutMs) {
        return plat::waitStopOr(stop, free_, timeoutMs) == plat::WaitResult::Object;
    }
    // Takes the lock whatever the stop event says, within the time limit (clean-up after
    // the threads have ended).
    bool acquireIgnoringStop(int timeoutMs) { return free_.wait(timeoutMs); }
    void release() { free_.set(); }

private:
    // Signalled while nobody holds the lock.
    plat::Event free_{plat::Event::Reset::Auto, true};
};

// Releases a taken StopLock at the end of a scope.
class StopLockHold {
public:
    StopLockHold(StopLock& lock, plat::Event& stop, int timeoutMs)
        : lock_(lock), held_(lock.acquire(stop, timeoutMs)) {}
    StopLockHold(const StopLockHold&) = delete;
    StopLockHold& operator=(const StopLockHold&) = delete;
    ~StopLockHold() {
        if (held_)
            lock_.release();
    }
    explicit operator bool() const { return held_; }

private:
    StopLock& lock_;
    bool held_;
};

} // namespace pelkor
