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

    std::vector<Point3> positions_;
};
