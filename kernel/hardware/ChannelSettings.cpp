/*
 * Serves settings by channel index: each lookup asks the hardware model for the module and, when
 * there is none, falls back to a fixed value, while an indexed setter then does nothing. A setter
 * changes the live record first, then the module if the system runs, then the dB arrays and the
 * windows, because the later steps work from the changed record. The conversions meet in a few
 * private helpers that take a module pointer, so a single value looked up by index and a hit
 * passed to ConvertHit go through the same formulas. The threshold arrays hold results computed
 * earlier, so a change of gain or threshold must be followed by RefreshThreshold.
 */
#include "kernel/hardware/ChannelSettings.h"

#include "kernel/hardware/COrvaneHard.h"

#include "common/CfgText.h"
#include "common/RoundToInt.h"
#include "kernel/hardware/IDeviceApi.h"
#include "kernel/hardware/IHardwareHost.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// 20·log10(v), or nothing when v cannot have a logarithm (a step or Din of 0 in damaged
// settings): no infinity may reach a stored value or RoundToInt.
bool db20(double v, double* out)
{
    // Written as a negated comparison so that NaN is refused too: NaN > 0.0 is false, whereas a
    // test for v <= 0.0 would let it through.
    if (!(v > 0.0) || !std::isfinite(v))
        return false;
    *out = 20.0 * std::log10(v);
    return true;
}

} // namespace

ChannelSettings::ChannelSettings(COrvaneHard& hard) : hard_(hard)
{
    // Empty arrays are in place from the start, so the readers can dereference the pointer without
    // a null test and answer 0.0 until RefreshThresholdArrays has run.
    m_thresholds.store(std::make_shared<ThresholdArrays>(0));
}

// ---------------------------------------------------------------------------------------------
// Getters

std::int32_t ChannelSettings::H_GetChannelGain(std::uint32_t index) const
{
    const auto m = hard_.GetModule(index);
    return m ? m->Cur().gain : 0;
}

std::int32_t ChannelSettings::H_GetChannelThresh(std::int32_t index) const
{
    // The sign is tested before the cast, because -1 would otherwise become index 4294967295.
    const auto m = index < 0 ? nullptr : hard_.GetModule(static_cast<std::uint32_t>(index));
    return m ? m->Cur().threshold : 0;
}

float ChannelSettings::H_GetChanneldBThresh(std::uint32_t index) const
{
    const auto m = hard_.GetModule(index);
    return m ? m->Cur().thresholdDb : 0.0f;
}

float ChannelSettings::H_GetChannelDadc(std::uint32_t index) const
{
    const auto m = hard_.GetModule(index);
    return m ? m->Cur().adcStep : 0.0f;
}

int ChannelSettings::H_IsChannelEnabled(std::uint32_t index) const
{
    const auto m = hard_.GetModule(index);
    return m ? m->Cur().enabled : 0;
}

int ChannelSettings::H_IsShowedChannel(std::int32_t index) const
{
    const auto m = index < 0 ? nullptr : hard_.GetModule(static_cast<std::uint32_t>(index));
    return m ? m->Cur().shown : 0;
}

int ChannelSettings::H_IsChannelCalibrated(std::uint32_t index) const
{
    const auto m = hard_.GetModule(index);
    return m ? m->Cur().calibr.on : 0;
}

std::uint32_t ChannelSettings::H_GetChannelColor(std::uint32_t index) const
{
    const auto m = hard_.GetModule(index);
    return m ? m->Cur().colour : 0xE1FFFFu;
}

void ChannelSettings::H_GetOSCColor(std::uint32_t index, std::uint32_t out[2]) const
{
    // Without a module the two colours in out keep what the caller put there.
    if (const auto m = hard_.GetModule(index))
        m->GetOscColours(out);
}

int ChannelSettings::H_IsOSCChannelEnabled(std::uint32_t index, std::uint32_t input) const
{
    const auto m = hard_.GetModule(index);
    // The input is checked before it indexes osc, which is read here for inputs 0 and 1.
    return m && input < 2 ? m->Cur().osc[input].enabled : 0;
}

int ChannelSettings::IsOscRecorded(std::uint32_t index, std::uint32_t input) const
{
    const auto m = hard_.GetModule(index);
    return m && input < 2 ? m->Cur().osc[input].recorded : 0;
}

bool ChannelSettings::GetOscInput(std::uint32_t index, std::uint32_t input, TAG_SDO_WAVE& out) const
{
    const auto m = hard_.GetModule(index);
    // On false, out is left untouched, so the caller must test the result before using it.
    if (!m || input > 1)
        return false;
    out = m->Cur().osc[input];
    return true;
}

