#pragma once

#include <cstdint>

// The values of the interval that just ended, per channel, as the interval test of the alarms
// reads them (the data manager's alarm inputs and averages, converted by the hardware model).
class IAlarmIntervalValues {
public:
    virtual ~IAlarmIntervalValues() = default;

    virtual std::uint32_t ChannelCount() const = 0;
    virtual double Events(std::uint32_t channel) const = 0;
    virtual double TotalEvents() const = 0;
    // Average noise level in dB (with the channel's gain).
    virtual double NoiseDb(std::uint32_t channel) const = 0;
    // Consecutive intervals with events.
    virtual double ActiveIntervals(std::uint32_t channel) const = 0;
    // Energy sum converted by the hardware model (with the gain).
    virtual double Energy(std::uint32_t channel) const = 0;
    virtual double TigSum(std::uint32_t channel) const = 0;
    // 1,000,000 / duration sum (0 without duration).
    virtual double Rate(std::uint32_t channel) const = 0;
    // Parametric input 0, 1 or 2, converted.
    virtual double Parametric(std::uint32_t channel, int input) const = 0;
    // The kernel's flag word.
    virtual std::uint32_t FlagWord() const = 0;
};
