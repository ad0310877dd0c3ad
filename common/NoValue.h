#pragma once

#include <bit>
#include <cstdint>

// Marks a value that is missing (no location, no parameter) in stored records. The bit
// pattern is what files hold, so it is compared by bits, never by arithmetic.
inline constexpr std::uint32_t NO_VALUE_BITS = 0xC46535FFu;
inline constexpr float NO_VALUE = std::bit_cast<float>(NO_VALUE_BITS);

inline bool IsNoValue(float value)
{
    return std::bit_cast<std::uint32_t>(value) == NO_VALUE_BITS;
}
