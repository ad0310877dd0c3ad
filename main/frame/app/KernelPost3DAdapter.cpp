/*
 * Answers the 3-D windows' questions from two sources: cycle records, input scales, noise
 * conversion and scheme come through the post interface, while stored parametric samples, joules
 * and the loading flags come straight from the kernel. The record getters return spans over
 * storage owned elsewhere; nothing is copied, and holding a span does not keep its records alive.
 */
#include "main/frame/app/KernelPost3DAdapter.h"

#include "kernel/core/CKernel.h"
#include "kernel/data/CDataMan.h"
#include "kernel/data/LoaderRecords.h"
#include "kernel/datawiring/CKernelDataLink.h"
#include "main/post/windows/IPostKernel.h"

std::span<const TAG_COUNTERS_OUT> KernelPost3DAdapter::ParametricRecords() const
{
    std::uint32_t count = 0;
    const TAG_COUNTERS_OUT* records = m_post.CycleParametric(&count);
    // A null pointer gives an empty span whatever the count says, so callers can loop without a
    // null check.
    return records != nullptr ? std::span(records, count) : std::span<const TAG_COUNTERS_OUT>{};
}

// The data manager's extra records of the batch are the parametric samples a data file held,
// kept as stored (20 bytes each) while the file is read for location.
static_assert(sizeof(TAG_EXT_RECORD) == sizeof(TAG_PAR_VALUE_OUT) &&
              alignof(TAG_EXT_RECORD) == alignof(TAG_PAR_VALUE_OUT));

std::span<const TAG_PAR_VALUE_OUT> KernelPost3DAdapter::ConvertedParametric() const
{
    // Another kind of data manager, or none, fails the cast and reads as no samples.
    auto* link = dynamic_cast<CKernelDataLink*>(m_kernel.GetDataManPtr());
    if (link == nullptr)
        return {};
    std::uint32_t count = 0;
    const TAG_EXT_RECORD* records = link->DataMan().D_GetExtRecords(&count);
    if (records == nullptr || count == 0)
        return {};
    // The asserts above compare only size and alignment, so the two records' fields must be kept
    // in the same order by hand.
    return {reinterpret_cast<const TAG_PAR_VALUE_OUT*>(records), count};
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
    // The fraction is dropped, so 2.9 becomes 2; the value must fit an unsigned 32-bit integer.
    return static_cast<std::uint32_t>(m_post.Din());
}

double KernelPost3DAdapter::Calc_Exact_Ener_J(double energy, std::uint32_t channel, std::int32_t gain) const
{
    // The energy must already be converted: KernelPostAdapter::Convert runs ConvertEnergy before
    // making this same call for key 10.
    return m_kernel.Calc_Exact_Ener_J(energy, channel, gain, 0);
}

int KernelPost3DAdapter::LocationKind() const
{
    return m_post.SchemeType();
}

bool KernelPost3DAdapter::RefreshSuppressed() const
{
    // Both flags must be set: a load with only the first set still refreshes after every batch.
    return m_kernel.m_bLoading.load() != 0 && m_kernel.m_bResultOnlyK.load() != 0;
}
