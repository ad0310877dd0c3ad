#pragma once

#include "common/TagMeasHeader.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class FileCounters;

// What the measurement details dialog edits, apart from any widget: filled from the frame's
// measurement header, given its defaults when the dialog opens, and written back into the
// header when the operator confirms.
class MeasDetails {
public:
    std::string objectName, operatorName, reference, comment;
    std::uint32_t maxHours = 0, maxMinutes = 0;
    std::uint32_t maxPulses = 1, maxCounts = 1, maxFileSizeKb = 100, maxWaves = 10;
    // The five limit switches (time, pulses, counts, file size, waves) and the restart.
    std::array<int, 5> stopAt{1, 0, 0, 0, 0};
    int autoRestart = 0;
    std::string cfgName, dataName, oscName;  // file names only; folders are kept apart
    float averageSeconds = 1.0f;
    std::uint32_t scaleHours = 0, scaleMinutes = 0;
    int scroll = 0;
    int noParam = 0, noData = 0, noNoise = 0, usePreFilter = 0, noOsc = 1;
    std::int32_t waves = 0;  // waveforms to record, -1 unlimited
    std::array<std::uint8_t, MEAS_PRE_FILTER_SIZE> preFilter{};

    enum Limit { TIME, PULSES, COUNTS, FILE_SIZE, WAVES };

    // The header's values; the averaging interval only when the kernel can average fast.
    // File names come from the counters unless the header writes neither kind of file.
    void FillFrom(const TAG_MEAS_HEADER& header, bool fastAbility, int scrollMode, const FileCounters& counters);

    struct DefaultTexts {
        std::string unnamedObject, unknownOperator, unspecified, defaultCfgName;
    };
    // The values an opening dialog shows for what is empty or zero.
    void ApplyOpeningDefaults(const DefaultTexts& texts, const FileCounters& counters);

    // Into the header; each file name is placed in its folder.
    void TakeInto(TAG_MEAS_HEADER& header, const std::filesystem::path& dataFolder,
                  const std::filesystem::path& cfgFolder, const std::filesystem::path& oscFolder) const;

    bool HasLimitKind() const;
    // The waveforms typed into the combo box's edit: a positive number, else nothing.
    static std::optional<std::int32_t> ParseWaves(const std::string& text);
    // The name a file of that kind is proposed with.
    static std::string ProposedDataName(const FileCounters& counters);
    static std::string ProposedOscName(const FileCounters& counters);
};
