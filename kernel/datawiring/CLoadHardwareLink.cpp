/*
 * Passes the loaders' requests on to two objects held by reference, both of which must outlive the
 * link. The hardware model answers for gains, status records, amplitudes and RMS; the acquisition
 * interface takes the current gain and does the two energy conversions. The link keeps no results
 * of its own.
 */
#include "kernel/datawiring/CLoadHardwareLink.h"

#include "kernel/datawiring/IAcqHardware.h"
#include "kernel/hardware/COrvaneHard.h"

#include <cstring>

std::int32_t CLoadHardwareLink::GetChannelGain(std::uint32_t channel) const
{
    return hard_.H_GetChannelGain(channel);
}

void CLoadHardwareLink::SetCurrentGain(std::uint32_t channel, std::int32_t gain)
{
    // With COrvaneAcqHardware behind this reference the call changes nothing, since its
    // SetCurrentGain has an empty body.
    acq_.SetCurrentGain(channel, gain);
}

int CLoadHardwareLink::ApplyChannelStatus(const TAG_CHAN_STATUS_OUT& record, std::uint32_t* output)
{
    // The model reads the record as stored: its bytes, with their length.
    std::uint8_t bytes[sizeof(TAG_CHAN_STATUS_OUT)];
    std::memcpy(bytes, &record, sizeof bytes);
    return hard_.ApplyChannelStatus(bytes, sizeof bytes, output);
}

void CLoadHardwareLink::RefreshThreshold(std::uint32_t channel) { hard_.RefreshThreshold(channel); }

int CLoadHardwareLink::EnergyMode(std::uint32_t channel) const { return hard_.GetEnergyMode(channel); }

double CLoadHardwareLink::AmplitudeMicroVolts(const TAG_EV_DATA_OUT& hit) const
{
    // The conversion is linear but takes a signed 16-bit value: the scale of one ADC unit
    // times the stored amplitude keeps amplitudes above 32767 positive.
    if (hit.amplitude == 0)
        return hard_.Calc_Exact_Amp_mkV(0, hit.channel, hit.gain);
    // Passed directly, 40000 would wrap to -25536 in 16 bits; here it becomes 40000 times the
    // value of one unit.
    return hard_.Calc_Exact_Amp_mkV(1, hit.channel, hit.gain) * hit.amplitude;
}

double CLoadHardwareLink::AmplitudeDb(const TAG_EV_DATA_OUT& hit) const
{
    return hard_.Calc_Exact_Amp_dB(hit.amplitude, hit.channel, hit.gain);
}

double CLoadHardwareLink::EnergyValue(const TAG_EV_DATA_OUT& hit, double factoredEnergy) const
{
    // Only channel and gain come from the hit; the energy is the caller's, already factored.
    return acq_.EnergyValue(factoredEnergy, hit.channel, hit.gain);
}

double CLoadHardwareLink::EnergySecondValue(const TAG_EV_DATA_OUT& hit, double factoredEnergy) const
{
    return acq_.EnergySecondValue(factoredEnergy, hit.channel, hit.gain);
}

double CLoadHardwareLink::AmpRmsDb(const TAG_EV_DATA_OUT& hit, double* rms) const
{
    // Here the energy is taken from the record itself, unfactored.
    return hard_.Calc_Exact_AmpRms_dB(static_cast<double>(HitEnergy(hit)), hit.duration, hit.channel, hit.gain,
                                      rms);
}
