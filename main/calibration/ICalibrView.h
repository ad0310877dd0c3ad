#pragma once

#include <cstdint>
#include <string>

// The results window and the frame as the run's judgements reach them.
class ICalibrView {
public:
    virtual ~ICalibrView() = default;
    // The channel's name as the kernel shows it.
    virtual std::string ChannelName(std::uint32_t channel) const = 0;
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
