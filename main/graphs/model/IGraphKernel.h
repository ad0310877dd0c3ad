#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The kernel's accessors the graph model reads. The program passes an adapter over the
// kernel; tests pass a fake.
class IGraphKernel {
public:
    virtual ~IGraphKernel() = default;

    virtual bool H_IsShowedChannel(int index) const = 0;
    virtual bool H_IsShowedServ(std::uint32_t type) const = 0;
    virtual float H_Get_K_mkV_sdo(std::uint32_t channel) const = 0;
    virtual double H_Calc_sdo_dB(std::uint32_t value, std::uint32_t channel) const = 0;
    virtual bool H_IsOSCAutoScale() const = 0;
    virtual std::uint32_t H_GetSdoMaxADCBit() const = 0;
    virtual bool H_IsAutoThreshold() const = 0;
    virtual std::uint32_t H_GetChannelColor(std::uint32_t index) const = 0;
    // The channel's threshold in decibels: the noise bars' second reference level.
    virtual double ThresholdDb(std::uint32_t channel) const = 0;
    virtual bool IsEnableParamChan(std::uint32_t index, std::uint32_t input) const = 0;
    // 1 while acquisition runs.
    virtual std::uint32_t GetSystemState() const = 0;
    // Set while a data file is replayed with its history: nothing is drawn at once then.
    virtual bool IsReplayHistory() const = 0;
    virtual void MemFailed(const std::string& label, std::size_t bytes) = 0;
};
