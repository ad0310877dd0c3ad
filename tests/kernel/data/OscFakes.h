#pragma once

// Test doubles of what the waveform part of the data manager reaches, and the oscillogram
// records a module sends.

#include "common/TagSdoWave.h"
#include "DataFakes.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace datatest {



// The payload of an oscillogram record (gateway type 31), big-endian.
inline std::vector<std::uint8_t> OscPayload(std::uint16_t inputFrom1, const std::vector<std::int16_t>& samples,
                                            std::uint32_t ticks = 0, std::uint16_t flags = 0,
                                            std::uint16_t fraction = 0)
{
    std::vector<std::uint8_t> p;
    auto u16 = [&](std::uint16_t v) {
        p.push_back(std::uint8_t(v >> 8));
        p.push_back(std::uint8_t(v));
    };
    const auto n = static_cast<std::uint32_t>(samples.size());
    u16(std::uint16_t(n >> 16));
    u16(std::uint16_t(n));
    u16(flags);
    u16(inputFrom1);
    u16(fraction);
    u16(std::uint16_t(ticks));
    u16(std::uint16_t(ticks >> 16));
    u16(0);
    for (std::int16_t s : samples)
        u16(std::uint16_t(s));
    return p;
}

} // namespace datatest
