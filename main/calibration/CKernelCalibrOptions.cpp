/*
 * Answers the options' questions by asking the kernel on each call, so names, profiles and state
 * are current ones.
 */
#include "main/calibration/CKernelCalibrOptions.h"

#include "kernel/core/CKernel.h"

std::uint32_t CKernelCalibrOptions::MaxChannel() const { return kernel_.H_GetMaxChannel(); }

std::string CKernelCalibrOptions::ChannelName(std::uint32_t channel) const
{
    return kernel_.H_GetChanString(channel, 0, 1, -1);
}

bool CKernelCalibrOptions::CalibratorInfo(std::uint32_t channel, TAGClbModInfo* info) const
{
    // Only the module info is wanted; the null pointer stands for the kernel's other output.
    return kernel_.H_GetCalibStruct(channel, nullptr, info) != 0;
}

std::vector<std::string> CKernelCalibrOptions::ProfileNames() const
{
    std::vector<std::string> names;
    kernel_.H_GetProfileNames(&names);
    return names;
}

bool CKernelCalibrOptions::LiveSystem() const { return kernel_.GetSystemState() != 0; }
