#pragma once

#include "common/TagSdoWave.h"

#include <cstddef>
#include <cstdint>

// What the oscilloscope and spectrum windows ask of the kernel besides the graph model's
// accessors: the oscillogram inputs of a group, the last waveform's samples, the recording
// switch and the two watched waveform channels. The program answers from the kernel
// (KernelWaveAdapter); tests from a table.
class IWaveKernel {
public:
    virtual ~IWaveKernel() = default;

    // Enabled oscillogram inputs of the group over all channels.
    virtual std::uint32_t H_GetNumOSC(std::uint32_t group) const = 0;
    // Fills at most capacity descriptors of the group's inputs, channel after channel.
    virtual void H_GetOSCInfo(std::uint32_t group, TAG_SDO_WAVE* buffer, std::size_t capacity) const = 0;
    // The largest oscillogram buffer of the hardware, in samples.
    virtual std::uint32_t H_GetSdoMaxBuf() const = 0;
    virtual std::uint32_t H_GetChannelThresh(std::int32_t channel) const = 0;
    // The kernel's sample buffer of the last waveform and the samples it hands out (0 and
    // null when there is none). Valid only while the new-waveform message is handled.
    virtual std::uint32_t D_GetOSCData(const std::int16_t** samples) = 0;
    // Single-shot mode: the recording stops after the waveform shown.
    virtual void H_StopSdo() = 0;
    virtual bool H_IsOnLineSpect() const = 0;
    // The board type code; 0xAF51 boards put a gain code into each sample's low two bits.
    virtual std::uint32_t GetContrCPIIDVersion() const = 0;
    // The two watched waveform channels (0 or 1) and a shift of the last waveform's time on
    // one of them, in microseconds; the main window hears of it with N_ReadyNewOSC.
    virtual std::uint32_t WatchChannel(int watch) const = 0;
    virtual void ShiftWatchTime(int watch, std::int32_t micros) = 0;
    virtual void N_ReadyNewOSC() = 0;
};
