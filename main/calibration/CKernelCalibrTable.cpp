/*
 * Fetches names and decibel thresholds from the kernel on each call, so the table shows current
 * settings.
 */
#include "main/calibration/CKernelCalibrTable.h"

#include "kernel/core/CKernel.h"

std::string CKernelCalibrTable::ChannelName(std::uint32_t channel) const
{
    return kernel_.H_GetChanString(channel, 0, 1, -1);
}

double CKernelCalibrTable::ThresholdDb(std::uint32_t channel) const
{
    return kernel_.H_GetChanneldBThresh(int(channel));
}
