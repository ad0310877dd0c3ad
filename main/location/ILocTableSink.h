#pragma once

#include <cstdint>
#include <vector>

// The zone statistics window of a zonal group as the engine sees it.
class ILocTableSink {
public:
    virtual ~ILocTableSink() = default;
    // One N × N table per sensor; diagonal true when packs of two sensors are counted.
    virtual bool PrepareStorages(std::uint32_t sensors, const std::vector<std::int32_t>& channels, bool diagonal) = 0;
    // An accepted pack: its sensors in arrival order.
    virtual void CountHit(const std::vector<int>& members) = 0;
    // Shows the current counts.
    virtual void FillChannelNames(int reset) = 0;
    // Relabels the tabs and clears the counts; false when it cannot.
    virtual bool RefreshChannels() = 0;
};
