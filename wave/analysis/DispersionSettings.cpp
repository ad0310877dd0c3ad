/*
 * Supplies default settings and copies them to and from raw bytes, so the struct's memory layout
 * is the format.
 */
#include "wave/analysis/DispersionSettings.h"

#include <algorithm>
#include <cstring>

DispersionSettings DefaultDispersionSettings()
{
    DispersionSettings s;
    std::memset(&s, 0, sizeof s);
    s.cL = 5900.0;
    s.cT = 3260.0;
    s.d = 2.0;
    s.liquidVelocity = 1350.0;
    return s;
}

void LoadDispersionSettings(DispersionSettings& settings, const void* bytes, std::size_t size)
{
    if (bytes == nullptr)
        return;
    // A shorter block overwrites just the leading bytes and later fields keep their values;
    // surplus bytes are ignored.
    std::memcpy(&settings, bytes, std::min(size, sizeof settings));
}

std::vector<std::uint8_t> SaveDispersionSettings(const DispersionSettings& settings)
{
    std::vector<std::uint8_t> bytes(sizeof settings);
    std::memcpy(bytes.data(), &settings, sizeof settings);
    return bytes;
}
