#pragma once

#include "wave/analysis/TfMap.h"
#include "wave/analysis/TfMapInfo.h"
#include "wave/analysis/TfProgress.h"
#include "wave/analysis/TfSettings.h"

#include <cstdint>
#include <string>

// Time and frequency grid of a Choi-Williams map for one frame.
struct ChoiWilliamsGrid {
    std::uint32_t length2 = 0;  // entries of the half-sample sequence: 2n
    float timeStep = 0.0f;      // half-samples between two columns
    std::uint32_t log2Size = 0; // exponent of the analysis window
    std::uint32_t size = 0;     // analysis window in half-samples: 2^log2Size
    std::int32_t timeSteps = 0; // columns (`m_nCwTimeSteps`)
    std::int32_t lines = 0;     // rows: size / 4 (`m_nTfLines`)
    double freqStep = 0.0;      // kHz between rows: 2R / size (`m_dTfFreqStep`)
};

// Choi-Williams distribution of one frame. The frame is doubled in rate (midpoints at the
// odd places of a half-sample sequence), each column sums the lag products of a window of
// `size` half-samples around its time under the exponential kernel of the distribution,
// and a transform over the lags gives the column's frequency lines.
class ChoiWilliamsMap {
public:
    // Frames longer than this are analysed over their first MaxSamples samples.
    static constexpr std::uint32_t MaxSamples = 65536;
    // A row holds at most this many columns.
    static constexpr std::uint32_t MaxTimeSteps = 65536;

    // Sets the grid for n samples at rate kHz (0 is taken as 5000 kHz). Returns why the
    // grid cannot be made (a resolution of 0, a window of fewer than 4 half-samples, more
    // columns than a row holds); empty on success.
    static std::string SetChoiWilliamsSteps(std::uint32_t n, std::uint32_t rate,
                                            const TfSettings& settings, ChoiWilliamsGrid& grid);

    // Writes the map into out (reset to the grid's rows first). Row r lies at
    // (r+1)·freqStep kHz; column k (from 0) is centred near (k+1)·TimeResolution_CW µs.
    static TfMapInfo CalcChoiWilliamsMap(const std::int16_t* samples, std::uint32_t n,
                                         std::uint32_t rate, const TfSettings& settings,
                                         TfMap& out, TfProgress* progress = nullptr);

    // One column from a window of `size` values (segment[0] is the first), centred on
    // window position `centre` counted from 1. Writes size/4 frequency values to the front
    // of segment, zeroes the rest of its `size` entries and returns size/4.
    static std::uint32_t ChoiWilliamsColumn(float* segment, std::uint32_t size,
                                            std::uint32_t log2Size, std::int32_t centre,
                                            float sigma);
};
