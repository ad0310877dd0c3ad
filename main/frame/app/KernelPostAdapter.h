#pragma once

#include "main/post/windows/IPostKernel.h"

#include <functional>

class CDataMan;
class CKernel;

// The dependence windows' view of the kernel: its channels, the hits of the batch just
// announced and its conversions of a hit.
class KernelPostAdapter final : public IPostKernel {
public:
    explicit KernelPostAdapter(CKernel& kernel) : m_kernel(kernel) {}

    std::uint32_t Channels() const override;
    const TAG_EV_DATA_OUT* CycleHits(std::uint32_t channel, std::uint32_t* count) const override;
    const std::uint32_t* CycleMarks(std::uint32_t channel, std::uint32_t* count) const override;
    double Convert(int key, const TAG_EV_DATA_OUT& hit) const override;
    int SchemeType() const override { return schemeType ? schemeType() : 0; }
    const TAG_EV_AVG_OUT* CycleAverages(std::uint32_t* count) const override;
    const TAG_COUNTERS_OUT* CycleParametric(std::uint32_t* count) const override;
    double ParK1(std::uint32_t module, std::uint32_t input) const override;
    double ParK2(std::uint32_t module, std::uint32_t input) const override;
    bool ParEnabled(std::uint32_t module, std::uint32_t input) const override;
    double ChannelDadc(std::uint32_t channel) const override;
    double Din() const override;
    std::uint32_t HardVersion() const override;
    post_values::LocationRanges LocationRanges() const override;

    // The location scheme in use and its extent; may be empty (none).
    std::function<int()> schemeType;
    std::function<post_values::LocationRanges()> locationExtent;

private:
    CDataMan* DataMan() const;

    CKernel& m_kernel;
};
