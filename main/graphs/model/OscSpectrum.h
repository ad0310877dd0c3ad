#pragma once

#include <cstdint>
#include <vector>

// The amplitude spectrum of one waveform as the spectrum window shows it: the sizes that fix
// its scale and its bins, the gain-coded samples of some boards, and the one-sided amplitude
// of each bin from a real transform of 2H samples.
class OscSpectrum {
public:
    // The longest transform computed; a longer one leaves the trace empty.
    static constexpr std::uint32_t kLargestTransform = 65536;
    // The scale's shortest length.
    static constexpr std::uint32_t kSmallestScale = 2048;
    // Board type whose samples carry a gain code in their low two bits.
    static constexpr std::uint32_t kGainCodedBoard = 0xAF51;

    // N0: the largest power of two below the hardware's largest buffer, at least 2048.
    static std::uint32_t ScaleLength(std::uint32_t maxBuffer);
    // H for a waveform of n samples: the largest power of two below n, at least 1; at least
    // 2048 for the waveforms of a waveform file.
    static std::uint32_t HalfLength(std::uint32_t samples, bool waveFile);
    // X units between two bins of an input sampled at rateKHz.
    static std::int32_t BinStep(std::uint32_t rateKHz, std::uint32_t scaleLength, std::uint32_t halfLength);
    // A sample's value; with the gain code, its upper 14 bits times 1, 2, 4 or 16.
    static float SampleValue(std::int16_t v, bool gainCoded);

    // Amplitudes of bins 0 .. H-1 of the first `count` samples (zero-padded to 2H), bin 0
    // (the constant part) 0. False, and out left empty, when 2H is not a power of two of at
    // most kLargestTransform points or the work room cannot be had.
    bool Amplitudes(const std::int16_t* samples, std::uint32_t count, std::uint32_t halfLength,
                    bool gainCoded, std::vector<float>& out);
    // Makes the work room and the transform of half-length H ready, so that the first
    // waveform does not pay for them.
    bool Prepare(std::uint32_t halfLength);

private:
    std::vector<float> in_;
    std::vector<float> out_;
};
