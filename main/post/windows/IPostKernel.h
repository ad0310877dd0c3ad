#pragma once

#include "common/TagEvDataOut.h"

#include <cstdint>

// What a dependence window asks of the kernel: its channels, the hits of the batch just
// announced per channel, the conversions of a hit by its channel and gain (keys 4, 5, 10, 11
// and 12; 81 answers the channel threshold in ADC units) and the location scheme in use (6: zonal).
class IPostKernel {
public:
    virtual ~IPostKernel() = default;
    virtual std::uint32_t Channels() const = 0;
    virtual const TAG_EV_DATA_OUT* CycleHits(std::uint32_t channel, std::uint32_t* count) const = 0;
    virtual double Convert(int key, const TAG_EV_DATA_OUT& hit) const = 0;
    virtual int SchemeType() const = 0;
};
