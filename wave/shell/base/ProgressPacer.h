#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// When a computation that runs on the user-interface thread next shows its progress and
// serves the pending events: at most once every kEvery, however many steps it reports, so
// that drawing and serving stay a small share of the work while the windows are still served
// a few tens of times a second. Even the clock is read only about once a millisecond: a
// Wigner map reports a step every microsecond or so, and reading the clock at each (tens of
// nanoseconds on a virtual machine) alone cost a few per cent of the map. Tests replace the
// clock, for every pacer at once.
class ProgressPacer {
public:
    using Clock = std::chrono::steady_clock;
    using ClockSource = std::function<Clock::time_point()>;

    static constexpr std::chrono::milliseconds kEvery{50};

    // True at the first call after construction, then each time kEvery has passed since the
    // last true answer or Restart() (seen at the next reading of the clock).
    bool Due()
    {
        if (m_bStarted && ++m_nCalls < m_nStride)
            return false;
        return ReadClock();
    }
    // Work starts now: the first Due() is true once kEvery has passed, so that work shorter
    // than that shows and serves nothing. Its steps may take another time than the last.
    void Restart();

    // When the clock was last read (by Due() or Restart()).
    Clock::time_point LastRead() const { return m_Read; }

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
    static constexpr std::chrono::microseconds kReadEvery{1000};
    static constexpr std::int64_t kMaxStride = std::int64_t{1} << 16;

    bool ReadClock();

    Clock::time_point m_Last{};   // the last true answer
    Clock::time_point m_Read{};   // the last reading of the clock
    std::int64_t m_nStride = 1;   // calls from one reading of the clock to the next
    std::int64_t m_nCalls = 0;    // calls since the last reading
    bool m_bStarted = false;
};
