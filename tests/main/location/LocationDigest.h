#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace loc_test {

// A fixed generator (SplitMix64), so that a block of made-up hits is the same on every
// platform and every run.
struct SplitMix {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::uint64_t Next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return double(Next() >> 11) * 0x1p-53; }
};

// One digest (FNV-1a) of every byte folded in: located results held to the bit.
struct Digest {
    std::uint64_t value = 0xCBF29CE484222325ull;
    void Fold(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t b = 0; b < size; ++b)
            value = (value ^ bytes[b]) * 0x100000001B3ull;
    }
    // "count digest", as the recorded files keep them.
    std::string Line(std::size_t count) const
    {
        char line[64];
        std::snprintf(line, sizeof line, "%zu %016llx", count, static_cast<unsigned long long>(value));
        return line;
    }
};

} // namespace loc_test
