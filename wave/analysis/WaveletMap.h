#pragma once

#include "wave/analysis/TfMap.h"
#include "wave/analysis/TfMapInfo.h"
#include "wave/analysis/TfProgress.h"
#include "wave/analysis/TfSettings.h"

#include <cstdint>

// Wavelet spectrogram of one frame: an analytic Morlet-type continuous wavelet transform
// computed in the frequency domain, one line every FreqResolution kHz up to MaxSpectrum.
// Each line is the magnitude of the frame filtered by a Gaussian band centred on the
// line's frequency with a relative width of 0.2.
class WaveletMap {
public:
    // Frames longer than this are analysed over their first MaxSamples samples.
    static constexpr std::uint32_t MaxSamples = 65536;

    // Writes rows × columns cells into out (reset to the line count first). samples holds
    // n values; rate is the sampling rate in kHz (0 is taken as 5000 kHz, as everywhere in
    // the program). Row r is the line at (r+1)·FreqResolution kHz; column k is sample k.
    // Lines above half the sampling rate stay 0.
    static TfMapInfo CalcWaveletMap(const std::int16_t* samples, std::uint32_t n,
                                    std::uint32_t rate, const TfSettings& settings, TfMap& out,
                                    TfProgress* progress = nullptr);

    // Exponent m of the transform length 2^m for n samples: floor(log2 n) + 1, at least 14.
    static unsigned TransformOrder(std::uint32_t n);
};
