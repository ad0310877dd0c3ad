#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "wave/files/OscError.h"
#include "wave/files/TagFftHdr.h"

class SaveFailure;

// What a slot shows when its spectrum is saved: the fields of the spectrum file's descriptor
// that come from the slot and from the application's settings.
struct FftSlotState {
    bool logSpectrum = false;
    std::uint32_t window = 0;
    bool wholeFrame = true;
    std::uint32_t formatKey = 0;
    std::uint32_t rateKHz = 0;
    std::uint32_t samples = 0;
    std::uint32_t mapType = 0;
    std::uint32_t mapRows = 0;
    std::uint32_t maxSpectrumKHz = 500;
    std::uint32_t freqResolution = 5;
    std::uint32_t freqResolutionCW = 5;
    std::uint32_t timeResolutionCW = 2;
    std::uint32_t freqResolutionW = 0;
};

// Writes spectrum files (*.fft): the file header, the descriptor, 65,536 signed 32-bit bins
// and, with a map, its rows of 65,536 doubles.
class FftFileWriter {
public:
    static constexpr std::uint32_t Version = 41;
    static constexpr std::uint32_t Bins = 65536;
    static constexpr std::uint32_t SpectrumBytes = Bins * 4;
    static constexpr std::uint32_t RowBytes = 65536 * 8;

    // The descriptor: a copy of the slot's own record with the slot's fields written over it.
    static TAG_FFT_HDR MakeHeader(const TAG_FFT_HDR& slotRecord, const FftSlotState& slot);

    // Writes the whole file. map holds the header.mapBytes / (8 · 65,536) rows of the map when
    // the map type is not 0, each mapColumns cells long: a row is stored as 65,536 doubles,
    // zero beyond its cells. OpenFailed when the file cannot be created; WriteFailed after a
    // write error (a file of the name stays as it was); failure, when given, keeps the error.
    static OscError Write(const std::filesystem::path& path, const TAG_FFT_HDR& header,
                          std::span<const std::int32_t> spectrum, std::span<const float> map,
                          std::size_t mapColumns = Bins, SaveFailure* failure = nullptr);
};
