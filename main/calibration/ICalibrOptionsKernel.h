#pragma once

#include "kernel/hardware/TagCalibrDefMod.h"

#include <cstdint>
#include <string>
#include <vector>

// The kernel as the calibration options dialog reads it.
class ICalibrOptionsKernel {
public:
    virtual ~ICalibrOptionsKernel() = default;
    virtual std::uint32_t MaxChannel() const = 0;
    virtual std::string ChannelName(std::uint32_t channel) const = 0;
    // False when the channel's module reports no calibrator.
    virtual bool CalibratorInfo(std::uint32_t channel, TAGClbModInfo* info) const = 0;
    virtual std::vector<std::string> ProfileNames() const = 0;
    // The system runs, or recorded data are shown.
    virtual bool LiveSystem() const = 0;
};
