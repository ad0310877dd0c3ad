#pragma once

#include <cstdint>
#include <cstring>

// Fields of the records the data manager takes from the driver, read where they lie: the
// records are packed, so their fields are copied out rather than read through a cast.
namespace record_bytes {

inline std::uint16_t ReadU16(const std::uint8_t* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline std::uint32_t ReadU32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A word of the device messages, which come big-endian.
inline std::uint32_t ReadBigU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

} // namespace record_bytes
