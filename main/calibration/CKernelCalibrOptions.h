/*
 * Lets the calibration options query channels, calibrators and profiles through an interface,
 * without including the kernel's own header.
 */
#pragma once

#include "main/calibration/ICalibrOptionsKernel.h"

class CKernel;

// The calibration options' view of the running kernel.
class CKernelCalibrOptions final : public ICalibrOptionsKernel {
public:
    explicit CKernelCalibrOptions(CKernel& kernel) : kernel_(kernel) {}

    std::uint32_t MaxChannel() const override;
    std::string ChannelName(std::uint32_t channel) const override;
    bool CalibratorInfo(std::uint32_t channel, TAGClbModInfo* info) const override;
    std::vector<std::string> ProfileNames() const override;
    bool LiveSystem() const override;

private:
    // Held by reference, not owned: the kernel must outlive this object.
    CKernel& kernel_;
};
