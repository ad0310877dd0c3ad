#pragma once

#include "common/TagFileHdr.h"
#include "common/TagMeasHeader.h"
#include "common/TagSdoHdr.h"

#include <cstdint>

// Where the parts of a data file's and a waveform file's head lie.
namespace file_head {

inline constexpr std::uint64_t MEAS_HEADER_OFFSET = sizeof(TAG_FILE_HDR);
// Data file: the configuration image follows the measurement header.
inline constexpr std::uint64_t DATA_IMAGE_OFFSET = MEAS_HEADER_OFFSET + sizeof(TAG_MEAS_HEADER);
// Waveform file: the oscilloscope block, then the image.
inline constexpr std::uint64_t SDO_HEADER_OFFSET = MEAS_HEADER_OFFSET + sizeof(TAG_MEAS_HEADER);
inline constexpr std::uint64_t OSC_IMAGE_OFFSET = SDO_HEADER_OFFSET + sizeof(TAG_SDO_HDR);
// The size of the wave descriptor written before each wave's samples.
inline constexpr std::uint32_t SDO_WAVE_SIZE = 160;

static_assert(MEAS_HEADER_OFFSET == 96);
static_assert(DATA_IMAGE_OFFSET == 3960);
static_assert(SDO_HEADER_OFFSET == 3960);
static_assert(OSC_IMAGE_OFFSET == 4044);

} // namespace file_head
