#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One cut through a wavelet map: along time at a frequency, or along frequency at a time.
struct TAG_CROSS_SECTION {
    std::int32_t kind;       // 0: 0 frequency constant, 1 time constant
    std::int32_t position;   // 4: kHz for kind 0, microseconds for kind 1; 0 to 65,536
    std::uint32_t color;     // 8: 0x00BBGGRR
    std::uint8_t reserved[80]; // 12: zero
};
#pragma pack(pop)

static_assert(sizeof(TAG_CROSS_SECTION) == 92);
static_assert(offsetof(TAG_CROSS_SECTION, color) == 8);