void ChannelSettings::SetOscInput(std::uint32_t index, std::uint32_t input, const TAG_SDO_WAVE& wave)
{
    if (const auto m = hard_.GetModule(index))
        hard_.m_host.ChangeLiveRecords([&] { m->SetOscInput(input, wave); });
}

int ChannelSettings::H_GetNumOSC(std::int32_t group) const
{
    int count = 0;
    // The table is held by the loop itself, so the whole count runs over one table even if the
    // hardware model replaces it meanwhile.
    for (const auto topology = hard_.Topology(); const auto& m : topology->channels)
        count += m->CountOsc(group);
    return count;
}

std::vector<TAG_SDO_WAVE> ChannelSettings::H_GetOSCInfo(std::int32_t group) const
{
    std::vector<TAG_SDO_WAVE> out;
    for (const auto topology = hard_.Topology(); const auto& m : topology->channels)
        m->CopyOscInfo(group, out);
    return out;
}

int ChannelSettings::H_GetParEnabled(std::uint32_t index, std::uint32_t input) const
{
    const auto m = hard_.GetModule(index);
    return m && input < 4 ? m->Cur().param[input].enabled : 0;
}

double ChannelSettings::H_GetParChanK1(std::uint32_t index, std::uint32_t input) const
{
    const auto m = hard_.GetModule(index);
    // The fallbacks 1.0 here and 0.0 for K2 form the identity: with a disabled input or no module,
    // Calc_Param returns x unchanged.
    return m && input < 4 && m->Cur().param[input].enabled ? m->Cur().param[input].k1 : 1.0;
}

double ChannelSettings::H_GetParChanK2(std::uint32_t index, std::uint32_t input) const
{
    const auto m = hard_.GetModule(index);
    return m && input < 4 && m->Cur().param[input].enabled ? m->Cur().param[input].k2 : 0.0;
}

bool ChannelSettings::H_GetParScale(std::uint32_t index, std::uint32_t input, std::int32_t* minimum,
                                std::int32_t* maximum) const
{
    const auto m = hard_.GetModule(index);
    if (!m || input > 3)
        return false;
    // The limits come from the First() record and not from the current one, unlike the
    // coefficients K1 and K2. Either pointer may be null when the caller wants one limit.
    if (minimum)
        *minimum = m->First().param[input].scaleMin;
    if (maximum)
        *maximum = m->First().param[input].scaleMax;
    return true;
}

std::u16string ChannelSettings::H_GetParName(std::uint32_t input) const
{
    return input < 4 ? ReadCfgText(hard_.m_system.paramNames[input], 256) : std::u16string();
}

std::uint32_t ChannelSettings::H_GetSdoMaxADCBit() const
{
    std::uint32_t largest = 0;
    for (const auto topology = hard_.Topology(); const auto& m : topology->channels)
        largest = std::max(largest, m->GetLimits().adcRange);
    // Half of the largest range among the channels, so 65536 gives 32768. The value 8192 stands in
    // both for an empty table and for ranges that are all 0.
    return largest == 0 ? 8192 : largest / 2;
}

std::uint32_t ChannelSettings::H_GetSdoMaxBuf() const
{
    const auto t = hard_.Topology();
    // The 2000 applies to an empty table alone: channels whose buffer sizes are all 0 give 0. What
    // is compared is the size of input 0 in each First() record.
    if (t->channels.empty())
        return 2000;
    std::uint32_t largest = 0;
    for (const auto& m : t->channels)
        largest = std::max(largest, m->First().osc[0].bufferSize);
    return largest;
}

double ChannelSettings::H_Get_K_mkV_sdo(std::uint32_t index) const
{
    // The pointer from get() stays valid through the call, since the temporary that owns it lives
    // to the end of the full expression. Storing the raw pointer for later use would break that.
    return scaleOf(hard_.GetModule(index).get());
}

int ChannelSettings::IsEnableParametChan(std::uint32_t index) const
{
    const auto m = hard_.GetModule(index);
    if (!m)
        return 0;
    const TAG_CHANNEL_CFG& r = m->Cur();
    // Board kinds 0, 1 and 10 answer 1 whatever their module number. For the other kinds the
    // answer is 2 for module number 1 and 0 for the rest.
    if (r.boardKind < 2 || r.boardKind == 10)
        return 1;
    return r.moduleNumber == 1 ? 2 : 0;
}

