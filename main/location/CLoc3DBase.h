#pragma once

#include "main/location/CLocCalc.h"

#include <cstdint>
#include <vector>

// The root of the schemes that work with spatial sensors and no cells: the sensors' x, y, z
// and the coincidence window in which the hits of one event arrive.
class CLoc3DBase : public CLocCalc {
public:
    using CLocCalc::CLocCalc;

    void CalculateAll() override;
    // −1 when a sensor's channel is beyond the kernel's channels, else 1.
    int UpdateMaxChan(std::uint32_t channels) override;
    int SetupWindows(int resetMap, int resetAmp) override;
    virtual bool Setup3DWindow() = 0;

    struct Point3 {
        double x, y, z;
    };
    const std::vector<Point3>& SensorPositions() const { return positions_; }

protected:
    // Microseconds of a hit's stamp, without the rise time.
    static std::int64_t Stamp(const TAG_EV_DATA_OUT& hit);
    // The index of a sensor's next unmarked hit at or after `from`, or −1.
    int NextFree(std::size_t sensor, int from) const;
    // Keeps for the next block every hit from a sensor's current one on, and on channels
    // outside the group every hit later than the horizon.
    void CarryOver(const std::vector<int>& current, std::int64_t horizon);
    // The group's output and the window redraw at the end of a block.
    void EndOfBlock(int flush);
    virtual void RefreshWindows()
    {
        if (sink_)
            sink_->RedrawMaps();
    }
    // Merges the sensors' hits in time order into events of one hit per sensor within the
    // coincidence window and hands each to CloseEvent; an accepted event's window plus the
    // dead time is skipped. Without flush, the hits of the block's last half second wait for
    // the next block.
    void MergeEvents(int gate, int flush);
    // True when the open event was accepted.
    virtual bool CloseEvent(int gate) = 0;
    // Closes the open event, whose outcome the merge does not read, now or at the latest by
    // the next FinishEvents or CloseEvent, in the events' order.
    virtual void DeferEvent(int gate) { CloseEvent(gate); }
    virtual void FinishEvents() {}
    // The time that windows events: the stamp, or the arrival with its rise time.
    std::int64_t EventTime(const TAG_EV_DATA_OUT& hit) const;

    std::vector<Point3> positions_;
    bool windowOnArrival_ = false;
    // The open event: sensor, buffer index and arrival (µs after its first stamp) of each hit.
    std::vector<int> eventSensor_;
    std::vector<int> eventHit_;
    std::vector<double> eventArrival_;
    std::vector<char> inEvent_;
    std::vector<std::int64_t> currentArrival_;
};
