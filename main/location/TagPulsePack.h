#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// Parameters of grouping hits into packs. The location options and the data-file filter keep
// one each; the last two words mean a length and a switch to the location, a duration and a
// dead time to the filter.
struct TAG_PULSE_PACK {
    std::uint32_t startAmplitudeDb; // a pack opens only with a hit at least this strong
    std::uint32_t startChannelMode; // 0 any channel, 1 the channels of the list
    char channelList[200];          // "1,3,5-8": numbers and ranges divided by commas
    std::uint32_t pulseChoice;      // 0 all pulses, 1 first per channel, 2 strongest per channel
    union {
        std::uint32_t objectSizeMm; // location: the pack lasts this distance over the velocity
        std::uint32_t packDuration; // filter: the pack lasts this long, microseconds
    };
    union {
        std::uint32_t processing;   // location: nonzero: hits are grouped into packs
        std::uint32_t deadTime;     // filter: no pack opens this long after one, microseconds
    };
};
#pragma pack(pop)

static_assert(sizeof(TAG_PULSE_PACK) == 220);
static_assert(offsetof(TAG_PULSE_PACK, channelList) == 8);
static_assert(offsetof(TAG_PULSE_PACK, pulseChoice) == 208);
static_assert(offsetof(TAG_PULSE_PACK, objectSizeMm) == 212);
static_assert(offsetof(TAG_PULSE_PACK, processing) == 216);
