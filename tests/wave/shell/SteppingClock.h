#pragma once

#include <chrono>

#include "wave/shell/base/ProgressPacer.h"

// A clock for the progress of long computations that moves a step (a millisecond unless said
// otherwise) each time it is read: a computation then lasts long enough for its progress to
// show and its events to be served, however fast the build computes it. It stands in for the
// steady clock while it lives.
struct SteppingClock {
    explicit SteppingClock(std::chrono::milliseconds step = std::chrono::milliseconds(1))
        : step(step), scoped([this] { return start + this->step * ++reads; })
    {
    }
    ProgressPacer::Clock::time_point start = ProgressPacer::Clock::now();
    std::chrono::milliseconds step;
    long reads = 0;
    ProgressPacer::ScopedClock scoped;
};
