#pragma once

#include <cstdint>
#include <string>
#include <utility>

// What one map computation produced, or why it did not run. The processing manager copies
// the grid into its per-file members (`m_fMapMax`, `m_nTfLines`, `m_dTfFreqStep`,
// `m_nCwTimeSteps`, `m_nWaveletLines`).
struct TfMapInfo {
    std::string refusal;        // text for the user; empty when the map was computed
    float max = 0.0f;           // largest cell, 0 when nothing was stored
    std::int32_t lines = 0;     // rows of the map
    double freqStep = 0.0;      // kHz between two rows
    std::int32_t columns = 0;   // columns that hold data
    std::int32_t rowOffset = 1; // row r lies at (r + rowOffset) · freqStep kHz
    bool cancelled = false;     // stopped through the progress: not to be shown as an error

    bool ok() const { return refusal.empty(); }
    double RowFrequency(std::int32_t r) const { return (r + rowOffset) * freqStep; }

    static TfMapInfo Refused(std::string why)
    {
        TfMapInfo info;
        info.refusal = std::move(why);
        return info;
    }
    static TfMapInfo Cancelled()
    {
        TfMapInfo info = Refused("The map computation was cancelled.");
        info.cancelled = true;
        return info;
    }
    static TfMapInfo OutOfMemory() { return Refused("There is not enough memory for the map."); }
};
