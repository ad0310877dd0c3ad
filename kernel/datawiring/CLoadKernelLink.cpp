/*
 * Gives the loaders the kernel's replay flags, counters, gain history and notifications by working
 * directly on the kernel object. Options are read anew on each call, so a change made during a
 * replay shows at the next query. Both gain history accessors get their position from gainIndex,
 * which holds the bounds checks.
 */
#include "kernel/datawiring/CLoadKernelLink.h"

#include "kernel/core/CKernel.h"

#include <algorithm>

bool CLoadKernelLink::IsReading() const { return kernel_.m_bLoading.load() != 0; }

void CLoadKernelLink::SetDataFileView() { kernel_.m_bDataLoaded = 1; }

bool CLoadKernelLink::IsAvgClock() const { return kernel_.m_bAvgClockOption.load() != 0; }

bool CLoadKernelLink::IsHitMaxOption() const { return kernel_.m_bHitMaxOption.load() != 0; }

bool CLoadKernelLink::IsMaxAmpOption() const { return kernel_.m_bMaxAmpOption.load() != 0; }

bool CLoadKernelLink::IsCoordStatistics() const { return kernel_.m_bCoordStatistics.load() != 0; }

int CLoadKernelLink::ReadSpeed() const { return kernel_.m_nReadSpeed.load(); }

void CLoadKernelLink::ClearHitCounters()
{
    // Zeroes the values but keeps the array's size, which CountHit uses as its channel limit.
    std::fill(kernel_.m_HitCounters.begin(), kernel_.m_HitCounters.end(), 0u);
}

void CLoadKernelLink::CountHit(std::uint32_t channel)
{
    if (channel < kernel_.m_HitCounters.size())
        ++kernel_.m_HitCounters[channel];
}

bool CLoadKernelLink::gainIndex(std::uint32_t channel, std::uint32_t row, std::size_t* index) const
{
    // The row needs its own check: with 4 rows per channel, channel 0 row 4 would give index 4,
    // which is channel 1 row 0.
    if (row >= CKernel::GAIN_HISTORY)
        return false;
    // Widened before multiplying, so that where size_t has 64 bits a huge channel number cannot
    // wrap back into the array.
    const std::size_t at = std::size_t{channel} * CKernel::GAIN_HISTORY + row;
    if (at >= kernel_.m_GainHistory.size())
        return false;
    *index = at;
    return true;
}

void CLoadKernelLink::SetGainHistory(std::uint32_t channel, std::uint32_t row, std::int32_t gain)
{
    std::size_t at = 0;
    if (gainIndex(channel, row, &at))
        kernel_.m_GainHistory[at] = gain;
}

std::int32_t CLoadKernelLink::GetGainHistory(std::uint32_t channel, std::uint32_t row) const
{
    std::size_t at = 0;
    // A result of 0 can mean either a stored 0 or a position outside the history.
    return gainIndex(channel, row, &at) ? kernel_.m_GainHistory[at] : 0;
}

void CLoadKernelLink::N_SendMarker(std::int32_t seconds) { kernel_.N_SendMarker(seconds); }

void CLoadKernelLink::N_SendTime(std::int64_t seconds) { kernel_.N_SendTime(seconds); }

void CLoadKernelLink::CheckUserMessage() { kernel_.CheckUserMessage(); }
