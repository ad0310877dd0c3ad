#pragma once

#include <chrono>

#include "wave/shell/base/ProgressPacer.h"

// A clock for the progress of long computations that moves one millisecond each time it is
// read: a computation then lasts long enough for its progress to show and its events to be
// served, however fast the build computes it. It stands in for the steady clock while it lives.
struct SteppingClock {
    SteppingClock() : scoped([this] { return start + std::chrono::milliseconds(++reads); }) {}
    ProgressPacer::Clock::time_point start = ProgressPacer::Clock::now();
    long reads = 0;
    ProgressPacer::ScopedClock scoped;
};
