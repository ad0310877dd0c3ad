#pragma once

#include "main/view3d/model/IPost3DData.h"

class CKernel;
class IPostKernel;

// The 3-D dependence and histogram windows' view of the kernel: the records of the batch just
// announced (raw parametric records, and the parametric samples a data file stored already
// converted), the parametric inputs' scales and the noise conversion as the 2-D dependence
// windows read them (through their adapter), the energy in joules from the kernel, and
// whether the windows hold their refreshes back.
class KernelPost3DAdapter final : public IPost3DData {
public:
    KernelPost3DAdapter(CKernel& kernel, const IPostKernel& post) : m_kernel(kernel), m_post(post) {}

    std::span<const TAG_COUNTERS_OUT> ParametricRecords() const override;
    std::span<const TAG_PAR_VALUE_OUT> ConvertedParametric() const override;
    std::span<const TAG_EV_AVG_OUT> AveragedRecords() const override;

    double H_GetParChanK1(std::uint32_t channel, std::uint32_t input) const override;
    double H_GetParChanK2(std::uint32_t channel, std::uint32_t input) const override;
    bool H_GetParEnabled(std::uint32_t channel, std::uint32_t input) const override;
    float H_GetChannelDadc(std::uint32_t channel) const override;
    std::uint32_t H_GetDin() const override;
    double Calc_Exact_Ener_J(double energy, std::uint32_t channel, std::int32_t gain) const override;
    int LocationKind() const override;
    // A data file read whole for its result ("Show result diagrams only"): the windows draw
    // once, when the kernel tells them the file is read, not after every batch.
    bool RefreshSuppressed() const override;

private:
    CKernel& m_kernel;
    const IPostKernel& m_post;
};
