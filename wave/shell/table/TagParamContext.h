#pragma once

#include <cstdint>

#include "wave/analysis/TagSpectralIntervals.h"

// What the frame table hands the column formatter besides the frame record: where the row goes,
// which frame it is, the measurement's time base and whether computed values may be shown.
struct TAG_PARAM_CONTEXT {
    std::int32_t listRow = -1;     // −1 or −2: no row
    std::int32_t frameIndex = -1;  // from 0; column 0 shows it plus 1
    std::int32_t startTime = 0;    // seconds since 1970
    std::int32_t stopTime = 0;
    double duration = 0;           // seconds
    bool paramsReady = false;
    bool intervalShown = false;    // at least one interval statistic is shown
    const TAG_SPECTRAL_INTERVALS* intervals = nullptr;
};
