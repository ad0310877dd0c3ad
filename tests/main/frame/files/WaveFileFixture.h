#pragma once

#include "TempDir.h"
#include "common/TagSdoWave.h"
#include "platform/BinaryFile.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// Waves as a waveform file holds them after its head: descriptor, then the samples.
inline TAG_SDO_WAVE MakeWave(std::int32_t channel, std::uint32_t samples, std::uint32_t seconds)
{
    TAG_SDO_WAVE wave{};
    wave.channel = channel;
    wave.samples = samples;
    wave.rateKHz = 2000;
    wave.durationUs = samples / 2;
    wave.group = channel + 1;
    wave.time.sec = seconds;
    return wave;
}

inline void WriteWaves(BinaryFile& file, const std::vector<TAG_SDO_WAVE>& waves)
{
    for (TAG_SDO_WAVE wave : waves) {
        wave.setPosition(file.position());
        file.write(&wave, sizeof wave);
        const std::vector<std::int16_t> samples(wave.samples, 7);
        if (!samples.empty())
            file.write(samples.data(), samples.size() * 2);
    }
}
