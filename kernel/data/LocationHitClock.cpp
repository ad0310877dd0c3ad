#include "kernel/data/LocationHitClock.h"

#include <algorithm>

void LocationHitClock::Reset()
{
    begun_ = false;
    stopped_ = false;
    startUs_ = 0;
}

int LocationHitClock::Take(std::int64_t atUs, std::int64_t lengthUs)
{
    if (stopped_)
        return 0;
    const std::int64_t length = std::max<std::int64_t>(lengthUs, 1);
    if (!begun_) {
        begun_ = true;
        startUs_ = atUs;
        return 0;
    }
    // A hit stamped before the current interval is counted in it: the clock never goes back.
    if (atUs < startUs_ + length)
        return 0;
    int closed = 0;
    if ((atUs - startUs_ - length) / length + 1 > kMostEmptyIntervalsStepped) {
        ++closed;
        startUs_ += length;
        startUs_ += (atUs - startUs_) / length * length;
    }
    while (atUs >= startUs_ + length) {
        ++closed;
        startUs_ += length;
    }
    return closed;
}
