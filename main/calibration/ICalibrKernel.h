#pragma once

#include "common/TagEvDataOut.h"

#include <cstdint>

// The kernel as the calibration run reads it: noise statistics and the conversions of a
// hit's codes to decibels. The program hands an adapter over the kernel; tests a fake.
class ICalibrKernel {
public:
    virtual ~ICalibrKernel() = default;
    // The averaged noise level (ASL) and its spread (STD) of a channel over the last
    // `seconds` averaging periods, in dB; false when the kernel has none.
    virtual bool GetNoiseStatistics(std::uint32_t channel, std::uint16_t seconds, float* asl, float* std) = 0;
    virtual double Calc_Exact_Amp_dB(double value, std::uint32_t index, std::int32_t gain) const = 0;
    virtual double Calc_Exact_Ener_dB(double value, std::uint32_t index, std::int32_t gain) const = 0;
    virtual double ConvertEnergy(const TAG_EV_DATA_OUT* hit) const = 0;
};
