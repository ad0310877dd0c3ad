#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

namespace plat {

class EventWaiter;

// An event with the semantics threads of this system rely on: a manual-reset event stays
// signalled until reset and releases every waiter; an auto-reset event releases exactly one
// waiter per set() and clears itself as that waiter returns. An auto-reset event that starts
// signalled also serves as a lock that a wait can combine with a stop event (see StopWait.h).
class Event {
public:
    enum class Reset { Manual, Auto };

    explicit Event(Reset reset, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event();

    void set();
    void reset();

    // Waits until the event is signalled: -1 waits without limit, 0 only tests.
    // True when signalled (an auto-reset event is then cleared by this call).
    bool wait(int timeoutMs);

    // Takes the signal without waiting; false when not signalled.
    bool tryTake();

    // Whether the event is signalled now, without taking it (a snapshot for tests and logs).
    bool isSet() const;

    Reset resetMode() const { return reset_; }

private:
    friend class EventWaiter;
    void attach(EventWaiter* waiter);
    void detach(EventWaiter* waiter);
    bool takeLocked();

    const Reset reset_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_;
    // Multi-object waits currently watching this event; woken by set().
    std::vector<EventWaiter*> waiters_;
};

// Watches several events at once: registered with each event for the duration of a wait, so
// that set() on any of them wakes the waiter. Used by the multi-object waits only.
class EventWaiter {
public:
    EventWaiter(Event** events, int count);
    EventWaiter(const EventWaiter&) = delete;
    EventWaiter& operator=(const EventWaiter&) = delete;
    ~EventWaiter();

    // Forgets earlier wake-ups; call before testing the events again.
    void arm();
    // Sleeps until an event is set after arm(), or until the deadline; -1 = no limit.
    // Returns false on time-out.
    template <class TimePoint>
    bool sleepUntil(const TimePoint& deadline, bool unlimited) {
        std::unique_lock lock(mutex_);
        if (unlimited) {
            woken_.wait(lock, [this] { return notified_; });
            return true;
        }
        return woken_.wait_until(lock, deadline, [this] { return notified_; });
    }

private:
    friend class Event;
    void notify();

    Event** events_;
    int count_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool notified_ = false;
};

} // namespace plat
