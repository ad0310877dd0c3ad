/*
 * Supplies channel names, profile names and calibrator data from plain public fields that a test
 * may change before or between queries.
 */
#pragma once

#include "main/calibration/ICalibrOptionsKernel.h"

#include <map>

// Channels named "S<n>"; the calibrator words the module emulator reports on the channels set.
class FakeOptionsKernel : public ICalibrOptionsKernel {
public:
    static TAGClbModInfo EmulatorWords() { return {1, 5, 63, 875, 1024, 4096, 40}; }

    std::uint32_t MaxChannel() const override { return channels; }
    // Channel numbers count from 0 and names from 1, so channel 0 is "S1".
    std::string ChannelName(std::uint32_t channel) const override { return "S" + std::to_string(channel + 1); }
    bool CalibratorInfo(std::uint32_t channel, TAGClbModInfo* info) const override
    {
        // The map starts empty, so every channel reports no calibrator until a test adds one; on
        // false, *info is left untouched.
        const auto it = calibrators.find(channel);
        if (it == calibrators.end())
            return false;
        *info = it->second;
        return true;
    }
    std::vector<std::string> ProfileNames() const override { return profiles; }
    bool LiveSystem() const override { return live; }

    std::uint32_t channels = 8;
    std::map<std::uint32_t, TAGClbModInfo> calibrators;
    std::vector<std::string> profiles{"Daily", "Testing"};
    bool live = true;
};
