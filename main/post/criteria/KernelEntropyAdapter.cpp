/*
 * Answers the entropy window's questions by forwarding them to the kernel and to the data manager
 * reached through the kernel's data link. Per-hit values are computed from the raw hit with its
 * own channel and gain, while file ranges come from the accumulated hit statistics. The adapter
 * holds only the kernel reference, so each answer reflects the kernel's state at the time of the
 * call.
 */
#include "main/post/criteria/KernelEntropyAdapter.h"

#include "common/RoundToInt.h"
#include "kernel/core/CKernel.h"
#include "kernel/data/CDataMan.h"
#include "kernel/datawiring/CKernelDataLink.h"

#include <cmath>

// Null when the link is absent or of another type; callers must check before use.
CDataMan* KernelEntropyAdapter::DataMan() const
{
    auto* link = dynamic_cast<CKernelDataLink*>(m_kernel.GetDataManPtr());
    return link != nullptr ? &link->DataMan() : nullptr;
}

double KernelEntropyAdapter::Microvolts(const TAG_EV_DATA_OUT& hit) const
{
    return m_kernel.Calc_Amp_mkV(static_cast<std::int16_t>(hit.amplitude), hit.channel, hit.gain);
}

double KernelEntropyAdapter::Rms(const TAG_EV_DATA_OUT& hit) const
{
    // The call's return value is dropped, and the result used is the one written through the last
    // pointer. Starting at 0 keeps the value defined if nothing is written.
    double rms = 0;
    m_kernel.Calc_Exact_AmpRms_dB(m_kernel.ConvertEnergy(&hit), hit.duration, hit.channel, hit.gain, &rms);
    return rms;
}

double KernelEntropyAdapter::KernelValue(int key, const TAG_EV_DATA_OUT& hit) const
{
    // Keys 5 and 11 are rounded to whole numbers, the others keep their fraction. An unlisted key
    // yields 0, which a caller cannot tell from a real zero.
    switch (key) {
    case 5:
        return RoundToInt(m_kernel.Calc_Exact_Amp_dB(hit.amplitude, hit.channel, hit.gain));
    case 11:
        return RoundToInt(m_kernel.Calc_Exact_Ener_dB(m_kernel.ConvertEnergy(&hit), hit.channel, hit.gain));
    case 4:
        return Microvolts(hit);
    case 10:
        return m_kernel.Calc_Exact_Ener_J(m_kernel.ConvertEnergy(&hit), hit.channel, hit.gain, 0);
    case 65:
        return Rms(hit);
    case 7: {
        const double rms = Rms(hit);
        // A zero RMS gives 0 instead of a division by zero; 500 over an RMS of 50 gives 10.
        return rms == 0 ? 0.0 : Microvolts(hit) / rms;
    }
    default:
        return 0;
    }
}

std::uint32_t KernelEntropyAdapter::Channels() const
{
    return m_kernel.H_GetMaxChannel();
}

const TAG_EV_DATA_OUT* KernelEntropyAdapter::CycleHits(std::uint32_t channel, std::uint32_t* count) const
{
    *count = 0;
    CDataMan* dm = DataMan();
    return dm != nullptr ? dm->D_GetEvData(channel, count) : nullptr;
}

bool KernelEntropyAdapter::FileRange(int key, double& lower, double& upper) const
{
    CDataMan* dm = DataMan();
    if (dm == nullptr)
        return false;
    const CHitStatistics& s = dm->HitStatistics();
    // Writes both outputs or neither, so a false return leaves the caller's limits untouched. The
    // negated comparison also rejects NaN.
    const auto take = [&](double lo, double hi) {
        // A file without hits leaves the minimum above the maximum: no range.
        if (!(lo <= hi))
            return false;
        lower = lo;
        upper = hi;
        return true;
    };
    // Zero and negative values have no usable logarithm and become 0. With factor 20, limits of 10
    // and 1000 become 20 and 60.
    const auto log = [](double factor, double v) { return v > 0 ? factor * std::log10(v) : 0.0; };
    switch (key) {
    case 4: return take(s.amplitudeMicroVolts.min, s.amplitudeMicroVolts.max);
    case 5: return take(log(20, s.amplitudeMicroVolts.min), log(20, s.amplitudeMicroVolts.max));
    case 7: return take(s.microVoltsPerRms.min, s.microVoltsPerRms.max);
    case 10: return take(s.energySecond.min, s.energySecond.max);
    case 11: return take(log(10, s.energySecond.min), log(10, s.energySecond.max));
    case 13: return take(s.duration.min, s.duration.max);
    case 14: return take(s.riseTime.min, s.riseTime.max);
    case 15: return take(s.counts.min, s.counts.max);
    case 16: return take(s.averageFrequency.min, s.averageFrequency.max);
    case 62: return take(s.durationPerRise.min, s.durationPerRise.max);
    // Both ends are scaled by 0.001, so a stored 2500 is reported as 2.5.
    case 64: return take(s.timeBetweenHits.min * 0.001, s.timeBetweenHits.max * 0.001);
    // The file's RMS statistics are kept in dB only: the RMS amplitude keeps its manual limits.
    default: return false;
    }
}

bool KernelEntropyAdapter::Replaying() const
{
    return m_kernel.m_bLoading.load() != 0;
}

void KernelEntropyAdapter::ShowFileError(const std::string& pathUtf8, const FileError& error)
{
    m_kernel.ShowFileError(pathUtf8, error);
}
