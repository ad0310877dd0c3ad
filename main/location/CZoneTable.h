#pragma once

#include "main/location/ILocTableSink.h"

#include <string>

// The counters behind a zone statistics window: one table per zone (the first sensor of a
// pack), counting a pack in the row of its second sensor and the column of its third (the
// second again for a pack of two). Row and column 0 hold headers; the other sensors take
// rows and columns 1 to N − 1 in sensor order, row and column N the sums.
class CZoneTable : public ILocTableSink {
public:
    bool PrepareStorages(std::uint32_t sensors, const std::vector<std::int32_t>& channels, bool diagonal) override;
    void CountHit(const std::vector<int>& members) override;
    void FillChannelNames(int) override { ++refreshes_; }
    bool RefreshChannels() override;

    // The counter of a zone at the row and column of two other sensors.
    std::uint32_t Count(int zone, int rowSensor, int columnSensor) const;
    // The text a cell shows: empty for 0, bars on a diagonal that cannot be counted.
    std::string CellText(int zone, int row, int column) const;
    std::uint32_t Total(int zone) const;
    // The sum of a zone's counters whose first index (the second sensor's) is that slot.
    std::uint32_t SlotSum(int zone, int first) const;
    int Sensors() const { return n_; }
    int Refreshes() const { return refreshes_; }

private:
    // The row or column of a sensor in a zone's table.
    static int Slot(int zone, int sensor) { return sensor < zone ? sensor + 1 : sensor; }
    std::uint32_t& Cell(int zone, int row, int column);

    int n_ = 0;
    bool diagonal_ = false;
    std::vector<std::uint32_t> counts_; // n tables of n × n, row and column 0 unused
    int refreshes_ = 0;
};
