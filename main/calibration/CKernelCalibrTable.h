#pragma once

#include "main/calibration/ICalibrTableKernel.h"

class CKernel;

// The calibration results table's view of the running kernel: channel names and thresholds.
class CKernelCalibrTable final : public ICalibrTableKernel {
public:
    explicit CKernelCalibrTable(CKernel& kernel) : kernel_(kernel) {}

    std::string ChannelName(std::uint32_t channel) const override;
    double ThresholdDb(std::uint32_t channel) const override;

private:
    CKernel& kernel_;
};
