/*
 * Holds a replay back in short sleeps until a steady-clock target is reached, running the caller's
 * pump and stop check before each one.
 */
#include "kernel/data/CReplayPacer.h"

#include "platform/Clock.h"

#include <algorithm>
#include <thread>

std::uint32_t CReplayPacer::Divisor(int speedIndex)
{
    return kSpeedDivisors[std::clamp(speedIndex, 0, kSpeeds - 1)];
}

std::chrono::nanoseconds CReplayPacer::Pause(std::uint32_t intervalUs, int speedIndex)
{
    // Widened before multiplying, as 32 bits would overflow above about 4.29 s; 1000000 µs at
    // index 3 gives 1000000000 / 8 ns = 125 ms.
    return std::chrono::nanoseconds(std::int64_t(intervalUs) * 1000 / Divisor(speedIndex));
}

CReplayPacer::CReplayPacer(const plat::IClock& clock, Sleep sleep)
    : clock_(clock), sleep_(std::move(sleep)), mark_(clock.steadyNow())
{
    if (!sleep_)
        sleep_ = [](std::chrono::nanoseconds d) { std::this_thread::sleep_for(d); };
}

void CReplayPacer::Restart() { mark_ = clock_.steadyNow(); }

void CReplayPacer::Wait(std::uint32_t intervalUs, int speedIndex,
                        const std::function<void()>& pump, const std::function<bool()>& stop)
{
    const auto target = mark_ + Pause(intervalUs, speedIndex);
    for (;;) {
        if (pump)
            pump();
        if (stop && stop())
            break;
        const auto now = clock_.steadyNow();
        if (now >= target)
            break;
        sleep_(std::min<std::chrono::nanoseconds>(target - now, kSlice));
    }
    // Taken from the clock, not from target, so that a late wait does not shorten the next one.
    mark_ = clock_.steadyNow();
}
