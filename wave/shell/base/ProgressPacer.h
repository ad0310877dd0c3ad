#pragma once

#include <chrono>
#include <functional>

// When a computation that runs on the user-interface thread next shows its progress and
// serves the pending events: at most once every kEvery, however many steps it reports, so
// that drawing and serving stay a small share of the work while the windows are still served
// a few tens of times a second. Tests replace the clock, for every pacer at once.
class ProgressPacer {
public:
    using Clock = std::chrono::steady_clock;
    using ClockSource = std::function<Clock::time_point()>;

    static constexpr std::chrono::milliseconds kEvery{40};

    // True at the first call after construction or Restart(), then each time kEvery has
    // passed since the last true answer.
    bool Due();
    // The next Due() is true.
    void Restart() { m_bStarted = false; }

    static Clock::time_point Now();

    // Replaces the clock of every pacer as long as it lives (tests only).
    class ScopedClock {
    public:
        explicit ScopedClock(ClockSource clock);
        ~ScopedClock();
        ScopedClock(const ScopedClock&) = delete;
        ScopedClock& operator=(const ScopedClock&) = delete;

    private:
        ClockSource m_Previous;
    };

private:
    Clock::time_point m_Last{};
    bool m_bStarted = false;
};
