#pragma once

#include "common/TagSdoWave.h"

#include <cstdint>
#include <vector>

class IWaveKernel;

// The oscillogram inputs of one group as the oscilloscope and spectrum windows keep them:
// the descriptors the kernel gives at a restart, looked up by channel and input.
class OscInputs {
public:
    // Reads the group's descriptors; false (none kept) when the memory is not there, which
    // `bytes` then tells.
    bool Load(IWaveKernel& kernel, std::uint32_t group, std::size_t* bytes);
    void Clear() { inputs_.clear(); }

    std::uint32_t Count() const { return static_cast<std::uint32_t>(inputs_.size()); }
    const TAG_SDO_WAVE& operator[](std::uint32_t k) const { return inputs_[k]; }
    // 1-based position of the input, 0 when the group has none such.
    std::uint32_t Find(std::int32_t channel, std::int32_t input) const;
    // The input's sample count, with 0 or an impossible count replaced by the hardware's
    // largest buffer.
    static std::uint32_t Samples(const TAG_SDO_WAVE& wave, std::uint32_t maxBuffer);
    // The channel index and input number a new-waveform message names.
    static std::int32_t ChannelOf(std::uintptr_t wParam) { return static_cast<std::int32_t>(wParam & 0xFFFF); }
    static std::int32_t InputOf(std::uintptr_t wParam) { return static_cast<std::int32_t>((wParam >> 16) & 0xFFFF); }

private:
    std::vector<TAG_SDO_WAVE> inputs_;
};
