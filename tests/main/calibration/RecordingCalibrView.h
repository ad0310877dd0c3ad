#pragma once

#include "main/calibration/ICalibrView.h"

#include <map>
#include <string>
#include <vector>

// The results window as the run's judgements reach it: every call recorded.
class RecordingView : public ICalibrView {
public:
    std::string ChannelName(std::uint32_t channel) const override { return "ch" + std::to_string(channel + 1); }
    void SetNoiseLevels(std::int32_t row, float asl, float std, std::int32_t) override { levels[row] = {asl, std}; }
    void SetNoiseResult(std::int32_t channel, std::int32_t status, float a, float s) override
    {
        results[channel] = {status, a, s};
    }
    void SetExcluded(std::uint32_t channel, int on) override { excluded[channel] = on; }
    void SetSuspended(std::uint32_t channel, int on) override { suspended[channel] = on; }
    void ClearStatistics(int all) override { cleared.push_back(all); }
    void FillTable(int) override { ++fills; }
    void InsertMarkerText(const std::string& text) override { markers.push_back(text); }

    struct Levels {
        float asl, std;
    };
    struct Result {
        std::int32_t status;
        float asl, std;
    };
    std::map<std::int32_t, Levels> levels;
    std::map<std::int32_t, Result> results;
    std::map<std::uint32_t, int> excluded, suspended;
    std::vector<int> cleared;
    std::vector<std::string> markers;
    int fills = 0;
};
