#pragma once

#include "main/view3d/model/IPost3DData.h"

#include <functional>

class CKernel;
class IPostKernel;

// The 3-D dependence and histogram windows' view of the kernel: the records of the batch just
// announced, the parametric inputs' scales and the noise conversion as the 2-D dependence
// windows read them (through their adapter), and the energy in joules from the kernel.
class KernelPost3DAdapter final : public IPost3DData {
public:
    KernelPost3DAdapter(CKernel& kernel, const IPostKernel& post) : m_kernel(kernel), m_post(post) {}

    std::span<const TAG_COUNTERS_OUT> ParametricRecords() const override;
    // The data manager keeps the raw records only: the windows convert them with the scales.
    std::span<const TAG_PAR_VALUE_OUT> ConvertedParametric() const override { return {}; }
    std::span<const TAG_EV_AVG_OUT> AveragedRecords() const override;

    double H_GetParChanK1(std::uint32_t channel, std::uint32_t input) const override;
    double H_GetParChanK2(std::uint32_t channel, std::uint32_t input) const override;
    bool H_GetParEnabled(std::uint32_t channel, std::uint32_t input) const override;
    float H_GetChannelDadc(std::uint32_t channel) const override;
    std::uint32_t H_GetDin() const override;
    double Calc_Exact_Ener_J(double energy, std::uint32_t channel, std::int32_t gain) const override;
    int LocationKind() const override;
    bool RefreshSuppressed() const override { return refreshSuppressed && refreshSuppressed(); }

    // Whether the main window has put the windows' refreshes off; may be empty (never).
    std::function<bool()> refreshSuppressed;

private:
    CKernel& m_kernel;
    const IPostKernel& m_post;
};
