#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One complete setting of the data-file filter. The frame only copies and compares it whole;
// its fields belong to the filter.
struct TAG_FILTER_SET {
    std::uint8_t bytes[1232];
};
#pragma pack(pop)

static_assert(sizeof(TAG_FILTER_SET) == 1232);
