/*
 * Turns time stamps into signed 64-bit microsecond counts and back, carrying between usec and sec:
 * 1 s 900000 us plus 200000 us gives 2 s 100000 us.
 */
#pragma once

#include "common/TagAeTime.h"

#include <cstdint>

// Time stamps as microsecond counts, for comparisons and sums without overflow.
inline std::int64_t AeTimeToMicros(const TAG_AETIME& t)
{
    return std::int64_t(t.sec) * 1000000 + t.usec;
}

inline TAG_AETIME AeTimeFromMicros(std::int64_t micros)
{
    // Seconds are unsigned, so a negative result becomes time zero.
    if (micros < 0)
        micros = 0;
    TAG_AETIME t{};
    t.sec = static_cast<std::uint32_t>(micros / 1000000);
    t.usec = static_cast<std::int32_t>(micros % 1000000);
    return t;
}

inline TAG_AETIME AeTimeAddMicros(const TAG_AETIME& t, std::int64_t micros)
{
    return AeTimeFromMicros(AeTimeToMicros(t) + micros);
}
