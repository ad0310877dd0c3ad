/*
 * Lays a frame's samples out in memory as a little-endian WAV image and scales samples in place.
 * Build sizes the image once, lets WriteHeader fill the front and stores the samples behind it
 * through the same byte helper, so the result does not depend on the machine's byte order.
 * ApplyLoudness takes its factor from MaxAbsSample when none is given.
 */
#include "wave/files/WavImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

void Put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

void WavImage::WriteHeader(std::uint8_t* out, std::uint32_t n, std::uint32_t rateHz)
{
    std::memcpy(out, "RIFF", 4);
    // The size field leaves out the eight bytes up to its own end: 58 + 2n − 8, so 3 samples give
    // 56.
    Put32(out + 4, 2 * n + 50);
    std::memcpy(out + 8, "WAVE", 4);
    std::memcpy(out + 12, "fmt ", 4);
    Put32(out + 16, 18);
    Put16(out + 20, 1);           // PCM
    Put16(out + 22, 1);           // mono
    Put32(out + 24, rateHz);
    Put32(out + 28, 2 * rateHz);  // bytes per second
    Put16(out + 32, 2);           // block alignment
    Put16(out + 34, 16);          // bits per sample
    Put16(out + 36, 0);           // no format extension
    std::memcpy(out + 38, "fact", 4);
    Put32(out + 42, 4);
    Put32(out + 46, n);
    std::memcpy(out + 50, "data", 4);
    Put32(out + 54, 2 * n);
}

std::vector<std::uint8_t> WavImage::Build(std::span<const std::int16_t> samples, std::uint32_t rateHz)
{
    const auto n = static_cast<std::uint32_t>(samples.size());
    std::vector<std::uint8_t> image(HeaderBytes + 2 * std::size_t{n});
    WriteHeader(image.data(), n, rateHz);
    for (std::uint32_t i = 0; i < n; ++i)
        Put16(image.data() + HeaderBytes + 2 * std::size_t{i}, static_cast<std::uint16_t>(samples[i]));
    return image;
}

std::uint32_t WavImage::MaxAbsSample(std::span<const std::int16_t> samples)
{
    std::uint32_t peak = 0;
    for (std::int16_t s : samples)
        peak = std::max(peak, static_cast<std::uint32_t>(std::abs(std::int32_t{s})));
    return peak;
}

void WavImage::ApplyLoudness(std::span<std::int16_t> samples, std::uint32_t gain)
{
    std::int64_t factor = gain;
    if (gain == 0) {
        const std::uint32_t peak = MaxAbsSample(samples);
        if (peak == 0)
            return;
        // A peak of 10000 gives 3; a peak of 32768 gives 0, raised to 1.
        factor = std::max<std::int64_t>(1, 32767 / peak);
    }
    // The product is cut to 16 bits: 20000 × 2 = 40000 is stored as −25536.
    for (std::int16_t& s : samples)
        s = static_cast<std::int16_t>(static_cast<std::uint16_t>(std::int64_t{s} * factor));
}
