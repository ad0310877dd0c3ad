#pragma once

#include <cstdint>
#include <optional>

#include "wave/analysis/TfSettings.h"
#include "wave/files/TagFftHdr.h"

// The grid of a map stored in a spectrum file, made again from the map type and the
// resolutions the file's descriptor carries, for the frame's sample count and rate.
struct StoredMapGrid {
    std::int32_t rows = 0;
    double freqStep = 0.0;    // kHz between two rows
    std::int32_t columns = 0; // columns in use
    std::int32_t rowOffset = 1; // row r lies at (r + rowOffset) · freqStep

    // The settings the stored map was computed with (the rest as in current).
    static TfSettings SettingsOf(const TAG_FFT_HDR& header, const TfSettings& current = {});
    // Nothing when the stored type or resolutions give no grid.
    static std::optional<StoredMapGrid> For(const TAG_FFT_HDR& header, std::uint32_t samples, std::uint32_t rateKHz);
    // The row count alone, as the spectrum-file reader checks it.
    static std::optional<std::uint32_t> Rows(const TAG_FFT_HDR& header, std::uint32_t samples, std::uint32_t rateKHz);
};
