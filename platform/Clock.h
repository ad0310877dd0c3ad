#pragma once

#include <chrono>
#include <mutex>

namespace plat {

// Where time comes from: steady time for intervals, system time for time stamps. Injected
// where a test must control time.
class IClock {
public:
    virtual ~IClock() = default;
    virtual std::chrono::steady_clock::time_point steadyNow() const = 0;
    virtual std::chrono::system_clock::time_point systemNow() const = 0;
};

class SystemClock : public IClock {
public:
    std::chrono::steady_clock::time_point steadyNow() const override;
    std::chrono::system_clock::time_point systemNow() const override;
    // One shared instance for code that has no clock injected.
    static SystemClock& instance();
};

// A clock that moves only when told to; both times advance together.
class ManualClock : public IClock {
public:
    ManualClock();
    std::chrono::steady_clock::time_point steadyNow() const override;
    std::chrono::system_clock::time_point systemNow() const override;

    void advance(std::chrono::nanoseconds step);
    void setSystemNow(std::chrono::system_clock::time_point now);

private:
    mutable std::mutex mutex_;
    std::chrono::steady_clock::time_point steady_;
    std::chrono::system_clock::time_point system_;
};

} // namespace plat
