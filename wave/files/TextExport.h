#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "wave/files/OscError.h"

class SaveFailure;

// The text exports of a slot: the shown frame's signal, its spectrum and its time-frequency
// map, as UTF-16 text (Utf16TextFile). Numbers are written in the C locale whatever the
// desktop's locale, so a decimal point is always a point.
class TextExport {
public:
    // A time-frequency map as the export walks it: rows of frequency lines, each a fixed pitch
    // of cells, and the grid that names them.
    struct Map {
        std::string header;          // first line, by map type and log flag
        std::int32_t rows = 0;
        double freqStepKHz = 0.0;
        std::int32_t rowOffset = 1;  // row r lies at (r + rowOffset) × step
        std::int32_t columns = 0;
        double timeStepUs = 0.0;
        std::span<const float> cells;
        std::size_t rowPitch = 65536;
    };

    // Each gives OpenFailed when the file cannot be created and WriteFailed after a write
    // error (the file keeps the lines written before it); failure, when given, keeps the error.
    static OscError ExportSignal(const std::filesystem::path& path, std::uint32_t rateKHz,
                                 std::span<const std::int16_t> samples, SaveFailure* failure = nullptr);
    static OscError ExportSpectrum(const std::filesystem::path& path, const std::string& header,
                                   std::uint32_t samples, std::uint32_t rateKHz, std::uint32_t maxSpectrumKHz,
                                   std::span<const std::int32_t> bins, SaveFailure* failure = nullptr);
    static OscError ExportSpectrogram(const std::filesystem::path& path, const Map& map,
                                      SaveFailure* failure = nullptr);

    // The time between two map columns of a wavelet or Wigner map, µs (rate 0 as 5000 kHz).
    static double SampleStepUs(std::uint32_t rateKHz);
    // The transform length of a frame of n samples: 2^max(14, ⌊log2 n⌋ + 1).
    static std::uint32_t TransformLength(std::uint32_t samples);

    // "%g", "%.1f" and "%e" in the C locale.
    static std::string FormatG(double value);
    static std::string FormatFixed1(double value);
    static std::string FormatE(double value);
};
