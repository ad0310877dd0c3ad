#pragma once

#include "common/TagAeTime.h"
#include "common/TagSdoWave.h"

#include <cstdint>

// What the waveform part of the data manager asks of the hardware model: the oscillogram
// settings of each channel's inputs, the waveform's time and the re-arming of capture.
// Called with the data manager's lock held: an implementation must not send to windows.
class IOscHardware {
public:
    virtual ~IOscHardware() = default;

    // 1 while waveform capture runs.
    virtual int GetSdoState() const = 0;
    // The settings block of oscillogram input `input` (0 or 1) of a channel in the current
    // profile; false when the channel or the input does not exist.
    virtual bool GetOscInput(std::uint32_t channel, std::uint32_t input, TAG_SDO_WAVE* block) const = 0;
    // Replaces that block (a waveform file being viewed brings its own settings).
    virtual void SetOscInput(std::uint32_t channel, std::uint32_t input, const TAG_SDO_WAVE& block) = 0;
    // The time of a waveform from the module's tick count and fraction word, with the
    // channel's time correction, as hits are timed.
    virtual TAG_AETIME ConvertOscTime(std::uint32_t channel, std::uint32_t ticks,
                                      std::uint16_t fraction) const = 0;
    virtual std::uint32_t GetChannelColor(std::uint32_t channel) const = 0;
    virtual float GetChannelThresholdDb(std::uint32_t channel) const = 0;
    // Re-arms capture on one input of a device (input counted from 1).
    virtual void RestartOscCapture(std::uint32_t deviceId, std::int32_t input) = 0;
};
