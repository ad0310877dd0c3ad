#pragma once

#include "common/TagEvDataOut.h"

#include <cstdint>

// The hardware model's conversions of a hit's raw values and the kernel's flag word: what the
// condition test of the pre-filter and of the alarms needs beyond the hit itself.
class IHitConversions {
public:
    virtual ~IHitConversions() = default;

    // The channel's energy mode (0, 1 or 2).
    virtual int EnergyMode(std::uint32_t channel) const = 0;
    // Amplitude in dB from the hit's amplitude, channel and gain.
    virtual double AmplitudeDb(const TAG_EV_DATA_OUT& hit) const = 0;
    // The hit's energy in the energy unit; factoredEnergy is the 48-bit energy times the
    // channel's energy factor.
    virtual double EnergyValue(const TAG_EV_DATA_OUT& hit, double factoredEnergy) const = 0;
    // The same in the second energy unit (with the hit's gain).
    virtual double EnergySecondValue(const TAG_EV_DATA_OUT& hit, double factoredEnergy) const = 0;
    // The kernel's flag word (bit 0x100000: the loading level is fixed).
    virtual std::uint32_t FlagWord() const = 0;
};
