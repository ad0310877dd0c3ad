/*
 * Turns one waveform into a one-sided amplitude spectrum and derives the lengths that fix its
 * scale and bins. Amplitudes decodes the samples into a work array, pads it with zeros, runs the
 * real transform and scales the magnitude of each complex bin. The two work arrays live between
 * calls and only grow, except that a failed allocation empties both. Prepare may be called ahead;
 * otherwise Amplitudes calls it when the arrays are too small.
 */
#include "main/graphs/model/OscSpectrum.h"

#include "common/fft/Fft.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

namespace {

// log2 of a power of two.
unsigned Order(std::uint32_t n)
{
    return static_cast<unsigned>(std::countr_zero(n));
}

// Comparing the half-length with half the limit keeps the later doubling from overflowing; a power
// of two is also what makes Order exact.
bool TransformLengthOk(std::uint32_t halfLength)
{
    return halfLength != 0 && std::has_single_bit(halfLength) &&
           halfLength <= OscSpectrum::kLargestTransform / 2;
}

} // namespace

std::uint32_t OscSpectrum::ScaleLength(std::uint32_t maxBuffer)
{
    // Subtracting 1 sends an exact power of two to the one below: 8192 becomes 8191, 13 bits wide,
    // and gives 4096.
    const std::uint32_t v = maxBuffer == 0 ? 0 : maxBuffer - 1;
    const int bits = std::bit_width(v);
    const std::uint32_t n0 = bits == 0 ? 0 : std::uint32_t{1} << (bits - 1);
    return std::max(n0, kSmallestScale);
}

std::uint32_t OscSpectrum::HalfLength(std::uint32_t samples, bool waveFile)
{
    const std::uint32_t v = samples == 0 ? 0 : samples - 1;
    const int bits = std::bit_width(v);
    // 1000 samples give 512 and 1025 give 1024, so without the file minimum 2H is the smallest
    // power of two that holds them all.
    std::uint32_t h = bits <= 1 ? 1 : std::uint32_t{1} << (bits - 1);
    if (waveFile)
        h = std::max(h, kSmallestScale);
    return h;
}

std::int32_t OscSpectrum::BinStep(std::uint32_t rateKHz, std::uint32_t scaleLength, std::uint32_t halfLength)
{
    if (halfLength == 0)
        return 1;
    // The product is taken in 64 bits before dividing: 10000 kHz, scale 4096 and H 1024 give 400 x
    // 4096 / 1024 = 1600.
    const std::uint64_t step = std::uint64_t{rateKHz / 25} * scaleLength / halfLength;
    return static_cast<std::int32_t>(std::min<std::uint64_t>(step, INT32_MAX));
}

float OscSpectrum::SampleValue(std::int16_t v, bool gainCoded)
{
    if (!gainCoded)
        return v;
    static constexpr int kGain[4] = {1, 2, 4, 16};
    // The upper 14 bits as a signed value, whatever the gain code below them.
    const int upper = v >> 2;
    // For v = -5 the upper part is -2 and the code is 3, so the value is -2 x 16 = -32.
    return static_cast<float>(upper * kGain[v & 3]);
}

bool OscSpectrum::Prepare(std::uint32_t halfLength)
{
    if (!TransformLengthOk(halfLength))
        return false;
    const std::size_t n = std::size_t{halfLength} * 2;
    try {
        if (in_.size() < n)
            in_.resize(n);
        // A real transform of n values yields n / 2 + 1 complex bins, hence two floats more than
        // the input.
        if (out_.size() < n + 2)
            out_.resize(n + 2);
    } catch (const std::bad_alloc&) {
        // Emptying both arrays makes the next Amplitudes call try Prepare again instead of using
        // one array that grew alone.
        in_.clear();
        out_.clear();
        return false;
    }
    std::fill(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
    return Fft::RealForward(in_.data(), out_.data(), Order(static_cast<std::uint32_t>(n)));
}

bool OscSpectrum::Amplitudes(const std::int16_t* samples, std::uint32_t count, std::uint32_t halfLength,
                             bool gainCoded, std::vector<float>& out)
{
    out.clear();
    if (!samples || !TransformLengthOk(halfLength))
        return false;
    const std::uint32_t n = halfLength * 2;
    if (in_.size() < n || out_.size() < n + 2) {
        if (!Prepare(halfLength))
            return false;
    }
    const std::uint32_t taken = std::min(count, n);
    for (std::uint32_t i = 0; i < taken; ++i)
        in_[i] = SampleValue(samples[i], gainCoded);
    // The array still holds the previous waveform, whose tail would otherwise mix into a shorter
    // one.
    std::fill(in_.begin() + taken, in_.begin() + n, 0.0f);
    if (!Fft::RealForward(in_.data(), out_.data(), Order(n)))
        return false;
    out.resize(halfLength);
    const float scale = 2.0f / static_cast<float>(n);
    for (std::uint32_t i = 0; i < halfLength; ++i)
        out[i] = scale * std::hypot(out_[2 * i], out_[2 * i + 1]);
    out[0] = 0;
    return true;
}
