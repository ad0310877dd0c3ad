#pragma once

#include <cstdint>
#include <string>

// The application settings that shape the time-frequency maps, in the units the profile
// keeps them. The defaults are the program's first-start values.
struct TfSettings {
    std::uint32_t MaxSpectrum = 500;      // kHz: top frequency of spectra and maps
    std::uint32_t FreqResolution = 5;     // kHz between two wavelet lines
    std::uint32_t FreqResolution_CW = 5;  // kHz: frequency resolution of the Choi-Williams map
    std::uint32_t TimeResolution_CW = 2;  // µs between two Choi-Williams columns
    std::uint32_t Sigma = 20;             // Choi-Williams kernel coefficient
    std::uint32_t FreqResolution_W = 0;   // Wigner resolution choice: 0 "Bad" to 4 "Perfect"

    // Map types as the view bar numbers them.
    static constexpr int MapNone = 0;
    static constexpr int MapWavelet = 1;
    static constexpr int MapChoiWilliams = 2;
    static constexpr int MapWigner = 3;

    // Rows of a wavelet map: MaxSpectrum / FreqResolution rounded half away from zero; 0
    // when the resolution is 0 (such a map is refused anyway).
    std::int32_t WaveletLines() const;

    // Why a map of the given type cannot be computed with these settings, as a text for
    // the user; empty when it can. Settings that would divide by zero are refused here
    // rather than deep inside a computation.
    std::string Refusal(int mapType) const;
};