int ChannelSettings::IsEnableParamChan(std::uint32_t index, std::uint32_t input) const
{
    const auto m = hard_.GetModule(index);
    if (!m || input >= 4)
        return 0;
    const TAG_PARAM_CFG& p = m->Cur().param[input];
    // An enabled input whose K1 and K2 are both 0 is reported as disabled, because its conversion
    // would give 0 for every reading.
    if (p.enabled == 0 || p.k1 != 0.0 || p.k2 != 0.0)
        return p.enabled;
    return 0;
}

int ChannelSettings::H_IsAutoThreshold() const
{
    const auto t = hard_.Topology();
    if (t->channels.empty())
        return 0;
    const std::int32_t first = t->channels[0]->Cur().autoThreshold;
    // The result has three states: the common value when the channels agree, or 2 as soon as one
    // differs from the first.
    for (const auto& m : t->channels)
        if (m->Cur().autoThreshold != first)
            return 2;
    return first;
}

bool ChannelSettings::GetThresholdLimits(std::uint32_t index, std::int32_t* minimum, std::int32_t* maximum) const
{
    const auto m = hard_.GetModule(index);
    if (!m)
        return false;
    if (minimum)
        *minimum = m->GetLimits().thresholdMin;
    if (maximum)
        *maximum = m->GetLimits().thresholdMax;
    return true;
}

std::uint32_t ChannelSettings::GetFirmware(std::uint32_t index) const
{
    const auto m = hard_.GetModule(index);
    return m ? m->Firmware() : 0;
}

std::int32_t ChannelSettings::GetPreGain(std::uint32_t index) const
{
    const auto m = hard_.GetModule(index);
    return m ? m->GetPreGain() : 0;
}

std::uint16_t ChannelSettings::GetHighPassAt(std::uint32_t index, std::uint32_t position) const
{
    const auto m = hard_.GetModule(index);
    return m ? static_cast<std::uint16_t>(m->HighPassAt(position)) : 0;
}

std::uint16_t ChannelSettings::GetLowPassAt(std::uint32_t index, std::uint32_t position) const
{
    const auto m = hard_.GetModule(index);
    return m ? static_cast<std::uint16_t>(m->LowPassAt(position)) : 0;
}

int ChannelSettings::GetEnergyMode(std::uint32_t index) const
{
    return EnergyModeOf(hard_.GetModule(index).get());
}

