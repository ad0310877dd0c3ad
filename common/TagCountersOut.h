#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// Sums of the four parametric inputs of one channel over a number of samples (record kind 3).
struct TAG_COUNTERS_OUT {
    std::uint32_t sec;          // 0
    std::uint32_t usec;         // 4
    std::uint16_t channel;      // 8
    std::uint16_t sampleCount;  // 10
    std::uint16_t inputSum[4];  // 12, 14, 16, 18
};
#pragma pack(pop)

static_assert(sizeof(TAG_COUNTERS_OUT) == 20);
static_assert(offsetof(TAG_COUNTERS_OUT, channel) == 8);
static_assert(offsetof(TAG_COUNTERS_OUT, sampleCount) == 10);
static_assert(offsetof(TAG_COUNTERS_OUT, inputSum) == 12);
