#pragma once

#include <cstdint>
#include <vector>

namespace emu {

// A module's oscillogram (device data kind 31): a 16-byte big-endian head (sample count,
// flags, input from 1, time fraction, tick count low and high half, a spare word) and the
// samples as big-endian 16-bit values.
class OscillogramRecord {
public:
    static constexpr std::uint8_t kKind = 31;
    // The channel's record flag decides whether the waveform is written.
    static constexpr std::uint16_t kFlagChannelDecides = 0x1000;

    static std::vector<std::uint8_t> payload(std::uint16_t inputFrom1,
                                             const std::vector<std::int16_t>& samples,
                                             std::uint32_t ticks = 0, std::uint16_t flags = 0,
                                             std::uint16_t fraction = 0);
    // A decaying burst of n samples, as a hit's waveform looks, for demos and tests.
    static std::vector<std::int16_t> burst(std::uint32_t n, std::int16_t peak, std::uint32_t period);

    // The scope's full scale, in counts either side of zero; the largest amplitude a hit reports.
    static constexpr std::uint16_t kFullScale = 8191;
    // The peak of a hit's waveform: the hit's amplitude in decibels (20 log10 of its counts)
    // as a share of the full scale's, so that the scope shows every hit as a burst and the
    // louder ones higher. Taken linearly, the usual hits of a few hundred counts would be a
    // flat line on a scale of thousands.
    static std::int16_t peakForAmplitude(std::uint16_t amplitude);
};

} // namespace emu
