#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One frame-table column as the profile keeps it.
struct TAG_VIEW_COLUMN {
    std::uint8_t shown;      // 0: 0 or 1
    std::int8_t sortMark;    // 1: 1 ascending, −1 descending, 0 not the sort column
    std::uint8_t sortKind;   // 2: 0, 1 or 2; always the program's default
    std::uint8_t reserved;   // 3
    std::uint16_t align;     // 4: 0 left, 1 right, 2 centre; always the program's default
    std::uint16_t width;     // 6: pixels
};
#pragma pack(pop)

static_assert(sizeof(TAG_VIEW_COLUMN) == 8);
static_assert(offsetof(TAG_VIEW_COLUMN, align) == 4);
static_assert(offsetof(TAG_VIEW_COLUMN, width) == 6);
