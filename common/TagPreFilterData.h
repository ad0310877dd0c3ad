#pragma once

#include "common/TagFilterCond.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The hardware pre-filter set-up of a measurement (672 bytes): which hits the modules and the
// kernel drop. Kept at offset 3112 of the measurement header.
struct TAGPreFilterData {
    std::uint8_t dropFromFile;      // 0: rejected hits are not written to the data file
    std::uint8_t edited;            // 1: set by the main program once edited
    std::uint8_t reserved2[2];      // 2
    std::int32_t skipStorage;       // 4: rejected hits are neither stored nor checked for alarms
    std::int32_t passMode;          // 8: the conditions describe the hits to keep
    std::int32_t link[4];           // 12: link of conditions 1 to 4, 0 = AND, other = OR
    std::uint8_t reserved28[4];     // 28
    TAG_FILTER_COND cond[4];        // 32
};
#pragma pack(pop)

static_assert(sizeof(TAGPreFilterData) == 672);
static_assert(offsetof(TAGPreFilterData, skipStorage) == 4);
static_assert(offsetof(TAGPreFilterData, passMode) == 8);
static_assert(offsetof(TAGPreFilterData, link) == 12);
static_assert(offsetof(TAGPreFilterData, cond) == 32);
