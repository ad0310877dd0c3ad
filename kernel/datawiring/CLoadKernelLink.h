#pragma once

#include "kernel/data/ILoadKernel.h"

class CKernel;

// The data-file loaders' view of the kernel object: its reading flag and replay options, its
// per-channel hit counters and gain history, and its notifications. The arrays are the
// kernel's, made for the current channel count; a channel or row beyond them is ignored
// (a file may name channels the current configuration does not have).
class CLoadKernelLink : public ILoadKernel {
public:
    explicit CLoadKernelLink(CKernel& kernel) : kernel_(kernel) {}

    bool IsReading() const override;
    void SetDataFileView() override;
    bool IsAvgClock() const override;
    bool IsHitMaxOption() const override;
    bool IsMaxAmpOption() const override;
    bool IsCoordStatistics() const override;
    int ReadSpeed() const override;

    void ClearHitCounters() override;
    void CountHit(std::uint32_t channel) override;
    void SetGainHistory(std::uint32_t channel, std::uint32_t row, std::int32_t gain) override;
    std::int32_t GetGainHistory(std::uint32_t channel, std::uint32_t row) const override;

    void N_SendMarker(std::int32_t seconds) override;
    void N_SendTime(std::int64_t seconds) override;
    void CheckUserMessage() override;

private:
    // The index of (channel, row) in the gain history, or false beyond it.
    bool gainIndex(std::uint32_t channel, std::uint32_t row, std::size_t* index) const;

    CKernel& kernel_;
};
