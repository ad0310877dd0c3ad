#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The spectral-interval settings of one file: up to seven frequency intervals, bounds in Hz
// and inclusive, over which the frame table computes its spectral measures.
struct TAG_SPECTRAL_INTERVALS {
    std::uint8_t lead;           // 0: always 0
    std::uint8_t kind;           // 1: how the intervals were made (octaves, equal, free …)
    std::uint8_t widthKind;      // 2
    std::uint8_t count;          // 3: number of intervals, at most 7
    std::uint32_t width;         // 4: width of one interval when they are equal
    std::uint32_t begin[7];      // 8
    std::uint32_t end[7];        // 36
    std::uint32_t view[7];       // 64: 0 or 1
};
#pragma pack(pop)

static_assert(sizeof(TAG_SPECTRAL_INTERVALS) == 92);
static_assert(offsetof(TAG_SPECTRAL_INTERVALS, begin) == 8);
static_assert(offsetof(TAG_SPECTRAL_INTERVALS, end) == 36);
static_assert(offsetof(TAG_SPECTRAL_INTERVALS, view) == 64);
