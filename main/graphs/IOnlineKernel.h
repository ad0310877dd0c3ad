#pragma once

#include "kernel/core/KernelPoint.h"

#include <cstdint>
#include <string>

struct TAG_EV_DATA_OUT;

// The kernel's accessors that the on-line parameter windows and the histogram window read
// while the kernel's data thread waits for them. Arrays returned point into the kernel's
// storages, valid only during the message that asked for them. The program answers from the
// kernel (KernelOnlineAdapter); tests from tables.
class IOnlineKernel {
public:
    virtual ~IOnlineKernel() = default;

    virtual std::uint32_t H_GetMaxChannel() const = 0;
    virtual std::uint16_t GetMaxServ() const = 0;
    // Cycles in the limit, mantissa and exponent of the interval, measurement time.
    virtual void D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa, std::uint32_t* measTime,
                               std::uint32_t* exponent) = 0;

    // --- one row of the averages storage and the rows behind it -----------------------------
    virtual const std::uint32_t* D_GetAvgEvents(std::uint32_t row) = 0;
    virtual const double* D_GetAvgAmp(std::uint32_t row) = 0;
    virtual const double* D_GetAvgEnergy(std::uint32_t row) = 0;
    virtual const double* D_GetAvgDuration(std::uint32_t row) = 0;
    virtual const double* D_GetAvgRiseTime(std::uint32_t row) = 0;
    virtual const double* D_GetAvgTig(std::uint32_t row) = 0;
    virtual const double* D_GetNoiseEvents(std::uint32_t row) = 0;
    virtual const std::uint32_t* D_GetAvgThresh(std::uint32_t row) = 0;
    virtual const std::int32_t* D_GetAvgGain(std::uint32_t row) = 0;
    virtual const std::int16_t* D_GetMaxAmp(std::uint32_t row) = 0;
    virtual const POINT* D_GetMaxMaxAmp(std::uint32_t row) = 0;
    virtual const POINT* D_GetMaxCount(std::uint32_t row) = 0;
    virtual const double* D_GetAvgParamet(std::uint32_t row, std::uint32_t input) = 0;
    virtual const std::uint32_t* D_GetAvgRadioPar(std::uint32_t row, int parameter) = 0;
    virtual const std::int32_t* D_GetServData(std::uint32_t row) = 0;
    // One number per row: the place of the row's interval on the time axis, in intervals
    // from the start (a pause leaves some out), or INTERVAL_NOT_RECORDED; null when the
    // kernel keeps none.
    virtual const std::uint32_t* D_GetAvgIntervalNo(std::uint32_t row) = 0;

    // --- conversions ------------------------------------------------------------------------
    virtual double Calc_Amp_dB(double value, std::uint32_t index, std::int32_t interval, int useHistory) const = 0;
    virtual double Calc_Ener_dB(double value, std::uint32_t index, std::int32_t interval, int useHistory) const = 0;
    virtual double Calc_Param(double value, std::uint32_t index, std::uint32_t input) const = 0;
    virtual int Calc_Serv(int value, std::uint32_t type) const = 0;
    virtual std::uint32_t tolmar_get_hard_version() const = 0;
    virtual void H_GetParName(std::string* text, std::uint32_t input) const = 0;
    // The input's scale on the channel: x the lower, y the upper limit.
    virtual POINT H_GetParScale(std::uint32_t index, std::uint32_t input) const = 0;

    // --- hits of the current interval (the histogram) ---------------------------------------
    virtual const TAG_EV_DATA_OUT* D_GetEvData(std::uint32_t channel, std::uint32_t* count) const = 0;
    virtual double Calc_Exact_Amp_dB(double value, std::uint32_t index, std::int32_t gain) const = 0;
    virtual std::int32_t Calc_Amp_mkV(std::int16_t value, std::uint32_t index, std::int32_t gain) const = 0;
    virtual double Calc_Exact_Ener_dB(double value, std::uint32_t index, std::int32_t gain) const = 0;
    virtual double Calc_Exact_Ener_MARSE(double value, std::uint32_t index, std::int32_t unused) const = 0;
    virtual double ConvertEnergy(const TAG_EV_DATA_OUT* hit) const = 0;
    virtual std::uint32_t H_GetChannelThresh(std::int32_t index) const = 0;
};
