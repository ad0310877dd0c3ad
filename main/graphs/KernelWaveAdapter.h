/*
 * Declares the adapter through which code written against IWaveKernel reaches a concrete CKernel.
 * It keeps no state of its own beyond the reference, so its answers come from the kernel at the
 * moment of the call.
 */
#pragma once

#include "main/graphs/IWaveKernel.h"

class CKernel;

// The oscilloscope and spectrum windows' view of the kernel.
class KernelWaveAdapter final : public IWaveKernel {
public:
    explicit KernelWaveAdapter(CKernel& kernel) : kernel_(kernel) {}

    std::uint32_t H_GetNumOSC(std::uint32_t group) const override;
    void H_GetOSCInfo(std::uint32_t group, TAG_SDO_WAVE* buffer, std::size_t capacity) const override;
    std::uint32_t H_GetSdoMaxBuf() const override;
    std::uint32_t H_GetChannelThresh(std::int32_t channel) const override;
    std::uint32_t D_GetOSCData(const std::int16_t** samples) override;
    void H_StopSdo() override;
    bool H_IsOnLineSpect() const override;
    std::uint32_t GetContrCPIIDVersion() const override;
    std::uint32_t WatchChannel(int watch) const override;
    void ShiftWatchTime(int watch, std::int32_t micros) override;
    void N_ReadyNewOSC() override;

private:
    // Not owned: the kernel must outlive the adapter.
    CKernel& kernel_;
};
