#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The descriptor of a spectrum file, stored after its file header: how the spectrum and the
// map that follow it were made. Twenty little-endian 32-bit words.
struct TAG_FFT_HDR {
    std::uint32_t spectrumBytes;     // 0: S, 262,144 in every file written
    std::uint32_t averagedFrames;    // 4: frames whose spectra this one averages
    std::uint32_t linear;            // 8: 1 linear spectrum, 0 logarithmic
    std::uint32_t window;            // 12: 0 none, 1 Hann
    std::uint32_t intervalOnly;      // 16: 0 whole frame, 1 the spectral interval only
    std::uint32_t formatKey;         // 20: sample count XOR rate of the file's first frame
    std::uint32_t rateKHz;           // 24: sampling rate of the shown frame
    std::uint32_t mapBytes;          // 28: M, map rows × 524,288; 0 without a map
    std::uint32_t maxSpectrumKHz;    // 32
    std::uint32_t freqResolution;    // 36: of the map type (wavelet, Choi-Williams or Wigner)
    std::uint32_t timeResolutionCW;  // 40: Choi-Williams only
    std::uint32_t samples;           // 44: sample count of the shown frame
    std::uint32_t mapType;           // 48: 0 none, 1 wavelet, 2 Choi-Williams, 3 Wigner
    std::uint32_t reserved[7];       // 52
};
#pragma pack(pop)

static_assert(sizeof(TAG_FFT_HDR) == 80);
static_assert(offsetof(TAG_FFT_HDR, averagedFrames) == 4);
static_assert(offsetof(TAG_FFT_HDR, mapBytes) == 28);
static_assert(offsetof(TAG_FFT_HDR, timeResolutionCW) == 40);
static_assert(offsetof(TAG_FFT_HDR, samples) == 44);
static_assert(offsetof(TAG_FFT_HDR, mapType) == 48);
static_assert(offsetof(TAG_FFT_HDR, reserved) == 52);
