#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The status of one channel as reported by its module (record kind 1).
struct TAG_CHAN_STATUS_OUT {
    std::uint32_t sec;         // 0
    std::uint32_t usec;        // 4
    std::uint16_t channel;     // 8
    std::uint16_t statusType;  // 10
    std::uint32_t value[4];    // 12, 16, 20, 24
};
#pragma pack(pop)

static_assert(sizeof(TAG_CHAN_STATUS_OUT) == 28);
static_assert(offsetof(TAG_CHAN_STATUS_OUT, channel) == 8);
static_assert(offsetof(TAG_CHAN_STATUS_OUT, statusType) == 10);
static_assert(offsetof(TAG_CHAN_STATUS_OUT, value) == 12);
