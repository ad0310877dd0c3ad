#pragma once

#include <cstdint>

// The vector (a, b) turned by 90 degrees and packed as a point whose X is the low half and Y
// the high half: (b, -a) when clockwise is set, else (-b, a).
std::int64_t MakeInt64(std::int32_t a, std::int32_t b, bool clockwise);

// The halves of such a packed point.
std::int32_t Int64X(std::int64_t packed);
std::int32_t Int64Y(std::int64_t packed);
