/*
 * Provides a clock that asks the system on each call and one that returns two stored time points.
 * The stored pair is guarded by one mutex, so one thread can move time while others read it.
 */
#include "platform/Clock.h"

namespace plat {

std::chrono::steady_clock::time_point SystemClock::steadyNow() const {
    return std::chrono::steady_clock::now();
}

std::chrono::system_clock::time_point SystemClock::systemNow() const {
    return std::chrono::system_clock::now();
}

SystemClock& SystemClock::instance() {
    // Built on the first call; the language makes that initialisation thread-safe.
    static SystemClock clock;
    return clock;
}

// A fixed, recognisable start (2020-01-01 00:00:00 UTC) keeps tests independent of the date.
ManualClock::ManualClock()
    : steady_(std::chrono::steady_clock::time_point{} + std::chrono::hours(1)),
      system_(std::chrono::system_clock::time_point{} + std::chrono::seconds(1577836800)) {}

std::chrono::steady_clock::time_point ManualClock::steadyNow() const {
    std::lock_guard lock(mutex_);
    return steady_;
}

std::chrono::system_clock::time_point ManualClock::systemNow() const {
    std::lock_guard lock(mutex_);
    return system_;
}

void ManualClock::advance(std::chrono::nanoseconds step) {
    std::lock_guard lock(mutex_);
    // The two clocks may tick in different units, so the step is converted for each; what is finer
    // than a tick is dropped.
    steady_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(step);
    system_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(step);
}

void ManualClock::setSystemNow(std::chrono::system_clock::time_point now) {
    std::lock_guard lock(mutex_);
    // Steady time stays put, so a jump of the wall clock, even backwards, leaves measured
    // intervals alone.
    system_ = now;
}

} // namespace plat
