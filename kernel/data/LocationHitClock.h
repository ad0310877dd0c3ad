#pragma once

#include <cstdint>

// The intervals that the location is handed its hits in, timed by the hits themselves, as a
// reading of the recording times them: the first hit begins the first interval, and a hit at
// or past an interval's end closes that interval, and the empty ones it left behind, before
// it is taken. Live and on review the groups then meet the same hits together, whatever the
// order the modules' averaged records came in.
class LocationHitClock {
public:
    // No interval has begun (a measurement prepared).
    void Reset();
    // The location was ended (its last block handed over): no later hit closes an interval.
    void Stop() { stopped_ = true; }
    // How many intervals a hit at `atUs` closes before it is taken (0: it falls into the
    // current one). A hit far ahead closes the current interval and as many of the empty ones
    // as a reading steps one by one; the intervals then go on from the hit's own.
    int Take(std::int64_t atUs, std::int64_t lengthUs);

    // Empty intervals a reading steps one by one before it jumps to a far hit's interval.
    static constexpr std::int64_t kMostEmptyIntervalsStepped = 10;
    // Intervals that a time `atUs` has left behind when the current interval ends at `endUs`.
    static std::int64_t IntervalsClosed(std::int64_t atUs, std::int64_t endUs, std::int64_t lengthUs);
    // The start of the interval that holds `atUs`, the intervals counted on from `startUs`.
    static std::int64_t StartOfIntervalOf(std::int64_t atUs, std::int64_t startUs, std::int64_t lengthUs);

private:
    bool begun_ = false;
    bool stopped_ = false;
    std::int64_t startUs_ = 0;
};
