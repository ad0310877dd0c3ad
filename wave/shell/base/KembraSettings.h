#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/ProfileStore.h"
#include "wave/analysis/ModeRecognizer.h"
#include "wave/analysis/TagSpectralIntervals.h"
#include "wave/analysis/TfSettings.h"
#include "wave/shell/base/TagViewColumn.h"

// The waveform program's profile: every key of the sections "Settings", "SI_OSC#n",
// "Type_SI_OSC#n" and "ViewCol" with its default, scale and home. A missing or unreadable
// value gives its default; nothing is written by loading.
struct KembraSettings {
    static constexpr const char* Section = "Settings";
    static constexpr int ColumnCount = 35;
    static constexpr std::size_t CrossSectionBytes = 92;

    // Held by the application object.
    TfSettings tf;
    std::int32_t waveletLines = 100;
    std::array<float, 2> colorFactor{0.85f, 0.85f};
    std::array<float, 2> colorFactorCW{5.0f, 5.0f};
    std::array<float, 2> colorFactorW{0.85f, 0.85f};
    std::uint32_t colorWavelet = 0;
    std::array<std::int32_t, 2> thresholdMax{};
    std::array<std::int32_t, 2> thresholdFill{};
    std::array<LambSearchSettings, 2> recognition;
    LambSearchSettings recognitionPack;

    // Held by the main frame.
    std::int32_t numLinesInPage = 100;
    std::int32_t saveSort = 0;
    std::uint32_t maxFreqCorrHz = 500000;
    std::uint32_t minFreqCorrHz = 0;
    std::vector<std::uint8_t> crossSections;   // CrosSectNum records of 92 bytes
    std::array<TAG_SPECTRAL_INTERVALS, 2> intervals{};
    std::array<TAG_VIEW_COLUMN, ColumnCount> columns{};

    std::uint32_t crossSectionCount() const
    {
        return static_cast<std::uint32_t>(crossSections.size() / CrossSectionBytes);
    }

    // The application's keys (read at start-up) and the frame's (read when it is created).
    void LoadApp(const plat::IProfileStore& store);
    void LoadFrame(const plat::IProfileStore& store);
    void LoadIntervals(const plat::IProfileStore& store);
    void LoadColumns(const plat::IProfileStore& store);
    void Load(const plat::IProfileStore& store);

    // Every "Settings" key but DispData; CrosSectData only when records exist.
    void SaveSettings(plat::IProfileStore& store) const;
    // Both files' interval sections, then the 35 "ViewCol" entries.
    void SaveIntervalSettings(plat::IProfileStore& store) const;

    static TAG_SPECTRAL_INTERVALS DefaultIntervals();
    static TAG_VIEW_COLUMN DefaultColumn(int index);
};
