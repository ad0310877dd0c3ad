/*
 * Serves the dependence windows by reading the kernel and, for cycle records, the data manager
 * reached through the kernel's data link. The record getters share one pattern: they zero the
 * count, look the manager up afresh, and return null when it cannot be reached, so null with a
 * count of 0 means no records. The location scheme and extent come from two callbacks that the
 * owner may leave unset.
 */
#include "main/frame/app/KernelPostAdapter.h"

#include "kernel/core/CKernel.h"
#include "kernel/data/CDataMan.h"
#include "kernel/datawiring/CKernelDataLink.h"

CDataMan* KernelPostAdapter::DataMan() const
{
    // The pointer form of the cast yields null instead of throwing when the kernel holds another
    // kind of manager, and each caller has to test for it.
    auto* link = dynamic_cast<CKernelDataLink*>(m_kernel.GetDataManPtr());
    return link != nullptr ? &link->DataMan() : nullptr;
}

std::uint32_t KernelPostAdapter::Channels() const
{
    return m_kernel.H_GetMaxChannel();
}

const TAG_EV_DATA_OUT* KernelPostAdapter::CycleHits(std::uint32_t channel, std::uint32_t* count) const
{
    *count = 0;
    CDataMan* dm = DataMan();
    return dm != nullptr ? dm->D_GetEvData(channel, count) : nullptr;
}

const std::uint32_t* KernelPostAdapter::CycleMarks(std::uint32_t channel, std::uint32_t* count) const
{
    *count = 0;
    // The points are marked only while a waveform file is viewed, whose waves the selected
    // impulses are looked up in.
    CDataMan* dm = m_kernel.m_bOscLoaded.load() != 0 ? DataMan() : nullptr;
    // With the flag at 0 this returns null and a zero count even if hits exist, so marks cannot be
    // assumed to accompany the result of CycleHits.
    return dm != nullptr ? dm->D_GetEvPos(channel, count) : nullptr;
}

double KernelPostAdapter::Convert(int key, const TAG_EV_DATA_OUT& hit) const
{
    switch (key) {
    // The amplitude's low 16 bits are taken as signed here, so 0xFFFF counts as -1; key 5 passes
    // the field unchanged.
    case 4: return m_kernel.Calc_Amp_mkV(static_cast<std::int16_t>(hit.amplitude), hit.channel, hit.gain);
    case 5: return m_kernel.Calc_Exact_Amp_dB(hit.amplitude, hit.channel, hit.gain);
    // Keys 10 to 12 first turn the hit's stored energy into the value the kernel's formulas take,
    // then differ only in the unit.
    case 10: return m_kernel.Calc_Exact_Ener_J(m_kernel.ConvertEnergy(&hit), hit.channel, hit.gain, 0);
    case 11: return m_kernel.Calc_Exact_Ener_dB(m_kernel.ConvertEnergy(&hit), hit.channel, hit.gain);
    case 12: return m_kernel.Calc_Exact_Ener_MARSE(m_kernel.ConvertEnergy(&hit), hit.channel, hit.gain);
    // The threshold depends on the channel alone, so every hit of a channel gets the same value.
    case 81: return m_kernel.H_GetChannelThresh(hit.channel);
    // An unknown key gives 0, which a caller cannot tell from a real zero.
    default: return 0;
    }
}

const TAG_EV_AVG_OUT* KernelPostAdapter::CycleAverages(std::uint32_t* count) const
{
    *count = 0;
    CDataMan* dm = DataMan();
    return dm != nullptr ? dm->D_GetAvgRecords(count) : nullptr;
}

const TAG_COUNTERS_OUT* KernelPostAdapter::CycleParametric(std::uint32_t* count) const
{
    *count = 0;
    CDataMan* dm = DataMan();
    return dm != nullptr ? dm->D_GetParRecords(count) : nullptr;
}

double KernelPostAdapter::ParK1(std::uint32_t module, std::uint32_t input) const
{
    return m_kernel.H_GetParChanK1(module, input);
}

double KernelPostAdapter::ParK2(std::uint32_t module, std::uint32_t input) const
{
    return m_kernel.H_GetParChanK2(module, input);
}

bool KernelPostAdapter::ParEnabled(std::uint32_t module, std::uint32_t input) const
{
    return m_kernel.H_GetParEnabled(module, input) != 0;
}

double KernelPostAdapter::ChannelDadc(std::uint32_t channel) const
{
    return m_kernel.H_GetChannelDadc(static_cast<int>(channel));
}

double KernelPostAdapter::Din() const
{
    return m_kernel.H_GetDin();
}

std::uint32_t KernelPostAdapter::HardVersion() const
{
    return m_kernel.tolmar_get_hard_version();
}

post_values::LocationRanges KernelPostAdapter::LocationRanges() const
{
    // Calling an empty std::function would throw, so an unset callback gives default ranges.
    post_values::LocationRanges ranges = locationExtent ? locationExtent() : post_values::LocationRanges{};
    // Set last, so the scheme agrees with SchemeType() whatever the callback filled in: 5 from the
    // callback and 2 from SchemeType() ends as 2.
    ranges.scheme = SchemeType();
    return ranges;
}
