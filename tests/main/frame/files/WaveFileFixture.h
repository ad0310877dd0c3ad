#pragma once

#include "TempDir.h"
#include "common/TagMeasHeader.h"
#include "common/TagSdoHdr.h"
#include "common/TagSdoWave.h"
#include "main/datafiles/CFileHeaderChecker.h"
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

// A waveform file's head: the file header, the measurement's header, the waves' header and
// the configuration image; the waves follow it.
inline void WriteOscHead(BinaryFile& file, const TAG_MEAS_HEADER& header, const TAG_SDO_HDR& sdo,
                         const std::vector<std::uint8_t>& image)
{
    const TAG_FILE_HDR fileHeader = CFileHeaderChecker::MakeHeader(HeadedFileKind::Osc);
    file.write(&fileHeader, sizeof fileHeader);
    file.write(&header, sizeof header);
    file.write(&sdo, sizeof sdo);
    file.write(image.data(), image.size());
}
