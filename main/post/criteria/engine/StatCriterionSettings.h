#pragma once

#include "main/post/criteria/engine/StatParams.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <vector>

// What the statistical criterion is evaluated with. The main window holds one, starting from
// these defaults at every program start; nothing stores it.
struct StatCriterionSettings {
    int showResults = 0;
    // After OK in the dialog: something differs from before.
    int changed = 0;
    // Samples are formed per channel (the only way offered).
    int separate = 1;
    int showTimeWindow = 0;
    // Per parameter: the histogram range comes from the data file's statistics.
    std::array<int, stat_params::kCount> autoRange = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int saveToFile = 0;
    int withHistogram = 0;
    int dittoName = 0;
    // Samples by hit count (0); by duration (1) is never offered.
    int sampleMode = 0;
    std::uint32_t hitsPerSample = 64;
    // The largest hit count of a selected channel in the file being read.
    std::uint32_t hitsAvailable = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t dataDuration = 1;
    double sampleDuration = 1.0;
    // Hits shared by consecutive samples, below hitsPerSample.
    std::uint32_t overlap = 0;
    std::array<float, stat_params::kCount> rangeMin = {38.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::array<float, stat_params::kCount> rangeMax = {102.0f, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
    int xKey = 5;
    int yKey = 5;
    int yStatistic = stat_params::kMode;
    // -1: every channel; else the number of selected channels.
    int selectedCount = -1;
    int paramCount = stat_params::kCount;
    // Histogram intervals, 4 to 64.
    std::uint32_t intervals = 32;
    // Per channel: 1 selected.
    std::vector<int> channelSel;
    std::filesystem::path resultFile;

    // The step from one sample's first hit to the next one's.
    std::uint32_t Step() const { return hitsPerSample > overlap ? hitsPerSample - overlap : 1; }
    bool Selected(std::size_t channel) const
    {
        return selectedCount == -1 || (channel < channelSel.size() && channelSel[channel] == 1);
    }
};
