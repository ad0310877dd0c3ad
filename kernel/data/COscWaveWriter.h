#pragma once

#include "common/TagSdoWave.h"

#include <cstdint>

class BinaryFile;

// Appends one waveform to the waveform file: its 160-byte descriptor, stamped with the
// position it is written at (the waveform program finds the samples through it), then its
// samples as little-endian 16-bit values, in one write.
class COscWaveWriter {
public:
    // Writes wave.samples samples. A failed write throws the FileError and leaves the file as
    // it was before the waveform: never a descriptor without its samples.
    static void Append(BinaryFile& file, TAG_SDO_WAVE& wave, const std::int16_t* samples);
};
