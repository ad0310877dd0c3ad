#include "main/frame/app/KernelPost3DAdapter.h"

#include "kernel/core/CKernel.h"
#include "main/post/windows/IPostKernel.h"

std::span<const TAG_COUNTERS_OUT> KernelPost3DAdapter::ParametricRecords() const
{
    std::uint32_t count = 0;
    const TAG_COUNTERS_OUT* records = m_post.CycleParametric(&count);
    return records != nullptr ? std::span(records, count) : std::span<const TAG_COUNTERS_OUT>{};
}

std::span<const TAG_EV_AVG_OUT> KernelPost3DAdapter::AveragedRecords() const
{
    std::uint32_t count = 0;
    const TAG_EV_AVG_OUT* records = m_post.CycleAverages(&count);
    return records != nullptr ? std::span(records, count) : std::span<const TAG_EV_AVG_OUT>{};
}

double KernelPost3DAdapter::H_GetParChanK1(std::uint32_t channel, std::uint32_t input) const
{
    return m_post.ParK1(channel, input);
}

double KernelPost3DAdapter::H_GetParChanK2(std::uint32_t channel, std::uint32_t input) const
{
    return m_post.ParK2(channel, input);
}

bool KernelPost3DAdapter::H_GetParEnabled(std::uint32_t channel, std::uint32_t input) const
{
    return m_post.ParEnabled(channel, input);
}

float KernelPost3DAdapter::H_GetChannelDadc(std::uint32_t channel) const
{
    return static_cast<float>(m_post.ChannelDadc(channel));
}

std::uint32_t KernelPost3DAdapter::H_GetDin() const
{
    return static_cast<std::uint32_t>(m_post.Din());
}

double KernelPost3DAdapter::Calc_Exact_Ener_J(double energy, std::uint32_t channel, std::int32_t gain) const
{
    return m_kernel.Calc_Exact_Ener_J(energy, channel, gain, 0);
}

int KernelPost3DAdapter::LocationKind() const
{
    return m_post.SchemeType();
}
