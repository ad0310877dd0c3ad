#pragma once

#include <cstdint>
#include <span>
#include <vector>

// One frame as a WAV image: a 58-byte header (RIFF, an 18-byte PCM "fmt " chunk, "fact" with
// the sample count, "data") and the frame's 16-bit mono samples, at a rate of the table the
// conversion offers rather than the recorded one. Also the loudness treatment applied first.
class WavImage {
public:
    static constexpr std::uint32_t HeaderBytes = 58;
    static constexpr std::uint32_t Rates[8] = {8000, 11025, 12000, 22050, 24000, 32000, 44100, 48000};

    // The header and the samples, 58 + 2n bytes.
    static std::vector<std::uint8_t> Build(std::span<const std::int16_t> samples, std::uint32_t rateHz);
    static void WriteHeader(std::uint8_t* out, std::uint32_t sampleCount, std::uint32_t rateHz);

    // The largest magnitude among the samples; counts and the result are 32-bit, so a full
    // 65,536-sample frame and a sample of −32768 are measured as they are.
    static std::uint32_t MaxAbsSample(std::span<const std::int16_t> samples);
    // gain ≥ 1: each sample times the gain, kept to its low 16 bits (loud samples wrap, as
    // the conversion always has). gain 0: normalise: each sample times ⌊32767 / peak⌋, at
    // least 1, so a frame reaching −32768 stays as it is; a silent frame stays silent.
    static void ApplyLoudness(std::span<std::int16_t> samples, std::uint32_t gain);
};
