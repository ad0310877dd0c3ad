#pragma once

#include "common/TagEvDataOut.h"

#include <bit>
#include <cstdint>

// The words of a buffered hit that location writes: the mark at 34, the delay at 32, the
// attenuation at 22, the source amplitude in the upper twelve bits of the word at 30, and
// X, Y, Z at 36–44 as integer millimetres (or marker bit patterns).
namespace LocHit {

inline constexpr std::uint16_t kMarkNone = 0;
inline constexpr std::uint16_t kMarkLocated = 1;
inline constexpr std::uint16_t kMarkExcluded = 5;
inline constexpr std::uint16_t kMarkHeld = 8;
inline constexpr std::uint32_t kInTwoEvents = 0xC46535FEu;

inline std::uint16_t Mark(const TAG_EV_DATA_OUT& h) { return h.reserved3; }
inline void SetMark(TAG_EV_DATA_OUT& h, std::uint16_t mark) { h.reserved3 = mark; }

inline void SetCoordBits(TAG_EV_DATA_OUT& h, std::uint32_t x, std::uint32_t y, std::uint32_t z,
                         bool withZ)
{
    h.x = std::bit_cast<float>(x);
    h.y = std::bit_cast<float>(y);
    if (withZ)
        h.z = std::bit_cast<float>(z);
}

inline std::int32_t CoordX(const TAG_EV_DATA_OUT& h) { return std::bit_cast<std::int32_t>(h.x); }
inline std::int32_t CoordY(const TAG_EV_DATA_OUT& h) { return std::bit_cast<std::int32_t>(h.y); }
inline std::int32_t CoordZ(const TAG_EV_DATA_OUT& h) { return std::bit_cast<std::int32_t>(h.z); }

// A delay beyond the 16-bit word keeps its largest value instead of wrapping.
inline std::uint16_t SaturatedDelay(std::uint32_t delay)
{
    return delay > 0xFFFFu ? std::uint16_t(0xFFFF) : std::uint16_t(delay);
}

// The source amplitude fills the upper twelve bits; the flags below stay.
inline void SetSourceAmp(TAG_EV_DATA_OUT& h, int amp)
{
    const int clamped = amp < 0 ? 0 : (amp > 0xFFF ? 0xFFF : amp);
    h.flags = std::uint16_t((h.flags & 0x000F) | (clamped << 4));
}

} // namespace LocHit
