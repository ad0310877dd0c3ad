/*
 * Loads one group's input descriptors from the kernel into a vector and looks them up. Load
 * replaces the previous set even when it fails, so positions from Find hold only until the next
 * Load or Clear.
 */
#include "main/graphs/OscInputs.h"

#include "main/graphs/IWaveKernel.h"

#include <new>

bool OscInputs::Load(IWaveKernel& kernel, std::uint32_t group, std::size_t* bytes)
{
    const std::uint32_t count = kernel.H_GetNumOSC(group);
    inputs_.clear();
    try {
        inputs_.assign(count, TAG_SDO_WAVE{});
    } catch (const std::bad_alloc&) {
        inputs_.clear();
        // Widened before multiplying; bytes is written only on this failure path.
        if (bytes)
            *bytes = std::size_t{count} * sizeof(TAG_SDO_WAVE);
        return false;
    }
    if (count != 0)
        kernel.H_GetOSCInfo(group, inputs_.data(), inputs_.size());
    return true;
}

std::uint32_t OscInputs::Find(std::int32_t channel, std::int32_t input) const
{
    for (std::uint32_t k = 0; k < inputs_.size(); ++k)
        if (inputs_[k].channel == channel && inputs_[k].input == input)
            return k + 1;
    return 0;
}

std::uint32_t OscInputs::Samples(const TAG_SDO_WAVE& wave, std::uint32_t maxBuffer)
{
    // Multiplied in 64 bits so the limit cannot wrap. With maxBuffer 4 the limit is 4096: 4096
    // samples are kept, 4097 become 4.
    if (wave.samples == 0 || std::uint64_t{wave.samples} > std::uint64_t{maxBuffer} * 1024)
        return maxBuffer;
    return wave.samples;
}
