#pragma once

#include "main/calibration/ICalibrView.h"

#include <functional>
#include <string>

class CCalibrResults;

// The run's judgements reaching the results storages without a window: the noise results,
// exclusions and statistics go to the storages, channel names and marker texts to the
// program's functions. A results window takes its place where one is shown.
class CalibrResultsView final : public ICalibrView {
public:
    explicit CalibrResultsView(CCalibrResults& results) : results_(results) {}

    std::function<std::string(std::uint32_t)> channelName;
    std::function<void(const std::string&)> insertMarker;

    std::string ChannelName(std::uint32_t channel) const override;
    int PrepareStorages(std::uint32_t channels, const std::vector<std::int32_t>& channelMap,
                        const TAG_CLB_SETTINGS& settings, const std::vector<std::uint32_t>& emitting) override;
    int ResetView() override;
    std::uint32_t SetRunState(std::uint32_t phase, std::uint32_t modeWord, std::uint32_t view,
                              std::uint32_t compare) override;
    int AddPack(TAG_EV_DATA_OUT* hits, std::uint32_t count, int set) override;
    void SetNoiseLevels(std::int32_t row, float asl, float std, std::int32_t seconds) override;
    void SetNoiseResult(std::int32_t channel, std::int32_t status, float aslQuality, float stdQuality) override;
    void SetExcluded(std::uint32_t channel, int on) override;
    void SetSuspended(std::uint32_t channel, int on) override;
    void ClearStatistics(int all) override;
    // No results window is shown: there is no table to fill.
    void FillTable(int) override {}
    void InsertMarkerText(const std::string& text) override;

private:
    CCalibrResults& results_;
};
