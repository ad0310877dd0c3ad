/*
 * Converts the raw amplitude and energy of hits into physical units and decibels. Assign copies
 * the file's tables and must come first, since the conversions index those copies by channel
 * without a range check. Gain changes move the gain in force and its cached scale together, while
 * the starting gains are kept aside so that a new pass can begin from them.
 */
#include "main/post/filter/engine/FilterChannels.h"

#include "common/RoundToInt.h"
#include "main/post/filter/engine/FileChannelTables.h"

#include <algorithm>
#include <cmath>

namespace {

double ScaleAt(double adcScale, double gainDb)
{
    // Decibels become a voltage ratio: 40 dB gives 10^2 = 100, so an ADC scale of 5 becomes 0.05.
    // The power reaches 0 only by underflow at a hugely negative gain, and 1.0 then avoids the
    // division.
    const double p = std::pow(10.0, gainDb * 0.05);
    return p == 0.0 ? 1.0 : adcScale / p;
}

} // namespace

void FilterChannels::Assign(const FileChannelTables& tables, bool eventGainInRecord, std::int32_t startTime)
{
    adcScale_ = tables.adcScale;
    gainDb_ = tables.gainDb;
    initGainDb_ = tables.gainDb;
    loadOhm_ = tables.loadOhm;
    // A divisor of 0 would make every energy infinite.
    for (std::uint32_t& ohm : loadOhm_)
        if (ohm == 0)
            ohm = 1000;
    dbBase_ = tables.dbBase;
    eventGainInRecord_ = eventGainInRecord;
    startTime_ = startTime;
    // Comes last, because it works from the scales and gains just copied.
    UpdateGainFactors();
}

void FilterChannels::SetGain(std::uint32_t channel, double gainDb)
{
    if (channel >= Count())
        return;
    gainDb_[channel] = gainDb;
    gainFactor_[channel] = ScaleAt(adcScale_[channel], gainDb);
}

void FilterChannels::RestoreInitialGains()
{
    gainDb_ = initGainDb_;
    UpdateGainFactors();
}

std::uint32_t FilterChannels::UpdateGainFactors()
{
    gainFactor_.resize(adcScale_.size());
    for (std::size_t i = 0; i < adcScale_.size(); ++i)
        gainFactor_[i] = ScaleAt(adcScale_[i], gainDb_[i]);
    return Count();
}

double FilterChannels::ScaleForGain(std::uint32_t channel, std::int32_t gainDb) const
{
    // Without a gain per record the argument is ignored and the cached scale of the gain in force
    // is used.
    if (!eventGainInRecord_)
        return gainFactor_[channel];
    return ScaleAt(adcScale_[channel], gainDb);
}

double FilterChannels::AmplitudeMcv(const TAG_EV_DATA_OUT& hit) const
{
    if (hit.amplitude == 0)
        return 0.0;
    return ScaleForGain(hit.channel, hit.gain) * hit.amplitude;
}

double FilterChannels::AmplitudeDb(const TAG_EV_DATA_OUT& hit) const
{
    if (hit.amplitude == 0 || dbBase_ == 0.0)
        return 0.0;
    const double gain = eventGainInRecord_ ? hit.gain : gainDb_[hit.channel];
    // Subtracting the gain in dB equals dividing by its ratio. With scale 1, reference 1000,
    // amplitude 100 and gain 20, the logarithm is taken of 100, giving 40 - 20 = 20 dB.
    return 20.0 * std::log10(adcScale_[hit.channel] / dbBase_ * hit.amplitude * 1000.0) - gain;
}

std::int32_t FilterChannels::AmplitudeDbRounded(const TAG_EV_DATA_OUT& hit) const
{
    return hit.amplitude == 0 ? 0 : RoundToInt(AmplitudeDb(hit));
}

double FilterChannels::AmplitudeRms(const TAG_EV_DATA_OUT& hit, double energy) const
{
    if (energy <= 0.0)
        return 1.0;
    // A duration of 0 counts as 1 to keep the division finite. Energy 900 over duration 100 with
    // divisor 1000 gives the root of 9, which is 3.
    const double duration = std::max<std::uint32_t>(hit.duration, 1);
    return std::sqrt(energy / duration * 1000.0 / loadOhm_[hit.channel]);
}

double FilterChannels::EnergyJoules(const TAG_EV_DATA_OUT& hit, double energy) const
{
    if (energy <= 0.0)
        return 0.0;
    const double s = ScaleForGain(hit.channel, hit.gain);
    // With s = 2, energy 5 and divisor 1000 this is 4 * 5 * 1 * 10 = 200.
    return s * s * energy * 1000.0 / loadOhm_[hit.channel] * 10.0;
}

double FilterChannels::EnergyDb(const TAG_EV_DATA_OUT& hit, double energy) const
{
    if (energy <= 0.0)
        return 0.0;
    const double s = ScaleForGain(hit.channel, hit.gain);
    // Ten times the logarithm of the EnergyJoules product, taken term by term; the final 1 is the
    // logarithm of its factor 10. A product of 200 gives about 23 dB.
    return 10.0 * (2.0 * std::log10(s) + std::log10(energy * 1000.0 / loadOhm_[hit.channel]) + 1.0);
}

double FilterChannels::EnergyMarse(const TAG_EV_DATA_OUT& hit, double energy) const
{
    if (energy <= 0.0)
        return 0.0;
    const double s = ScaleForGain(hit.channel, hit.gain);
    // The root of the EnergyJoules product times the duration: 200 with duration 50 gives 100.
    return std::sqrt(s * s * energy * 1000.0 / loadOhm_[hit.channel] * 10.0 * hit.duration);
}
