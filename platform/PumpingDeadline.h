#pragma once

#include <chrono>

namespace plat {

// The end of a wait with an optional limit, and the slice after which a waiting thread
// re-checks its condition even without a wake-up (a condition whose owner forgot to call
// Messenger::wake() still ends the wait).
class PumpingDeadline {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kRecheckSlice{10};

    // timeoutMs < 0: no limit.
    explicit PumpingDeadline(int timeoutMs);

    bool passed() const;
    // When the next sleep should end at the latest.
    Clock::time_point nextCheck() const;
    // Milliseconds until nextCheck(), at least 0.
    int msUntilNextCheck() const;

private:
    bool limited_;
    Clock::time_point end_;
};

} // namespace plat
