#pragma once

#include "common/TagAeTime.h"

#include <cstdint>

// Whether a hit gets the waveform mark (its waveform is being recorded): the rule that ties a
// hit to the waveform the module captured for it.
class WaveformMark {
public:
    // What the rule reads of the waveform state of the hit's channel.
    struct Inputs {
        bool writeWaveforms = false;  // waveforms are written (the don't-write switch is off)
        bool recordsInput1 = false;   // the channel records its oscillogram input 1
        bool recordFlag = false;      // the channel's record flag
        bool recording = false;       // the kernel's waveform-recording flag
        bool pending = false;         // the channel's waveform-pending flag
        // The channel's last waveform descriptor.
        TAG_AETIME time{};
        std::uint32_t samples = 0;
        std::int32_t preTrigger = 0;
        bool preTriggerOff = false;
        std::uint32_t rateKHz = 0;
    };

    // Hardware hit flag that says a waveform was captured with the hit.
    static constexpr std::uint16_t kCapturedFlag = 0x0800;

    static bool IsMarked(const Inputs& in, std::uint16_t hardwareFlags, TAG_AETIME hitTime);
    // Seconds from the hit to the end of the last waveform's post-trigger part.
    static double SecondsToWaveEnd(const Inputs& in, TAG_AETIME hitTime);
};
