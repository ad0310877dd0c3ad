/*
 * Passes the IWaveKernel calls on to one CKernel, mostly with arguments and results unchanged. The
 * rest adapt a type or guard an index: the sample buffer comes back typed, a kernel flag becomes a
 * bool, and watch numbers other than 0 and 1 are refused before they index the kernel's arrays.
 */
#include "main/graphs/KernelWaveAdapter.h"

#include "kernel/core/CKernel.h"

std::uint32_t KernelWaveAdapter::H_GetNumOSC(std::uint32_t group) const
{
    return kernel_.H_GetNumOSC(group);
}

void KernelWaveAdapter::H_GetOSCInfo(std::uint32_t group, TAG_SDO_WAVE* buffer, std::size_t capacity) const
{
    kernel_.H_GetOSCInfo(group, buffer, capacity);
}

std::uint32_t KernelWaveAdapter::H_GetSdoMaxBuf() const
{
    return kernel_.H_GetSdoMaxBuf();
}

std::uint32_t KernelWaveAdapter::H_GetChannelThresh(std::int32_t channel) const
{
    return kernel_.H_GetChannelThresh(channel);
}

std::uint32_t KernelWaveAdapter::D_GetOSCData(const std::int16_t** samples)
{
    void* buffer = nullptr;
    const std::uint32_t size = kernel_.D_GetOSCData(&buffer);
    if (samples)
        *samples = static_cast<const std::int16_t*>(buffer);
    // A size counts only when a buffer came with it, so a caller passing null samples can still
    // test the result for 0.
    return buffer ? size : 0;
}

void KernelWaveAdapter::H_StopSdo()
{
    kernel_.H_StopSdo();
}

bool KernelWaveAdapter::H_IsOnLineSpect() const
{
    return kernel_.H_IsOnLineSpect() != 0;
}

std::uint32_t KernelWaveAdapter::GetContrCPIIDVersion() const
{
    return kernel_.GetContrCPIIDVersion();
}

std::uint32_t KernelWaveAdapter::WatchChannel(int watch) const
{
    return watch == 0 || watch == 1 ? kernel_.m_nWatchChannel[watch] : 0;
}

void KernelWaveAdapter::ShiftWatchTime(int watch, std::int32_t micros)
{
    if (watch != 0 && watch != 1)
        return;
    // The data thread writes these times as waveforms arrive.
    kernel_.RunWithDataLocked([&] {
        // The sum and its normalising share one locked step, so the data thread cannot write
        // between them.
        kernel_.m_WatchTime[watch].usec += micros;
        CKernel::Normalize(&kernel_.m_WatchTime[watch]);
    });
}

void KernelWaveAdapter::N_ReadyNewOSC()
{
    kernel_.N_ReadyNewOSC();
}
