#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The system's time stamp as stored in every record and file: seconds since 1970 and the
// microseconds within that second (kept in 0 … 999,999 once normalised).
struct TAG_AETIME {
    std::uint32_t sec;
    std::int32_t usec;
};
#pragma pack(pop)

static_assert(sizeof(TAG_AETIME) == 8);
static_assert(offsetof(TAG_AETIME, sec) == 0);
static_assert(offsetof(TAG_AETIME, usec) == 4);
