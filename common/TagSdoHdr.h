#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The oscillogram block of a waveform file, at offset 3960 after the measurement header.
struct TAG_SDO_HDR {
    std::uint32_t waveCount;       // 0: waveforms in the file; 0 when the file was not closed
    std::uint32_t fileLength;      // 4: file length when it was closed
    std::uint32_t waveBufferSize;  // 8: samples of the largest waveform
    std::uint32_t descriptorSize;  // 12: 160, the size of TAG_SDO_WAVE
    std::uint32_t din;             // 16: the recorder's dynamic-range value D
    std::uint8_t reserved[64];     // 20
};
#pragma pack(pop)

static_assert(sizeof(TAG_SDO_HDR) == 84);
static_assert(offsetof(TAG_SDO_HDR, waveBufferSize) == 8);
static_assert(offsetof(TAG_SDO_HDR, din) == 16);
