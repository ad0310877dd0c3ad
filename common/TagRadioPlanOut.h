#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One entry of a radio module's plan (record kind 11).
struct TAG_RADIO_PLAN_OUT {
    std::uint32_t sec;       // 0: start of the averaging interval
    std::uint32_t usec;      // 4
    std::uint16_t channel;   // 8
    std::uint16_t word1;     // 10: the entry's first word, upper 4 bits cleared
    std::uint32_t value[2];  // 12: the entry's words 2 and 3, then 4 and 5, lower word first
};
#pragma pack(pop)

static_assert(sizeof(TAG_RADIO_PLAN_OUT) == 20);
static_assert(offsetof(TAG_RADIO_PLAN_OUT, channel) == 8);
static_assert(offsetof(TAG_RADIO_PLAN_OUT, word1) == 10);
static_assert(offsetof(TAG_RADIO_PLAN_OUT, value) == 12);
