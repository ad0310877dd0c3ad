#pragma once

#include "common/TagAeTime.h"

#include <cstdint>
#include <vector>

// What a replay of a data file keeps between records and between a pause and its resumption.
struct ReplayState {
    std::vector<std::uint32_t> thresholds; // per channel, as the file last set them
    std::vector<std::int32_t> gains;       // per channel, as the file last set them
    std::uint32_t rows = 0;                // intervals stepped (the history's row counter)
    std::uint64_t resumePosition = 0;      // where a paused replay goes on
    bool paused = false;                   // a replay stopped by the main program, to go on
    TAG_AETIME lastTime{};                 // latest time of the records that timed the intervals
    bool haveTime = false;
};

// A gain record of a data file (channel status of type 14), for the gain of single hits read
// back later.
struct GainRecordPosition {
    std::uint64_t position = 0;
    std::uint32_t channel = 0;
    std::int32_t gain = 0;
};
