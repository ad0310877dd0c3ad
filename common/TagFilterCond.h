#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One parameter condition (160 bytes): a parameter key and up to three ranges. The same
// layout serves filter sets, alarms (TAG_ALARM_COND) and the hardware pre-filter.
struct TAG_FILTER_COND {
    std::int32_t key;          // 0: parameter key; -1 when none is chosen
    std::uint8_t spare[4];     // 4: kept as read
    double low[3];             // 8, 16, 24: lower bounds of ranges 1 to 3
    double high[3];            // 32, 40, 48: upper bounds
    std::uint8_t name[100];    // 56: the parameter's name, a CfgText field
    std::uint8_t enabled;      // 156: non-zero = the condition is in use
    std::uint8_t bounds[3];    // 157: per range bit 0 = lower bound given, bit 1 = upper
};
#pragma pack(pop)

using TAG_ALARM_COND = TAG_FILTER_COND;

inline constexpr std::uint8_t COND_LOW_BOUND = 0x01;
inline constexpr std::uint8_t COND_HIGH_BOUND = 0x02;

static_assert(sizeof(TAG_FILTER_COND) == 160);
static_assert(offsetof(TAG_FILTER_COND, low) == 8);
static_assert(offsetof(TAG_FILTER_COND, high) == 32);
static_assert(offsetof(TAG_FILTER_COND, name) == 56);
static_assert(offsetof(TAG_FILTER_COND, enabled) == 156);
static_assert(offsetof(TAG_FILTER_COND, bounds) == 157);
