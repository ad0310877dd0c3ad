#pragma once

#include "common/TagFilterCond.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One alarm of the main program's alarm sets (1080 bytes): the same bytes in configuration
// block 12, in alarm files and in the kernel's alarm storage.
struct TAG_ALARM {
    std::uint8_t name[80];          // 0: CfgText field
    std::uint8_t soundFile[260];    // 80: CfgText field, full path of a WAV file
    std::uint8_t reserved340[4];    // 340
    TAG_ALARM_COND cond[4];         // 344, 504, 664, 824
    std::int32_t link[4];           // 984: 0 = AND, other = OR
    std::uint32_t kernelSound;      // 1000: kernel-owned, 0 in the kernel's copy
    std::uint8_t sendMarker;        // 1004
    std::uint8_t enabled;           // 1005
    std::uint8_t playSound;         // 1006
    std::uint8_t picture;           // 1007: location picture to show, 0 = none
    std::uint8_t areaAction;        // 1008
    std::uint8_t markerLatch;       // 1009: kernel-owned
    std::uint16_t group;            // 1010: location group, 0xFFFF = none
    std::int32_t area;              // 1012
    std::uint8_t reserved1016[64];  // 1016
};
#pragma pack(pop)

static_assert(sizeof(TAG_ALARM) == 1080);
static_assert(offsetof(TAG_ALARM, soundFile) == 80);
static_assert(offsetof(TAG_ALARM, cond) == 344);
static_assert(offsetof(TAG_ALARM, link) == 984);
static_assert(offsetof(TAG_ALARM, kernelSound) == 1000);
static_assert(offsetof(TAG_ALARM, sendMarker) == 1004);
static_assert(offsetof(TAG_ALARM, enabled) == 1005);
static_assert(offsetof(TAG_ALARM, playSound) == 1006);
static_assert(offsetof(TAG_ALARM, picture) == 1007);
static_assert(offsetof(TAG_ALARM, markerLatch) == 1009);
static_assert(offsetof(TAG_ALARM, group) == 1010);
static_assert(offsetof(TAG_ALARM, area) == 1012);
