/*
 * Passes the calibration's requests on to the kernel, adapting argument order, integer types and
 * int results to the two interfaces. Nothing is cached, so each query reflects the kernel's state
 * at the moment of the call. Besides plain forwarding, the code chooses how a calibrator is
 * stopped, who hears the end of the run's data, and what counts as a busy file view.
 */
#include "main/calibration/CKernelCalibr.h"

#include "kernel/core/CKernel.h"
#include "kernel/managers/IDataManager.h"

// Only the two decibel figures are handed out; the linear mean and deviation are fetched because
// the kernel call delivers all four. When the kernel returns 0, asl and std are left untouched, so
// the caller must test the result before using them.
bool CKernelCalibr::GetNoiseStatistics(std::uint32_t channel, std::uint16_t seconds, float* asl, float* std)
{
    float mean = 0, meanDb = 0, deviation = 0, deviationDb = 0;
    if (kernel_.D_GetNoiseStatistics(channel, seconds, &mean, &meanDb, &deviation, &deviationDb) == 0)
        return false;
    *asl = meanDb;
    *std = deviationDb;
    return true;
}

double CKernelCalibr::Calc_Exact_Amp_dB(double value, std::uint32_t index, std::int32_t gain) const
{
    return kernel_.Calc_Exact_Amp_dB(value, index, gain);
}

double CKernelCalibr::Calc_Exact_Ener_dB(double value, std::uint32_t index, std::int32_t gain) const
{
    return kernel_.Calc_Exact_Ener_dB(value, index, gain);
}

double CKernelCalibr::ConvertEnergy(const TAG_EV_DATA_OUT* hit) const { return kernel_.ConvertEnergy(hit); }

std::uint32_t CKernelCalibr::SystemState() const { return kernel_.GetSystemState(); }
std::uint16_t CKernelCalibr::SystemType() const { return kernel_.GetSystemType(); }
std::uint32_t CKernelCalibr::MaxChannel() const { return kernel_.H_GetMaxChannel(); }
std::uint32_t CKernelCalibr::ChannelGain(std::uint32_t channel) const { return kernel_.H_GetChannelGain(channel); }

void CKernelCalibr::SetChannelGain(std::uint32_t gain, std::uint32_t channel)
{
    kernel_.H_SetChannelGain(gain, channel);
}

void CKernelCalibr::SetUpAllGain() { kernel_.H_SetUpAllGain(); }

float CKernelCalibr::ChannelThreshold(std::uint32_t channel) const
{
    return kernel_.H_GetChanneldBThresh(int(channel));
}

void CKernelCalibr::SetChannelThreshold(float dB, std::uint32_t channel)
{
    kernel_.H_SetChannelThresh(dB, channel, 0);
}

std::uint32_t CKernelCalibr::ChannelThresholdAdc(std::uint32_t channel) const
{
    return kernel_.H_GetChannelThresh(std::int32_t(channel));
}

// The kernel takes the channel first and this interface takes it last. Both adc and channel are
// std::uint32_t, so swapping them would still compile.
void CKernelCalibr::RestoreChannelThreshold(std::uint32_t adc, float dB, std::uint32_t channel)
{
    kernel_.H_RestoreChannelThresh(channel, adc, dB);
}

void CKernelCalibr::SetAutoThreshold(int on) { kernel_.H_SetAutoThreshold(on); }

// The array order is the kernel's parameter order, the same in SetAThParams, so what is read here
// can be written back unchanged.
void CKernelCalibr::GetAThParams(int p[5]) const { kernel_.H_GetAThParams(&p[0], &p[1], &p[2], &p[3], &p[4]); }

void CKernelCalibr::SetAThParams(const int p[5]) { kernel_.H_SetAThParams(p[0], p[1], p[2], p[3], p[4]); }

void CKernelCalibr::SetCalibParams(std::uint32_t channel, std::uint32_t amplitude)
{
    kernel_.H_SetCalibParams(channel, amplitude);
}

void CKernelCalibr::SwitchCalibr(std::uint32_t channel) { kernel_.H_SwitchCalibr(int(channel)); }
bool CKernelCalibr::CalibratorOn(std::uint32_t channel) const { return kernel_.H_IsChannelCalibrated(channel) != 0; }
// The kernel's stop leaves a calibrator that is switched on alone (it keeps the channel's
// own setting); the run's stop means off, so a calibrator that is on is switched off, also
// once the measurement has stopped. One that is off hears its stop while the modules measure.
void CKernelCalibr::StopCalibr(std::uint32_t channel)
{
    // This test comes first because switching off must also work when the system state is 0.
    if (kernel_.H_IsChannelCalibrated(channel) != 0)
        kernel_.H_SwitchCalibrOff(channel);
    else if (kernel_.GetSystemState() != 0)
        kernel_.H_StopCalibr(channel);
}
int CKernelCalibr::CommandProcessing(std::uint32_t code) { return kernel_.H_CommandProcessing(code); }
void CKernelCalibr::StopLoc()
{
    if (endOfRunData)
        endOfRunData();
    else
        kernel_.N_StopLoc(0);
}
void CKernelCalibr::UpdateViewBar() { kernel_.N_UpdateViewBar(); }
// Reading and storing the flags are two separate steps. A caller that changes one bit through both
// can overwrite a change made in between.
std::int32_t CKernelCalibr::CalibrFlags() const { return kernel_.m_nCalibrFlags.load(); }
void CKernelCalibr::SetCalibrFlags(std::int32_t flags) { kernel_.m_nCalibrFlags.store(flags); }

// A file still being loaded counts as busy just like one already loaded.
bool CKernelCalibr::FileViewBusy() const { return kernel_.m_bDataLoaded != 0 || kernel_.m_bLoading != 0; }

std::uint64_t CKernelCalibr::HitsNotWritten() const
{
    const IDataManager* data = kernel_.GetDataManPtr();
    // Without a data manager the answer is 0, the same as when no hit was left unwritten.
    return data != nullptr ? data->HitsNotWritten() : 0;
}