int ChannelSettings::EnergyModeOf(const CHardModule* m)
{
    if (!m)
        return 0;
    const std::uint16_t kind = m->Cur().boardKind;
    // Kind 2 has the mode whatever its firmware, kind 1 from firmware 20040 on: kind 1 with 20039
    // gives 0.
    return kind == 2 || (kind == 1 && m->Firmware() >= 20040) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Setters

void ChannelSettings::H_SetChannelColor(std::uint32_t index, std::uint32_t colour)
{
    if (const auto m = hard_.GetModule(index))
        hard_.m_host.ChangeLiveRecords([&] { m->Cur().colour = colour; });
}

void ChannelSettings::H_ShowChannel(std::uint32_t index)
{
    if (const auto m = hard_.GetModule(index))
        hard_.m_host.ChangeLiveRecords([&] { m->Cur().shown = !m->Cur().shown; });
}

void ChannelSettings::H_ActivateChannel(std::uint32_t index)
{
    const auto m = hard_.GetModule(index);
    if (!m)
        return;
    const TAG_CHANNEL_CFG& r = m->Cur();
    // Copied before the change because r refers to the live record: read afterwards, the flag
    // would already be inverted and the device would get the opposite command.
    const bool wasEnabled = r.enabled != 0;
    hard_.m_host.ChangeLiveRecords([&] { m->Cur().enabled = !wasEnabled; });
    // While the system is stopped the switch changes the record and sends the device nothing.
    if (!hard_.m_running)
        return;
    if (wasEnabled)
        hard_.m_device.Pelkor_Stop(DeviceIdOf(r));
    else
        hard_.m_device.Pelkor_Start(DeviceIdOf(r));
}

int ChannelSettings::H_SwitchCalibr(std::uint32_t index)
{
    const auto m = hard_.GetModule(index);
    // The answer -1 means that the toggle was not tried: there is no such channel, the system is
    // stopped, or the board is of kind 2 or higher.
    if (!m || !hard_.m_running || m->Cur().boardKind >= 2)
        return -1;
    return hard_.ToggleCalibrator(index);
}

void ChannelSettings::H_SetChannelGain(std::int32_t gain, std::uint32_t index)
{
    // Only the low 16 bits select the channel, so 0x10002 addresses channel 2. The masked index is
    // also the one refreshed below.
    index &= 0xFFFF;
    const auto m = hard_.GetModule(index);
    int changed = 0;
    // The callback captures locals by reference and its result is tested right after, so this
    // relies on ChangeLiveRecords running it before it returns.
    if (m)
        hard_.m_host.ChangeLiveRecords([&] { changed = m->SetGain(gain); });
    // The stored dB values have the gain subtracted in them, so a new gain makes them stale even
    // though the threshold in ADC units stays the same.
    if (changed)
        RefreshThreshold(index);
}

void ChannelSettings::H_SetChannelThresh(float dB, std::uint32_t index, std::int32_t gainOffset)
{
    const auto m = hard_.GetModule(index);
    if (!m)
        return;
    const TAG_CHANNEL_CFG& r = m->Cur();
    const double step = r.adcStep;
    // Both values are needed for the way back from dB to ADC units: a step of 0 would divide by
    // zero, and a din of 0 would turn any dB value into threshold 0.
    if (!(step > 0.0) || hard_.m_system.din == 0)
        return;
    // Two amplitudes are summed, one with the gain offset and one without. The factor 0.0005 below
    // is 1/1000 and the half that makes their mean, so an offset of 0 gives the plain inverse of
    // Calc_Amp_dB. With dB 40, gain 20, din 1 and step 0.3, the sum is 1000 + 1000, and 2000 *
    // 0.0005 / 0.3 = 3.33 is cut to 3.
    const double sum = std::pow(10.0, (dB + r.gain + gainOffset) / 20.0) + std::pow(10.0, (dB + r.gain) / 20.0);
    const double adc = std::trunc(sum * hard_.m_system.din * 0.0005 / step);
    // A huge dB value can overflow the power to infinity; the old threshold then stays.
    if (!std::isfinite(adc))
        return;
    // Converting a double outside the range of int32 is undefined, so the value is limited first.
    // The limits are symmetric: the lowest result is -2147483647.
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    const double bounded = adc > kMax ? kMax : adc < -kMax ? -kMax : adc;
    SetChannelThreshold(index, static_cast<std::int32_t>(bounded));
}

void ChannelSettings::SetChannelThreshold(std::uint32_t index, std::int32_t value)
{
    const auto m = hard_.GetModule(index);
    // An unchanged value ends here, without a write to the module or a redraw of the window.
    if (!m || m->Cur().threshold == value)
        return;
    hard_.m_host.ChangeLiveRecords([&] { m->Cur().threshold = value; });
    // ApplySettings is handed flags and not the value, so the record must already hold the new
    // threshold.
    if (hard_.m_running)
        m->ApplySettings(false, true, hard_.m_sdoRecording != 0, false);
    RefreshThreshold(index);
    // The window call takes the index plus one: channel 0 is passed as 1.
    hard_.m_host.D_UpdateShowThresh(static_cast<int>(index + 1));
}

void ChannelSettings::H_RestoreChannelThresh(std::uint32_t index, std::int32_t value, float dB)
{
    const auto m = hard_.GetModule(index);
    // Both values must match for an early return, so a difference in dB alone is still written
    // back.
    if (!m || (m->Cur().threshold == value && m->Cur().thresholdDb == dB))
        return;
    // The pair is written in one change, so that a reader does not meet the new ADC value beside
    // the old dB.
    hard_.m_host.ChangeLiveRecords([&] {
        m->Cur().threshold = value;
        m->Cur().thresholdDb = dB;
    });
    if (hard_.m_running)
        m->ApplySettings(false, true, hard_.m_sdoRecording != 0, false);
    RefreshThreshold(index);
    hard_.m_host.D_UpdateShowThresh(static_cast<int>(index + 1));
}

void ChannelSettings::H_UpdateOSCThres(std::uint32_t index, std::uint32_t input, std::uint32_t value)
{
    const auto m = hard_.GetModule(index);
    if (!m)
        return;
    // No comparison with the old value is made here, unlike SetChannelThreshold: a repeated value
    // is applied and shown again.
    hard_.m_host.ChangeLiveRecords([&] { m->SetOscThreshold(input, static_cast<std::int32_t>(value), hard_.m_system.din); });
    if (hard_.m_running)
        m->ApplyOscThresholds(true, hard_.m_sdoRecording != 0);
    RefreshThreshold(index);
    hard_.m_host.D_UpdateShowThresh(static_cast<int>(index + 1));
}

std::uint32_t ChannelSettings::H_SetAutoThreshold(std::int32_t value)
{
    const auto t = hard_.Topology();
    // One change covers the whole table, after which H_IsAutoThreshold finds the channels in
    // agreement and does not answer 2.
    hard_.m_host.ChangeLiveRecords([&] {
        for (const auto& m : t->channels)
            m->Cur().autoThreshold = value;
    });
    return t->ChannelCount();
}

void ChannelSettings::H_GetAThParams(std::uint32_t* p1, std::uint32_t* p2, std::uint32_t* p3, std::uint32_t* p4,
                                 std::uint32_t* p5) const
{
    std::uint32_t* out[5] = {p1, p2, p3, p4, p5};
    // A null pointer skips its parameter, so a caller can ask for some of the five.
    for (int i = 0; i < 5; ++i)
        if (out[i])
            *out[i] = hard_.m_additional.athParams[i];
}

void ChannelSettings::H_SetAThParams(std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4,
                                 std::uint32_t p5)
{
    const std::uint32_t in[5] = {p1, p2, p3, p4, p5};
    std::copy(in, in + 5, hard_.m_additional.athParams);
}

int ChannelSettings::H_SetCalibParams(std::uint32_t index, std::uint32_t amplitude)
{
    const auto m = hard_.GetModule(index);
    if (!m || m->Cur().boardKind >= 2)
        return 0;
    TAGCalibrDefMod& c = m->Cur().calibr;
    // One code step in amplitude units. It divides the amplitude below, so a product that is zero,
    // negative or not finite is refused before the record is touched.
    const double step = static_cast<double>(c.stepFactor) * c.stepNumerator;
    if (!(step > 0.0) || !std::isfinite(step))
        return 0;
    // Adds a half and cuts, which rounds halves up for values that are not negative.
    auto r = [](double v) { return std::trunc(v + 0.5); };
    // The code limits are turned into amplitude limits and the request is clamped between them,
    // which needs codeMin not above codeMax. With step 2.5 and codes 1 to 100 the limits are 3 and
    // 250: a request of 1000 becomes 250 and code 100. A request of 11 gives code 4, while the
    // stored amplitude stays 11 and not 4 * 2.5.
    const double low = r(step * m->GetLimits().calibrator.codeMin);
    const double high = r(step * m->GetLimits().calibrator.codeMax);
    const double clamped = std::clamp(static_cast<double>(amplitude), low, high);
    hard_.m_host.ChangeLiveRecords([&] {
        c.code = static_cast<std::int32_t>(r(clamped / step));
        c.amplitude = static_cast<std::int32_t>(clamped);
    });
    // c refers to the live record, so the code sent is the one just computed; the call has to
    // follow the change.
    hard_.m_device.Pelkor_SetCAmp(m->DeviceId(), c.code);
    return 1;
}

int ChannelSettings::H_GetCalibStruct(std::uint32_t index, TAGCalibrDefMod* def, TAGClbModInfo* info) const
{
    const auto m = hard_.GetModule(index);
    // The result 1 with both pointers null still tells the caller that the channel has a
    // calibrator of the kind handled here.
    if (!m || m->Cur().boardKind >= 2)
        return 0;
    if (def)
        *def = m->Cur().calibr;
    if (info)
        *info = m->GetLimits().calibrator;
    return 1;
}

void ChannelSettings::H_StopCalibr(std::uint32_t index)
{
    if (const auto m = hard_.GetModule(index))
        m->StopCalibrator();
}

// ---------------------------------------------------------------------------------------------
// Conversions

double ChannelSettings::rateOf(const CHardModule* m) const
{
    // The rate divides in the energy and RMS formulas, so 0 must not get out. The fallback of 1000
    // makes their factor 1000 / rate equal to 1; a rate of 2000 kHz makes it 0.5.
    if (!m || m->Cur().osc[0].maxRateKHz == 0)
        return 1000.0;
    return m->Cur().osc[0].maxRateKHz;
}

double ChannelSettings::scaleOf(const CHardModule* m) const
{
    // Without a module one unit counts as 1.0, so conversions that accept a null module still give
    // a number.
    return m ? m->Cur().osc[0].mkvPerUnit : 1.0;
}

double ChannelSettings::Calc_Amp_dB(double x, std::uint32_t index, std::int32_t interval, int useHistory) const
{
    const auto m = hard_.GetModule(index);
    double dB = 0.0;
    // The amplitude is taken relative to din: x = 2 with step 0.5 and din 1 gives 1000, which is
    // 60 dB, and a gain of 20 leaves 40. A refused input returns 0.0, which the caller cannot tell
    // from a true 0 dB.
    if (x <= 0.0 || !m || hard_.m_system.din == 0 ||
        !db20(x * m->Cur().adcStep * 1000.0 / hard_.m_system.din, &dB))
        return 0.0;
    // The interval matters only with the history. RefreshThreshold passes 0 for both and so gets
    // the current gain.
    const std::int32_t gain = useHistory ? hard_.m_host.GetGainHistory(index, static_cast<std::uint32_t>(interval))
                                         : m->Cur().gain;
    return dB - gain;
}

double ChannelSettings::exactAmpDb(const CHardModule* m, double x, std::int32_t gain, bool explicitGain) const
{
    double dB = 0.0;
    if (x <= 0.0 || !m || hard_.m_system.din == 0 ||
        !db20(x * m->Cur().adcStep * 1000.0 / hard_.m_system.din, &dB))
        return 0.0;
    // With explicitGain off, the gain argument is ignored in favour of the channel's current one.
    return dB - (explicitGain ? gain : m->Cur().gain);
}

double ChannelSettings::Calc_Exact_Amp_dB(double x, std::uint32_t index, std::int32_t gain) const
{
    return exactAmpDb(hard_.GetModule(index).get(), x, gain, hard_.m_host.IsExplicitGain());
}

double ChannelSettings::Calc_Ener_dB(double x, std::uint32_t index, std::int32_t interval, int useHistory) const
{
    const auto m = hard_.GetModule(index);
    if (x <= 0.0 || !m)
        return 0.0;
    double s = scaleOf(m.get());
    // With the history the scale is rebuilt from the ADC step and the gain of that interval: a
    // gain of 40 dB divides the step by 100.
    if (useHistory) {
        const double power =
            std::pow(10.0, hard_.m_host.GetGainHistory(index, static_cast<std::uint32_t>(interval)) * 0.05);
        // The power can underflow to 0 at an extremely negative gain; the scale 1.0 then avoids a
        // division by zero.
        s = power == 0.0 ? 1.0 : m->Cur().adcStep / power;
    }
    double dB = 0.0;
    const double energy = x * 1000.0 / rateOf(m.get());
    if (!db20(s, &dB) || !(energy > 0.0))
        return 0.0;
    // The scale is an amplitude and counts 20 dB a decade, through db20, while the energy counts
    // 10. The last 10 dB are the factor 10 that the linear energy formulas multiply by.
    return dB + 10.0 * std::log10(energy) + 10.0;
}

double ChannelSettings::exactEnerDb(const CHardModule* m, double x, std::int32_t gain, bool explicitGain,
                                    const double* stepDb) const
{
    // A null stepDb means that the ADC step has no logarithm, and the result is 0.0 as for a
    // missing module.
    if (x <= 0.0 || !m || !stepDb)
        return 0.0;
    const double g = explicitGain ? gain : m->Cur().gain;
    // With a step of 1 (0 dB), x = 1000, a rate of 1000 kHz and gain 20, this is 0 + 30 - 20 + 10
    // = 20 dB.
    return *stepDb + 10.0 * std::log10(x * 1000.0 / rateOf(m)) - g + 10.0;
}

double ChannelSettings::Calc_Exact_Ener_dB(double x, std::uint32_t index, std::int32_t gain) const
{
    const auto m = hard_.GetModule(index);
    double dB = 0.0;
    // The logarithm is worked out here and passed by pointer, so that ConvertHit can hand the same
    // helper a value it has kept.
    const bool haveDb = m && db20(m->Cur().adcStep, &dB);
    return exactEnerDb(m.get(), x, gain, hard_.m_host.IsExplicitGain(), haveDb ? &dB : nullptr);
}

double ChannelSettings::exactEnerMarse(const CHardModule* m, double x) const
{
    const double s = scaleOf(m);
    // This is the energy of Calc_Exact_Ener_J without the history, times 1000000, before the root
    // is taken. Scale 1, x = 1 and rate 1000 give the root of 10000000, about 3162.
    const double v = s * s * x * 1000.0 / rateOf(m) * 10.0 * 1000000.0;
    return v > 0.0 ? std::sqrt(v) : 0.0;
}

double ChannelSettings::Calc_Exact_Ener_MARSE(double x, std::uint32_t index) const
{
    return exactEnerMarse(hard_.GetModule(index).get(), x);
}

double ChannelSettings::Calc_Exact_Ener_J(double x, std::uint32_t index, std::int32_t interval, int useHistory) const
{
    const auto m = hard_.GetModule(index);
    double s = scaleOf(m.get());
    // The history branch needs the module's ADC step, so without a module the scale stays at 1.0
    // even when the history is asked for.
    if (m && useHistory) {
        const double power =
            std::pow(10.0, hard_.m_host.GetGainHistory(index, static_cast<std::uint32_t>(interval)) * 0.05);
        s = power == 0.0 ? 1.0 : m->Cur().adcStep / power;
    }
    return s * s * x * 1000.0 / rateOf(m.get()) * 10.0;
}

double ChannelSettings::exactAmpRmsDb(const CHardModule* m, double x, std::uint32_t count, std::int32_t gain,
                                      bool explicitGain, double* rms) const
{
    // Set before the early returns, so that the caller finds a defined value in rms on each path.
    if (rms)
        *rms = 1.0;
    if (x <= 0.0 || !m || hard_.m_system.din == 0)
        return 0.0;
    // A count of 0 is taken as 1 to avoid dividing by zero. With x = 400, count 4 and rate 1000
    // the mean is 100 and the RMS value 10.
    const double n = count == 0 ? 1.0 : count;
    const double value = std::sqrt(x / n * 1000.0 / rateOf(m));
    // Handed out before the logarithm, so a step without a dB value still leaves the real RMS
    // value here while the function returns 0.0.
    if (rms)
        *rms = value;
    double dB = 0.0;
    if (!db20(m->Cur().adcStep * value * 1000.0 / hard_.m_system.din, &dB))
        return 0.0;
    return dB - (explicitGain ? gain : m->Cur().gain);
}

double ChannelSettings::Calc_Exact_AmpRms_dB(double x, std::uint32_t count, std::uint32_t index, std::int32_t gain,
                                         double* rms) const
{
    return exactAmpRmsDb(hard_.GetModule(index).get(), x, count, gain, hard_.m_host.IsExplicitGain(), rms);
}

// The flag for the explicit gain is read once, so the values of one hit agree on it. The shared
// units are written without a lock and are matched by step and gain, not by module, so they must
// be kept to one channel and not used by two threads at once.
void ChannelSettings::ConvertHit(const CHardModule* m, const TAG_EV_DATA_OUT& hit, double factoredEnergy,
                                 ChannelUnits& shared, HitValues* out) const
{
    const bool explicitGain = hard_.m_host.IsExplicitGain();
    const double* stepDb = nullptr;
    if (m) {
        const float step = m->Cur().adcStep;
        // Compared bit for bit, so that a step that is not a number is never taken as known.
        if (!shared.haveStepDb || std::memcmp(&shared.stepDbOf, &step, sizeof step) != 0) {
            // A failed logarithm is remembered as well: the flag stays false for the same step,
            // stepDb stays null, and the energy in dB comes out as 0.0.
            shared.stepDbValid = db20(step, &shared.stepDb);
            shared.stepDbOf = step;
            shared.haveStepDb = true;
        }
        if (shared.stepDbValid)
            stepDb = &shared.stepDb;
    }
    // The scale of one ADC unit, as Calc_Exact_Amp_mkV takes it.
    double k = 1.0;
    if (m && explicitGain) {
        const float step = m->Cur().adcStep;
        // haveScale is needed because the initial step 0 and gain 0 could match a real hit, which
        // would then get the initial scale 1 without ScaleAtGain being asked.
        if (!shared.haveScale || shared.scaleGainOf != hit.gain ||
            std::memcmp(&shared.scaleStepOf, &step, sizeof step) != 0) {
            shared.scaleAtGain = m->ScaleAtGain(hit.gain);
            shared.scaleStepOf = step;
            shared.scaleGainOf = hit.gain;
            shared.haveScale = true;
        }
        k = shared.scaleAtGain;
    } else if (m) {
        k = scaleOf(m);
    }
    // A zero amplitude gives 1.0 and not 0, just as Calc_Exact_Amp_mkV does; the two must stay
    // alike.
    out->microVolts = hit.amplitude == 0 ? 1.0 : k * hit.amplitude;
    out->amplitudeDb = exactAmpDb(m, hit.amplitude, hit.gain, explicitGain);
    out->energy = exactEnerDb(m, factoredEnergy, hit.gain, explicitGain, stepDb);
    out->energySecond = exactEnerMarse(m, factoredEnergy);
    // The RMS takes the hit's own energy, not factoredEnergy, and its duration as the count.
    // Passing the factored energy would carry the channel's energy factor into the RMS.
    out->rmsDb = exactAmpRmsDb(m, static_cast<double>(HitEnergy(hit)), hit.duration, hit.gain, explicitGain,
                               &out->rms);
}

bool ChannelSettings::ConvertsByQuantity(const CHardModule* m) const
{
    return m != nullptr && hard_.m_system.din != 0;
}

std::int32_t ChannelSettings::Calc_Amp_mkV(std::int16_t x, std::uint32_t index, std::int32_t gain) const
{
    // Zero stays 0 here, whereas Calc_Exact_Amp_mkV turns it into 1.0, so the two cannot be
    // swapped.
    if (x == 0)
        return 0;
    const auto m = hard_.GetModule(index);
    const double k = !m ? 1.0 : hard_.m_host.IsExplicitGain() ? m->ScaleAtGain(gain) : scaleOf(m.get());
    return RoundToInt(k * x);
}

double ChannelSettings::Calc_Exact_Amp_mkV(std::int16_t x, std::uint32_t index, std::int32_t gain) const
{
    if (x == 0)
        return 1.0;
    const auto m = hard_.GetModule(index);
    const double k = !m ? 1.0 : hard_.m_host.IsExplicitGain() ? m->ScaleAtGain(gain) : scaleOf(m.get());
    return k * x;
}

double ChannelSettings::H_Calc_sdo_dB(std::uint32_t x, std::uint32_t index) const
{
    if (x == 0 || hard_.m_system.din == 0)
        return 0.0;
    double dB = 0.0;
    // No gain is subtracted, as in Calc_Ener_dB without the history: there scaleOf takes the place
    // of the step already divided by the gain.
    return db20(scaleOf(hard_.GetModule(index).get()) * x * 1000.0 / hard_.m_system.din, &dB) ? dB : 0.0;
}

double ChannelSettings::Calc_Param(double x, std::uint32_t index, std::uint32_t input) const
{
    // With K1 = 2 and K2 = 5 a reading of 3 becomes 11.
    return H_GetParChanK2(index, input) + H_GetParChanK1(index, input) * x;
}

// ---------------------------------------------------------------------------------------------
// Threshold arrays and scales

double ChannelSettings::GetThresholdDb(std::uint32_t index) const
{
    // One pointer is loaded and used for both the size test and the read, so a swap of the arrays
    // in between cannot put the index out of bounds.
    const auto a = m_thresholds.load();
    return index < a->dB.size() ? a->dB[index].load() : 0.0;
}

double ChannelSettings::GetDbPerAdc(std::uint32_t index) const
{
    const auto a = m_thresholds.load();
    return index < a->dBOne.size() ? a->dBOne[index].load() : 0.0;
}

void ChannelSettings::RefreshThresholdArrays()
{
    const std::uint32_t count = hard_.GetMaxChannel();
    auto arrays = m_thresholds.load();
    if (arrays->dB.size() != count) {
        // A new pair of arrays, published whole: a reader holds either the old pair or the new.
        arrays = std::make_shared<ThresholdArrays>(count);
        // Stored before it is filled, because RefreshThreshold writes into the arrays it loads
        // from m_thresholds. Until the loop below reaches a channel, a reader gets 0.0 for it.
        m_thresholds.store(arrays);
    }
    for (std::uint32_t i = 0; i < count; ++i)
        RefreshThreshold(i);
}

void ChannelSettings::RefreshThreshold(std::uint32_t index)
{
    const auto a = m_thresholds.load();
    const auto m = hard_.GetModule(index);
    // The arrays may still have the old channel count when a setter calls this; an index past
    // their end is left for RefreshThresholdArrays.
    if (!m || index >= a->dB.size())
        return;
    // The threshold is read as an unsigned 16-bit value: -1 counts as 65535, and 65546 as 10.
    const double dB = Calc_Amp_dB(static_cast<std::uint16_t>(m->Cur().threshold), index, 0, 0);
    a->dB[index] = dB;
    // The dB of one unit is kept for a threshold above 0 dB and is 0.0 otherwise, so readers must
    // be ready for 0.0 before dividing by it.
    a->dBOne[index] = dB > 0.0 ? Calc_Amp_dB(1, index, 0, 0) : 0.0;
}

void ChannelSettings::RefreshScales()
{
    const auto t = hard_.Topology();
    // The modules are updated in one change. The threshold arrays need no refresh after it, since
    // their dB values come from the ADC step and the gain and not from scaleOf.
    hard_.m_host.ChangeLiveRecords([&] {
        for (const auto& m : t->channels)
            m->UpdateScale();
    });
}
