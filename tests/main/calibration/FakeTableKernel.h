#pragma once

#include "main/calibration/ICalibrTableKernel.h"

// Channels named S1, S2 ... with a threshold of 20 dB each.
class FakeTableKernel : public ICalibrTableKernel {
public:
    std::string ChannelName(std::uint32_t channel) const override { return "S" + std::to_string(channel + 1); }
    double ThresholdDb(std::uint32_t) const override { return 20.0; }
};
