#pragma once

#include <cstdint>
#include <string>

// What the calibration results table reads from the kernel besides the stored results: the
// name the operator knows a channel by and its threshold, against which a pair's amplitude
// is judged.
class ICalibrTableKernel {
public:
    virtual ~ICalibrTableKernel() = default;
    virtual std::string ChannelName(std::uint32_t channel) const = 0;
    virtual double ThresholdDb(std::uint32_t channel) const = 0;
};
