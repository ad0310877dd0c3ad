/*
 * Counts the intervals that each hit closes, from the hits' own times alone. The first hit sets
 * the start, and Take then moves it on in whole lengths, until Stop makes every later answer 0 or
 * Reset waits for a new first hit.
 */
#include "kernel/data/LocationHitClock.h"

#include <algorithm>

void LocationHitClock::Reset()
{
    begun_ = false;
    stopped_ = false;
    startUs_ = 0;
}

std::int64_t LocationHitClock::IntervalsClosed(std::int64_t atUs, std::int64_t endUs, std::int64_t lengthUs)
{
    const std::int64_t length = std::max<std::int64_t>(lengthUs, 1);
    // A time equal to the end closes the interval: with end 1000 and length 500, 999 gives 0, 1000
    // gives 1 and 1700 gives 2.
    return atUs < endUs ? 0 : (atUs - endUs) / length + 1;
}

std::int64_t LocationHitClock::StartOfIntervalOf(std::int64_t atUs, std::int64_t startUs, std::int64_t lengthUs)
{
    const std::int64_t length = std::max<std::int64_t>(lengthUs, 1);
    return atUs < startUs ? startUs : startUs + (atUs - startUs) / length * length;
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
    int closed = 0;
    if (IntervalsClosed(atUs, startUs_ + length, length) > kMostEmptyIntervalsStepped) {
        ++closed;
        startUs_ = StartOfIntervalOf(atUs, startUs_ + length, length);
    }
    while (IntervalsClosed(atUs, startUs_ + length, length) > 0) {
        ++closed;
        startUs_ += length;
    }
    return closed;
}
