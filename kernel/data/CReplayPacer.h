#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace plat {
class IClock;
}

// Paces a replay: after each averaging interval the replay waits until the interval's length
// divided by the speed divisor has passed since the previous pause ended, serving the user
// interface meanwhile. Time comes from an injected clock and the waiting goes through an
// injected sleep, so that a test can run a replay on a manual clock.
class CReplayPacer {
public:
    using Sleep = std::function<void(std::chrono::nanoseconds)>;

    static constexpr int kSpeeds = 10;
    static constexpr std::uint32_t kSpeedDivisors[kSpeeds] = {1, 2, 4, 8, 16, 25, 50, 100, 250, 500};
    // The longest single sleep: the user interface is served at least this often.
    static constexpr std::chrono::milliseconds kSlice{2};

    // The divisor of a speed index; an index outside 0 … 9 counts as the nearest end of the
    // table.
    static std::uint32_t Divisor(int speedIndex);
    // The pause of one interval at a speed index.
    static std::chrono::nanoseconds Pause(std::uint32_t intervalUs, int speedIndex);

    // sleep empty: the thread sleeps.
    CReplayPacer(const plat::IClock& clock, Sleep sleep);

    // The next pause is measured from now.
    void Restart();
    // Waits until the pause of one interval has passed since the last pause ended (or since
    // Restart), calling pump before every slice of sleep; ends early once stop says so.
    void Wait(std::uint32_t intervalUs, int speedIndex, const std::function<void()>& pump,
              const std::function<bool()>& stop);

private:
    const plat::IClock& clock_;
    Sleep sleep_;
    std::chrono::steady_clock::time_point mark_;
};
