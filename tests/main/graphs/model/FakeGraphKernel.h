/*
 * Gives the model kernel answers simple enough to work out expected ranges by hand. Some are
 * constants, the others read public fields at each call, so a test can change them between two
 * model calls.
 */
#pragma once

#include "main/graphs/model/IGraphKernel.h"

#include <utility>
#include <vector>

// The kernel's answers as a test sets them; memory failures are recorded.
class FakeGraphKernel : public IGraphKernel {
public:
    bool H_IsShowedChannel(int) const override { return showChannels; }
    bool H_IsShowedServ(std::uint32_t) const override { return showChannels; }
    // Whatever the argument, a peak of 500 becomes 1000.
    float H_Get_K_mkV_sdo(std::uint32_t) const override { return 2.0f; }
    // A tenth of the value: 500 gives 50.0.
    double H_Calc_sdo_dB(std::uint32_t value, std::uint32_t) const override { return value / 10.0; }
    bool H_IsOSCAutoScale() const override { return oscAutoScale; }
    // The limit a refit shows, up and down, when oscAutoScale is off.
    std::uint32_t H_GetSdoMaxADCBit() const override { return 2048; }
    bool H_IsAutoThreshold() const override { return false; }
    std::uint32_t H_GetChannelColor(std::uint32_t index) const override { return 0x100 + index; }
    double ThresholdDb(std::uint32_t) const override { return thresholdDb; }
    bool IsEnableParamChan(std::uint32_t, std::uint32_t) const override { return true; }
    std::uint32_t GetSystemState() const override { return systemState; }
    bool IsReplayHistory() const override { return replayHistory; }
    void MemFailed(const std::string& label, std::size_t bytes) override
    {
        memFailed.emplace_back(label, bytes);
    }

    bool showChannels = true;
    bool oscAutoScale = true;
    bool replayHistory = false;
    std::uint32_t systemState = 0;
    double thresholdDb = 0;
    std::vector<std::pair<std::string, std::size_t>> memFailed;
};
