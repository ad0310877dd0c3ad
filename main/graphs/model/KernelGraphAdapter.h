/*
 * Lets graph code reach the kernel through the IGraphKernel interface alone, by means of a small
 * object that forwards to one CKernel.
 */
#pragma once

#include "main/graphs/model/IGraphKernel.h"

class CKernel;

// The graph model's view of the kernel.
class KernelGraphAdapter : public IGraphKernel {
public:
    explicit KernelGraphAdapter(CKernel& kernel) : kernel_(kernel) {}

    bool H_IsShowedChannel(int index) const override;
    bool H_IsShowedServ(std::uint32_t type) const override;
    float H_Get_K_mkV_sdo(std::uint32_t channel) const override;
    double H_Calc_sdo_dB(std::uint32_t value, std::uint32_t channel) const override;
    bool H_IsOSCAutoScale() const override;
    std::uint32_t H_GetSdoMaxADCBit() const override;
    bool H_IsAutoThreshold() const override;
    std::uint32_t H_GetChannelColor(std::uint32_t index) const override;
    double ThresholdDb(std::uint32_t channel) const override;
    bool IsEnableParamChan(std::uint32_t index, std::uint32_t input) const override;
    std::uint32_t GetSystemState() const override;
    bool IsReplayHistory() const override;
    void MemFailed(const std::string& label, std::size_t bytes) override;

private:
    // Not owned: the kernel must outlive the adapter. Being a reference, it also lets the const
    // methods above call kernel methods that are not const.
    CKernel& kernel_;
};
