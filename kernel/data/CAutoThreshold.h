#pragma once

#include "kernel/data/IDataHardware.h"

#include <cstdint>
#include <optional>

class CNoiseHistory;

// The automatic threshold of one channel at the end of an interval: a margin above the noise
// measured, or a step up when none was measured, kept within the channel's range.
class CAutoThreshold {
public:
    struct Channel {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        std::uint32_t current = 0;
        double microVoltsPerAdc = 0;
    };

    // The threshold to apply, or nothing when it stays (the change is below the hysteresis,
    // or the channel's scale is unknown). Uses and updates the noise history: the mark is
    // cleared after use; without noise the newest entry becomes 0.
    static std::optional<std::uint32_t> Compute(const AutoThresholdSettings& settings,
                                                const Channel& channel, CNoiseHistory& history);
};
