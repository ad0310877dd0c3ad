#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ASCII text as the 16-bit little-endian bytes of a text file.
inline std::string Utf16String(const std::string& ascii)
{
    std::string bytes;
    for (const char c : ascii) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

inline std::vector<std::uint8_t> Utf16Bytes(const std::string& ascii)
{
    const std::string bytes = Utf16String(ascii);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}
