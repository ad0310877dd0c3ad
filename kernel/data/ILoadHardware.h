#pragma once

#include "common/TagChanStatusOut.h"
#include "common/TagEvDataOut.h"

#include <cstdint>

// What the data-file loaders ask of the hardware model: the channels' gains, the channel
// settings that channel-status records of a file carry, and the unit conversions of a hit.
// Called with the data manager's lock held: an implementation must not send to windows.
class ILoadHardware {
public:
    virtual ~ILoadHardware() = default;

    // The channel's gain (dB) in the current settings.
    virtual std::int32_t GetChannelGain(std::uint32_t channel) const = 0;
    // The gain that an averaged record of the file reports for the channel.
    virtual void SetCurrentGain(std::uint32_t channel, std::int32_t gain) = 0;
    // Applies a channel-status record to the channel's settings; 1 when it yields a value
    // (a threshold for types 3 and 18, a gain for type 14) in *output.
    virtual int ApplyChannelStatus(const TAG_CHAN_STATUS_OUT& record, std::uint32_t* output) = 0;
    // Recomputes the kernel's per-channel threshold values of one channel.
    virtual void RefreshThreshold(std::uint32_t channel) = 0;

    // The channel's energy mode (0, 1 or 2), which gives the energy factor.
    virtual int EnergyMode(std::uint32_t channel) const = 0;
    // Conversions of a hit with its channel and gain.
    virtual double AmplitudeMicroVolts(const TAG_EV_DATA_OUT& hit) const = 0;
    virtual double AmplitudeDb(const TAG_EV_DATA_OUT& hit) const = 0;
    // factoredEnergy: the hit's energy times the channel's energy factor.
    virtual double EnergyValue(const TAG_EV_DATA_OUT& hit, double factoredEnergy) const = 0;
    virtual double EnergySecondValue(const TAG_EV_DATA_OUT& hit, double factoredEnergy) const = 0;
    // The RMS amplitude in dB from the hit's energy and duration; *rms the RMS amplitude in
    // the unit of AmplitudeMicroVolts.
    virtual double AmpRmsDb(const TAG_EV_DATA_OUT& hit, double* rms) const = 0;
};
