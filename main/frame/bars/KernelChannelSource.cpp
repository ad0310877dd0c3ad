/*
 * Answers the channel panel, the view bar and the profile box from one CKernel. Calls are largely
 * forwarded straight, with the kernel's integer flags turned into bool by comparing them with 0.
 * Beyond that, switching a channel's waveforms on also marks them as saved, and the waveform
 * number comes from a callback set from outside, not from the kernel. The kernel is held by
 * reference and must outlive this object.
 */
#include "main/frame/bars/KernelChannelSource.h"

#include "kernel/core/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"

KernelChannelSource::KernelChannelSource(CKernel& kernel)
    : m_kernel(kernel)
{
}

std::uint32_t KernelChannelSource::GetMaxChannel() const { return m_kernel.H_GetMaxChannel(); }
std::uint32_t KernelChannelSource::GetMaxBoard() const { return m_kernel.H_GetMaxBoard(); }

std::uint32_t KernelChannelSource::GetChanBoard(std::uint32_t channel, ChannelBoardInfo& info) const
{
    return m_kernel.H_GetChanBoard(channel, &info.line, &info.number, &info.radio, &info.board, &info.kind);
}

bool KernelChannelSource::IsSingleNumber() const { return m_kernel.H_GetSingleNumber() != 0; }
std::uint32_t KernelChannelSource::GetChannelColor(std::uint32_t channel) const { return m_kernel.H_GetChannelColor(channel); }

bool KernelChannelSource::IsShowedChannel(std::uint32_t channel) const
{
    return m_kernel.H_IsShowedChannel(static_cast<int>(channel)) != 0;
}

bool KernelChannelSource::IsChannelEnabled(std::uint32_t channel) const { return m_kernel.H_IsChannelEnabled(channel) != 0; }
bool KernelChannelSource::IsOscChannelEnabled(std::uint32_t channel) const
{
    return m_kernel.H_IsOSCChannelEnabled(channel, 0) != 0;
}

void KernelChannelSource::ShowChannel(std::uint32_t channel) { m_kernel.H_ShowChannel(channel); }
void KernelChannelSource::ActivateChannel(std::uint32_t channel) { m_kernel.H_ActivateChannel(channel); }
void KernelChannelSource::ActivateOscChannel(std::uint32_t channel)
{
    // Toggled first and read back below, so the saving is switched on only when the toggle has
    // left the waveforms on; switching them off leaves the recorded flag as it was.
    m_kernel.H_ActivateOSCChannel(channel, 0);
    // The operator asks for the channel's waveforms here: they are saved too. A channel is
    // made with its waveforms not saved, and no channel that saves none enables the waveform
    // commands; the oscilloscope settings can still capture a channel without saving it.
    COrvaneHard* hard = m_kernel.GetHardPtr();
    TAG_SDO_WAVE input{};
    // The tests run left to right: recorded is read only once GetOscInput has succeeded, and a
    // null hardware pointer ends the work before it is used.
    if (hard != nullptr && m_kernel.H_IsOSCChannelEnabled(channel, 0) != 0 && hard->GetOscInput(channel, 0, input) &&
        input.recorded == 0) {
        input.recorded = 1;
        // The whole record goes back, so the other fields keep the values just read.
        hard->SetOscInput(channel, 0, input);
    }
}
void KernelChannelSource::UpdateShowChannel() { m_kernel.D_UpdateShowChannel(); }
bool KernelChannelSource::IsChannelCalibrated(std::uint32_t channel) const
{
    return m_kernel.H_IsChannelCalibrated(channel) != 0;
}
int KernelChannelSource::SwitchCalibr(int channel) { return m_kernel.H_SwitchCalibr(channel); }
int KernelChannelSource::GetSystemState() const { return static_cast<int>(m_kernel.GetSystemState()); }
int KernelChannelSource::GetSystemType() const { return m_kernel.GetSystemType(); }
bool KernelChannelSource::IsReviewing() const { return m_kernel.m_bDataLoaded != 0 || m_kernel.m_bOscLoaded != 0; }
const std::int32_t* KernelChannelSource::GetServData() { return m_kernel.D_GetServData(0); }
int KernelChannelSource::GetMaxServ() const { return m_kernel.GetMaxServ(); }
int KernelChannelSource::CalcServ(int value, std::uint32_t index) const { return m_kernel.Calc_Serv(value, index); }
// An empty std::function throws when called, so until the callback is set the number is 0.
std::uint32_t KernelChannelSource::OscWaveNo() const { return waveNumber ? waveNumber() : 0; }

int KernelChannelSource::GetProfileNames(std::vector<std::string>& names) const
{
    return m_kernel.H_GetProfileNames(&names);
}

void KernelChannelSource::SetCurProfile(int profile) { m_kernel.H_SetCurProfile(profile); }
