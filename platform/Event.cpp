/*
 * Implements a flag that threads wait on, either alone through a condition variable or for several
 * events through a waiter attached to each. A waiter learns only that something was set and must
 * still try to take the signal. It has to arm first, then test the events, then sleep; arming
 * after the test could wipe out a set() made in between.
 */
#include "platform/Event.h"

#include <algorithm>
#include <chrono>

namespace plat {

Event::Event(Reset reset, bool initiallySet) : reset_(reset), signalled_(initiallySet) {}

Event::~Event() = default;

void Event::set() {
    std::lock_guard lock(mutex_);
    signalled_ = true;
    // An auto-reset event releases one thread, but which of the waiting threads wins is
    // decided by the take under the mutex; waking them all keeps multi-object waits simple.
    if (reset_ == Reset::Auto && waiters_.empty())
        changed_.notify_one();
    else
        changed_.notify_all();
    // Runs with the event's mutex held while notify() takes the waiter's, so nothing may call into
    // an event while holding a waiter's mutex. As detach() needs the event's mutex too, no set()
    // can reach a waiter once it is detached.
    for (EventWaiter* waiter : waiters_)
        waiter->notify();
}

void Event::reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

// The caller must hold mutex_, so that testing and clearing are one step and a single thread gets
// an auto-reset signal.
bool Event::takeLocked() {
    if (!signalled_)
        return false;
    if (reset_ == Reset::Auto)
        signalled_ = false;
    return true;
}

bool Event::tryTake() {
    std::lock_guard lock(mutex_);
    return takeLocked();
}

bool Event::isSet() const {
    std::lock_guard lock(mutex_);
    return signalled_;
}

bool Event::wait(int timeoutMs) {
    std::unique_lock lock(mutex_);
    if (timeoutMs < 0) {
        changed_.wait(lock, [this] { return signalled_; });
    } else if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [this] { return signalled_; })) {
        return false;
    }
    // The lock is held again since the condition was seen true, so this take succeeds.
    return takeLocked();
}

void Event::attach(EventWaiter* waiter) {
    std::lock_guard lock(mutex_);
    waiters_.push_back(waiter);
}

void Event::detach(EventWaiter* waiter) {
    std::lock_guard lock(mutex_);
    waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), waiter), waiters_.end());
}

// The array is not copied: it and its events must outlive the waiter, whose destructor goes
// through them again.
EventWaiter::EventWaiter(Event** events, int count) : events_(events), count_(count) {
    for (int i = 0; i < count_; ++i)
        events_[i]->attach(this);
}

EventWaiter::~EventWaiter() {
    for (int i = 0; i < count_; ++i)
        events_[i]->detach(this);
}

void EventWaiter::arm() {
    std::lock_guard lock(mutex_);
    notified_ = false;
}

void EventWaiter::notify() {
    std::lock_guard lock(mutex_);
    notified_ = true;
    woken_.notify_all();
}

} // namespace plat
