#pragma once

#include "wave/analysis/TfMap.h"
#include "wave/analysis/TfMapInfo.h"
#include "wave/analysis/TfProgress.h"
#include "wave/analysis/TfSettings.h"

#include <cstdint>
#include <string>

// Frequency grid of a Wigner map for one frame.
struct WignerGrid {
    std::uint32_t Nw = 0;       // window and lag-transform length, rows of the map
    std::uint32_t log2Size = 0; // exponent of Nw
    std::int32_t lines = 0;     // rows (`m_nTfLines`): Nw
    double freqStep = 0.0;      // kHz between rows: R / (2·Nw) (`m_dTfFreqStep`)
};

// Pseudo Wigner-Ville distribution of one frame: for every sample, the analytic signal of
// a Hann-weighted window centred on it, its lag products z(t+τ)·z*(t−τ) and their
// transform over τ. Row k lies at k·R/(2·Nw) kHz (row 0 is 0 Hz); column t is sample t.
class WignerMap {
public:
    // Frames longer than this are analysed over their first MaxSamples samples.
    static constexpr std::uint32_t MaxSamples = 65536;

    // Sets the grid for n samples at rate kHz (0 is taken as 5000 kHz). Returns why no
    // grid can be made (a resolution choice outside 0..4, a frame too short for a window
    // of 4 samples); empty on success.
    static std::string SetWignerSteps(std::uint32_t n, std::uint32_t rate,
                                      const TfSettings& settings, WignerGrid& grid);

    // Writes the map into out (reset to Nw rows first); negative values are stored as 0.
    static TfMapInfo CalcWignerMap(const std::int16_t* samples, std::uint32_t n,
                                   std::uint32_t rate, const TfSettings& settings, TfMap& out,
                                   TfProgress* progress = nullptr);
};
