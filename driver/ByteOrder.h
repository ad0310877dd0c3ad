/*
 * Stores and reads 16-bit and 32-bit numbers byte by byte, most significant first, so neither host
 * order nor the alignment of the pointer matters.
 */
#pragma once

#include <cstdint>

// Gateway record headers and wire frames are big-endian whatever the host is.
namespace pelkor {

inline void putBe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

inline void putBe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}

inline std::uint32_t getBe32(const std::uint8_t* p) {
    // Each byte is widened first: shifted as a promoted int, a first byte of 0x80 or more would
    // reach the sign bit.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

inline std::uint16_t getBe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

} // namespace pelkor
