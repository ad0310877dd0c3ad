#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Scalogram filter of the filter pages: a Morlet-type continuous wavelet transform of the
// frame on scales 2·1.2^k, every coefficient at or below a percentage of the largest
// magnitude removed, and the signal rebuilt from what is left.
class CwtFilter {
public:
    static constexpr std::uint32_t MaxSamples = 65536;

    // Transform length for n samples: 2^(floor(log2 n) + 1) (131072 for 65536 samples).
    static std::size_t TransformLength(std::uint32_t n);

    // Filters the first n samples (at most 65536) into out, which receives
    // TransformLength(n) values. percent is the threshold in per cent of the scalogram's
    // maximum: 0 keeps every coefficient that is not exactly 0, 100 removes all. Returns
    // why nothing was filtered (fewer than 3 samples, too small an output); empty on
    // success.
    static std::string CalcFilter(const std::int16_t* samples, std::uint32_t n,
                                  std::int32_t percent, std::int16_t* out,
                                  std::size_t outCapacity);
};
