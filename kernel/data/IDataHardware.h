#pragma once

#include "common/TagAeTime.h"

#include <cstdint>

// The automatic threshold's settings of the hardware model.
struct AutoThresholdSettings {
    double marginDb = 0;       // threshold above the measured noise
    double stepDb = 0;         // change of the threshold when no noise was measured
    std::uint32_t packs = 0;   // noise history entries averaged
    std::uint32_t hysteresis = 0;
    std::uint32_t minimum = 0; // lowest threshold allowed
};

// What the data manager asks of the hardware model. Called with the data manager's lock held:
// an implementation must not send to windows.
class IDataHardware {
public:
    virtual ~IDataHardware() = default;

    // The number of channels (K).
    virtual std::uint32_t GetMaxChannel() const = 0;
    // Channel index of a device identifier (board address << 16 | module number); false when
    // the device maps to no channel.
    virtual bool ChannelFromDevice(std::uint32_t deviceId, std::uint32_t* index) const = 0;
    // The largest amplitude limit over the channels; 0 when there are no channels.
    virtual std::uint16_t GetMaxAmplitude() const = 0;
    // When the hardware started the current measurement.
    virtual TAG_AETIME GetStartTime() const = 0;

    virtual bool IsAutoThreshold(std::uint32_t channel) const = 0;
    virtual AutoThresholdSettings GetAutoThresholdSettings() const = 0;
    virtual void GetThresholdRange(std::uint32_t channel, std::uint32_t* low,
                                   std::uint32_t* high) const = 0;
    virtual std::uint32_t GetChannelThreshold(std::uint32_t channel) const = 0;
    // Microvolts of one ADC unit at the channel's current gain.
    virtual double GetMicroVoltsPerAdc(std::uint32_t channel) const = 0;
    // Sets and applies a new threshold (the data manager then tells the windows).
    virtual void ApplyThreshold(std::uint32_t channel, std::uint32_t threshold) = 0;
};
