/*
 * Builds oscillogram records and the synthetic samples to fill them. The functions share no state:
 * a hit's amplitude gives a peak, the peak shapes a decaying sine, and its samples are serialised
 * behind the head.
 */
#include "tools/module-emulator/OscillogramRecord.h"

#include <algorithm>
#include <cmath>

namespace emu {

namespace {

void putBe16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

} // namespace

std::vector<std::uint8_t> OscillogramRecord::payload(std::uint16_t inputFrom1,
                                                     const std::vector<std::int16_t>& samples,
                                                     std::uint32_t ticks, std::uint16_t flags,
                                                     std::uint16_t fraction)
{
    std::vector<std::uint8_t> out;
    out.reserve(16 + 2 * samples.size());
    const auto n = static_cast<std::uint32_t>(samples.size());
    putBe16(out, static_cast<std::uint16_t>(n >> 16));
    putBe16(out, static_cast<std::uint16_t>(n));
    putBe16(out, flags);
    putBe16(out, inputFrom1);
    putBe16(out, fraction);
    // The tick count goes low half first, unlike the sample count: 0x00012345 is written as 23 45
    // 00 01.
    putBe16(out, static_cast<std::uint16_t>(ticks));
    putBe16(out, static_cast<std::uint16_t>(ticks >> 16));
    putBe16(out, 0);
    for (std::int16_t s : samples)
        putBe16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::int16_t OscillogramRecord::peakForAmplitude(std::uint16_t amplitude)
{
    // The logarithm of 0 is minus infinity; 1 would give a share of 0 anyway.
    if (amplitude <= 1)
        return 0;
    // The clamp keeps the share at most 1, so the peak fits 16 bits. An amplitude of 100 gives 2 /
    // 3.913 = 0.511, a peak of 4186.
    const double share = std::log10(double(std::min(amplitude, kFullScale))) / std::log10(double(kFullScale));
    return static_cast<std::int16_t>(std::lround(kFullScale * share));
}

std::vector<std::int16_t> OscillogramRecord::burst(std::uint32_t n, std::int16_t peak,
                                                   std::uint32_t period)
{
    const double pi = 3.14159265358979323846;
    std::vector<std::int16_t> out(n);
    // A period of 0 yields all zeros instead of a division by zero.
    const double step = period == 0 ? 0.0 : 2.0 * pi / period;
    for (std::uint32_t i = 0; i < n; ++i) {
        // The envelope already falls before the sine's first crest: with n 16, period 4 and peak
        // 1000, sample 1 is 779.
        const double decay = std::exp(-4.0 * i / (n == 0 ? 1 : n));
        out[i] = static_cast<std::int16_t>(std::lround(peak * decay * std::sin(step * i)));
    }
    return out;
}

} // namespace emu
