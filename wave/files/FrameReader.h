#pragma once

#include <cstddef>
#include <cstdint>

#include "common/TagSdoWave.h"
#include "platform/BinaryFile.h"
#include "wave/files/OscError.h"

// Reads the samples of one frame of a waveform file, found through its descriptor's own
// file position. A frame whose sample count exceeds the buffer, or whose samples run past
// the end of the file, is refused before anything is read.
class FrameReader {
public:
    // Every sample buffer of the waveform program holds this many samples.
    static constexpr std::uint32_t MaxSamples = 65536;

    // Offset of the frame's first sample. The high half of the descriptor's position counts
    // only in a file longer than 4,294,967,295 bytes; shorter files may carry stale high
    // halves.
    static std::uint64_t SamplesOffset(const TAG_SDO_WAVE& wave, std::uint64_t fileLength);

    // Reads wave.samples samples into buffer (capacity samples); the file then stands after
    // them. A refused or failed read gives ArrayReadFailed and never writes past the buffer.
    static OscError ReadSamples(BinaryFile& file, const TAG_SDO_WAVE& wave, std::int16_t* buffer,
                                std::size_t capacity);
};
