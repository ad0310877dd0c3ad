#pragma once

#include "common/TagAeTime.h"
#include "common/TagEvDataOut.h"

#include <cstdint>

// Comparisons of time stamps that the location code makes for every hit. Seconds are taken
// as signed 32-bit values, so stamps on either side of a wrap still order sensibly; nothing
// here allocates.

// 1 when a is later than b (microseconds compared unsigned on equal seconds), else 0.
int AeTimeAfter(const TAG_AETIME& a, const TAG_AETIME& b);

// |a − b| in microseconds, or 0x7FFFFFFE when the seconds differ by more than 4293.
std::uint32_t AeTimeDiffAbs(const TAG_AETIME& a, const TAG_AETIME& b);

// 1 when |a − b| in microseconds is greater than limit.
int AeTimeDiffExceeds(const TAG_AETIME& a, const TAG_AETIME& b, std::uint32_t limit);

// For two hits: when their seconds lie too far apart for the limit, out is 1 (a later) or −1
// and the result 0. Otherwise out is a − b in microseconds (each hit's rise time added to its
// arrival when withCorrection is nonzero) and the result 1 when |out| is below limit.
int AeTimeDiffWithin(const TAG_EV_DATA_OUT& a, const TAG_EV_DATA_OUT& b, int withCorrection,
                     std::uint32_t limit, std::int64_t* out);
