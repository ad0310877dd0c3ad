#pragma once

#include <cstdint>

// The kernel as the calibration run reads it.
class ICalibrKernel {
public:
    virtual ~ICalibrKernel() = default;
    // The averaged noise level (ASL) and its spread (STD) of a channel over the last
    // `seconds` averaging periods, in dB; false when the kernel has none.
    virtual bool GetNoiseStatistics(std::uint32_t channel, std::uint16_t seconds, float* asl, float* std) = 0;
};
