/*
 * Answers the graph model's questions by passing each call on to the kernel with its arguments
 * unchanged. Results tested against 0 become bool here, so the model does not see the kernel's own
 * flag values; numbers come back as the kernel gives them. Nothing is cached, so an answer
 * reflects the kernel at the time of the call.
 */
#include "main/graphs/model/KernelGraphAdapter.h"

#include "kernel/core/CKernel.h"

bool KernelGraphAdapter::H_IsShowedChannel(int index) const
{
    return kernel_.H_IsShowedChannel(index) != 0;
}

bool KernelGraphAdapter::H_IsShowedServ(std::uint32_t type) const
{
    return kernel_.H_IsShowedServ(type) != 0;
}

float KernelGraphAdapter::H_Get_K_mkV_sdo(std::uint32_t channel) const
{
    return kernel_.H_Get_K_mkV_sdo(channel);
}

double KernelGraphAdapter::H_Calc_sdo_dB(std::uint32_t value, std::uint32_t channel) const
{
    return kernel_.H_Calc_sdo_dB(value, channel);
}

bool KernelGraphAdapter::H_IsOSCAutoScale() const
{
    return kernel_.H_IsOSCAutoScale() != 0;
}

std::uint32_t KernelGraphAdapter::H_GetSdoMaxADCBit() const
{
    return kernel_.H_GetSdoMaxADCBit();
}

bool KernelGraphAdapter::H_IsAutoThreshold() const
{
    return kernel_.H_IsAutoThreshold() != 0;
}

std::uint32_t KernelGraphAdapter::H_GetChannelColor(std::uint32_t index) const
{
    return kernel_.H_GetChannelColor(index);
}

double KernelGraphAdapter::ThresholdDb(std::uint32_t channel) const
{
    return kernel_.ThresholdDb(channel);
}

bool KernelGraphAdapter::IsEnableParamChan(std::uint32_t index, std::uint32_t input) const
{
    return kernel_.IsEnableParamChan(index, input) != 0;
}

std::uint32_t KernelGraphAdapter::GetSystemState() const
{
    return kernel_.GetSystemState();
}

bool KernelGraphAdapter::IsReplayHistory() const
{
    // Read from a kernel field instead of a method; load() fetches it anew, so two calls in a row
    // may differ.
    return kernel_.m_bReplayHistory.load() != 0;
}

void KernelGraphAdapter::MemFailed(const std::string& label, std::size_t bytes)
{
    kernel_.MemFailed(label, bytes);
}
