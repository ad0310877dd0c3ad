#pragma once

#include "common/TagEvDataOut.h"

#include <cstdint>
#include <string>
#include <vector>

struct TAG_CLB_SETTINGS;

// The results window and the frame as the run's judgements reach them.
class ICalibrView {
public:
    virtual ~ICalibrView() = default;
    // The channel's name as the kernel shows it.
    virtual std::string ChannelName(std::uint32_t channel) const = 0;
    // What the run changes in the results' storages and state goes through the window, so
    // that its table follows (columns for the members, the stage's tabs, each pack taken).
    // channelMap: one entry per channel, -1 for no member. 1, or 0 without storages.
    virtual int PrepareStorages(std::uint32_t channels, const std::vector<std::int32_t>& channelMap,
                                const TAG_CLB_SETTINGS& settings, const std::vector<std::uint32_t>& emitting) = 0;
    virtual int ResetView() = 0;
    // Out-of-range arguments leave their item as it is; returns the comparison flag given.
    virtual std::uint32_t SetRunState(std::uint32_t phase, std::uint32_t modeWord, std::uint32_t view,
                                      std::uint32_t compare) = 0;
    // 1 when the pack was taken.
    virtual int AddPack(TAG_EV_DATA_OUT* hits, std::uint32_t count, int set) = 0;
    // row: a channel, or -1 the mean row, -2 the z row.
    virtual void SetNoiseLevels(std::int32_t row, float asl, float std, std::int32_t seconds) = 0;
    virtual void SetNoiseResult(std::int32_t channel, std::int32_t status, float aslQuality, float stdQuality) = 0;
    virtual void SetExcluded(std::uint32_t channel, int on) = 0;
    virtual void SetSuspended(std::uint32_t channel, int on) = 0;
    virtual void ClearStatistics(int all) = 0;
    virtual void FillTable(int what) = 0;
    // A marker text into the time windows.
    virtual void InsertMarkerText(const std::string& text) = 0;
};
