#pragma once

#include "main/location/ILocKernel.h"
#include "main/location/ILocOutputHost.h"

class CDataMan;
class CKernel;

// The location engine's view of the real kernel: channels, conversions, alarms and memory
// reports from the kernel, each channel's hits of the current interval and the interval's
// other records from its data manager. A kernel without the acquisition data manager
// answers with no hits and no records.
class CKernelLocView : public ILocKernel {
public:
    explicit CKernelLocView(CKernel& kernel);

    std::uint32_t H_GetMaxChannel() const override;
    const TAG_EV_DATA_OUT* D_GetEvData(std::uint32_t channel, std::uint32_t* count) const override;
    const std::uint32_t* D_GetEvPos(std::uint32_t channel, std::uint32_t* count) const override;
    const std::uint16_t* D_GetEvOrder(std::uint32_t* count) const override;
    const std::uint32_t* D_GetTimeMarkers(std::uint32_t* count) const override;
    double Calc_Exact_Amp_dB(double value, std::uint32_t index, std::int32_t gain) const override;
    const double* D_GetAvgParamet(std::uint32_t row, std::uint32_t input) override;
    void D_GetAvgParam(std::uint32_t* cycles, std::uint32_t* mantissa, std::uint32_t* measTime,
                       std::uint32_t* exponent) override;
    double Calc_Param(double value, std::uint32_t index, std::uint32_t input) const override;
    std::uint32_t H_GetChanFromString(const std::string& text) const override;
    int H_AlarmProcessing(const TAG_EV_DATA_OUT* hit, int located) override;
    std::uint32_t GetSystemState() const override;
    int MemFailed(const std::string& label, std::size_t bytes) override;
    // Under the data manager's lock, which its data thread holds while it stores a record.
    void ReadWhole(const std::function<void()>& read) override;

    // The interval's counters, channel states, averages, time markers and service records.
    LocIntervalLists IntervalLists() const;

private:
    CDataMan* DataMan() const;

    CKernel& kernel_;
};
