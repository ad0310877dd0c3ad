#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "common/TagFileHdr.h"
#include "platform/BinaryFile.h"
#include "wave/files/OscError.h"
#include "wave/files/TagFftHdr.h"

// The sizes a spectrum file's descriptor promises, once they have been checked.
struct FftLayout {
    std::uint32_t spectrumBytes = 0;  // S after the legacy halving
    std::uint32_t samples = 0;        // the frame's sample count (0 stored = 65,536)
    std::uint32_t rateKHz = 0;        // the frame's rate (0 stored = 5,000 kHz)
    std::uint32_t mapRows = 0;
    std::uint32_t mapBytes = 0;       // M
};

// A spectrum file as read: the descriptor, the bins and the map (as floats).
struct FftFileContents {
    TAG_FFT_HDR header{};
    FftLayout layout;
    std::vector<std::int32_t> spectrum;   // 65,536 bins; those past S stay 0
    double spectrumMax = 0.0;             // largest bin read, at least 0
    std::vector<float> map;               // mapRows × 65,536 cells
    float mapMax = 0.0f;                  // largest cell, at least 0
};

// Reads spectrum files (*.fft). Nothing is allocated or copied before the descriptor has been
// checked against itself and against the bytes present, so a damaged or hostile file costs
// neither memory nor the slot's data.
class FftFileReader {
public:
    static constexpr std::uint32_t MaxStoredSpectrumBytes = 524288;
    static constexpr std::uint32_t RateWhenUnrecorded = 5000;
    static constexpr std::uint32_t MaxSamples = 65536;
    static constexpr std::uint32_t RowBytes = 524288;

    // The number of map rows the stored map type and resolutions give for the frame (count
    // and rate as the layout reads them); nothing when no grid can be made. The program's
    // analysis supplies it (the map grids live there).
    using MapRowsFn = std::function<std::optional<std::uint32_t>(const TAG_FFT_HDR&, std::uint32_t samples,
                                                                 std::uint32_t rateKHz)>;

    // The checks of the descriptor: the legacy rule (S above 262,144 is halved and the count
    // taken from offset 40), S at most 524,288 and within the bins, the resolutions the map
    // type needs, and M equal to rows × 524,288. ReadFailed when any fails.
    static OscError CheckLayout(const TAG_FFT_HDR& header, const MapRowsFn& mapRows, FftLayout& layout);

    // Reads and checks the file header (checkerError gets the checker's own message, the
    // result is then ReadFailed) and the descriptor.
    static OscError ReadHeaders(BinaryFile& file, TAG_FFT_HDR& header, OscError* checkerError = nullptr);

    // The whole file. OpenFailed, ReadFailed (headers or layout), FftMemFailed, or
    // ArrayReadFailed when the bins or the map are not all present. contents is written only
    // on success.
    static OscError Read(const std::filesystem::path& path, const MapRowsFn& mapRows, FftFileContents& contents,
                         OscError* checkerError = nullptr);
};
