#include "kernel/datawiring/COrvaneAcqHardware.h"

#include "kernel/acquisition/IAcqHost.h"
#include "kernel/hardware/CHardModule.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/HardTopology.h"
#include "kernel/hardware/IDeviceApi.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// What the decoders ask of the model for every record, answered from one topology: the
// channel of each sender and the channels' modules. Each thread keeps its own, so the data
// thread reads it without a lock; it is taken again whenever the model publishes another
// topology. The module settings themselves are read live, as the model's own getters do.
struct HitSources {
    std::uint64_t generation = 0;
    std::shared_ptr<const HardTopology> topology;
    std::unordered_map<std::uint32_t, std::int64_t> channelOf; // -1: no channel
    // What the conversions of each channel's hits share (kept with the settings they came
    // from, so a new topology needs no new ones).
    std::vector<ChannelSettings::ChannelUnits> units;
};

thread_local HitSources t_sources;

} // namespace

const HardTopology& COrvaneAcqHardware::sources() const
{
    HitSources& s = t_sources;
    const std::uint64_t generation = hard_.TopologyGeneration();
    if (s.generation != generation || !s.topology) {
        s.generation = generation;
        s.topology = hard_.Topology();
        s.channelOf.clear();
    }
    return *s.topology;
}

const CHardModule* COrvaneAcqHardware::moduleOf(std::uint32_t channel) const
{
    const HardTopology& t = sources();
    return channel < t.channels.size() ? t.channels[channel].get() : nullptr;
}

// ---- IDataHardware ------------------------------------------------------------------------

std::uint32_t COrvaneAcqHardware::GetMaxChannel() const { return hard_.GetMaxChannel(); }

bool COrvaneAcqHardware::ChannelFromDevice(std::uint32_t deviceId, std::uint32_t* index) const
{
    // The sender's board by its address (on the gateway path not a position), found once per
    // sender and topology.
    sources();
    auto& known = t_sources.channelOf;
    auto it = known.find(deviceId);
    if (it == known.end()) {
        std::uint32_t channel = 0;
        const bool found = hard_.ChannelFromAddress(deviceId, &channel) == 0;
        it = known.emplace(deviceId, found ? std::int64_t{channel} : -1).first;
    }
    if (it->second < 0) {
        *index = 0;
        return false;
    }
    *index = static_cast<std::uint32_t>(it->second);
    return true;
}

std::uint16_t COrvaneAcqHardware::GetMaxAmplitude() const
{
    if (hard_.GetMaxChannel() == 0)
        return 0;
    // Half the ADC range of the widest channel: the largest amplitude a module can report.
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(hard_.H_GetSdoMaxADCBit(), 0xFFFF));
}

TAG_AETIME COrvaneAcqHardware::GetStartTime() const { return hard_.GetStartTime(); }

bool COrvaneAcqHardware::IsAutoThreshold(std::uint32_t channel) const
{
    const auto module = hard_.GetModule(channel);
    return module && module->Cur().autoThreshold != 0;
}

AutoThresholdSettings COrvaneAcqHardware::GetAutoThresholdSettings() const
{
    // The five stored parameters in their order: margin, step, packs, hysteresis, minimum.
    const std::uint32_t* p = hard_.Additional().athParams;
    AutoThresholdSettings s;
    s.marginDb = p[0];
    s.stepDb = p[1];
    s.packs = p[2];
    s.hysteresis = p[3];
    s.minimum = p[4];
    return s;
}

void COrvaneAcqHardware::GetThresholdRange(std::uint32_t channel, std::uint32_t* low,
                                           std::uint32_t* high) const
{
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    hard_.GetThresholdLimits(channel, &minimum, &maximum);
    *low = static_cast<std::uint32_t>(std::max(minimum, 0));
    *high = static_cast<std::uint32_t>(std::max(maximum, 0));
}

std::uint32_t COrvaneAcqHardware::GetChannelThreshold(std::uint32_t channel) const
{
    return static_cast<std::uint32_t>(std::max(hard_.H_GetChannelThresh(static_cast<std::int32_t>(channel)), 0));
}

double COrvaneAcqHardware::GetMicroVoltsPerAdc(std::uint32_t channel) const
{
    const auto module = hard_.GetModule(channel);
    return module ? module->ScaleAtGain(module->Cur().gain) : 0.0;
}

void COrvaneAcqHardware::ApplyThreshold(std::uint32_t channel, std::uint32_t threshold)
{
    const auto module = hard_.GetModule(channel);
    if (!module)
        return;
    // The model's own setter would tell the windows while the data manager holds its lock; the
    // data manager tells them once its storages are consistent again.
    module->Cur().threshold = static_cast<std::int32_t>(threshold);
    if (hard_.IsRunning())
        module->ApplySettings(false, true, hard_.GetSdoState() != 0, false);
    hard_.RefreshThreshold(channel);
}

// ---- IAcqHardware -------------------------------------------------------------------------

std::int16_t COrvaneAcqHardware::TimeCorrection(std::uint32_t channel) const
{
    const CHardModule* m = moduleOf(channel);
    return m ? static_cast<std::int16_t>(m->ModuleTimeOffset() + m->TimeCorrection()) : 0;
}

std::uint32_t COrvaneAcqHardware::BoardVersion(std::uint32_t channel) const
{
    const CHardModule* m = moduleOf(channel);
    return m ? m->Firmware() : 0;
}

std::uint32_t COrvaneAcqHardware::BoardTypeCode() const { return hard_.GetContrCPIIDVersion(); }

std::int32_t COrvaneAcqHardware::BaseGain(std::uint32_t channel) const
{
    const CHardModule* m = moduleOf(channel);
    return m ? m->Cur().gain : 0;
}

std::uint32_t COrvaneAcqHardware::ContrVersion() const { return hard_.GetContrVersion(); }

std::uint16_t COrvaneAcqHardware::SystemType() const { return hard_.GetSystemType(); }

// The 1-based board position of a board address from a record; 0 when no board has it.
// Tables without addresses number their boards by position.
std::uint32_t COrvaneAcqHardware::positionOf(std::uint16_t board) const
{
    if (hard_.Topology()->boardAddresses.empty())
        return board;
    const int p = hard_.BoardPositionOf(board);
    return board != 0 && p >= 0 ? static_cast<std::uint32_t>(p) + 1 : 0;
}

std::uint32_t COrvaneAcqHardware::BoardChannels(std::uint16_t board) const
{
    const auto t = hard_.Topology();
    const std::uint32_t n = positionOf(board);
    return n != 0 && n <= t->boardChannels.size() ? t->boardChannels[n - 1u] : 0;
}

std::uint32_t COrvaneAcqHardware::BoardName(std::uint16_t board) const { return hard_.GetModuleId(positionOf(board)); }

std::uint32_t COrvaneAcqHardware::ModuleOrder(std::uint16_t board) const
{
    return hard_.GetModuleOrder(positionOf(board));
}

bool COrvaneAcqHardware::FindRadioModule(std::int32_t radio, std::uint32_t* channel) const
{
    return hard_.FindRadioModule(radio, channel) != 0;
}

bool COrvaneAcqHardware::IsChannelActive(std::uint32_t channel) const
{
    return hard_.H_IsChannelEnabled(channel) != 0;
}

void COrvaneAcqHardware::SwitchChannelOff(std::uint32_t channel)
{
    // The model switches by toggling; only an enabled channel is toggled off.
    if (hard_.H_IsChannelEnabled(channel) != 0)
        hard_.H_ActivateChannel(channel);
}

std::string COrvaneAcqHardware::ModuleName(std::uint32_t channel) const
{
    return hard_.GetChanString(channel, 0, 1, -1);
}

// The model keeps no separate current gain: the averaged records' gain goes into the records
// themselves and the threshold arrays follow the configured gain.
void COrvaneAcqHardware::SetCurrentGain(std::uint32_t, std::int32_t) {}

// The module reports the filter frequencies it has: the model's tables follow, so that the
// settings offer them and a chosen frequency is sent by its place in the module's own table.
void COrvaneAcqHardware::SetModuleTables(std::uint32_t channel, unsigned firstIndex, std::uint16_t firstValue,
                                         unsigned secondIndex, std::uint16_t secondValue)
{
    if (const auto module = hard_.GetModule(channel))
        module->SetFilterTableEntries(firstIndex, firstValue, secondIndex, secondValue);
}

bool COrvaneAcqHardware::RecordsOscInput1(std::uint32_t channel) const
{
    const CHardModule* m = moduleOf(channel);
    return m && m->Cur().osc[0].recorded != 0;
}

// Asked for every hit: answered from this thread's topology.
int COrvaneAcqHardware::EnergyMode(std::uint32_t channel) const
{
    return ChannelSettings::EnergyModeOf(moduleOf(channel));
}

double COrvaneAcqHardware::AmplitudeDb(double amplitude, std::uint32_t channel, std::int32_t gain) const
{
    return hard_.Calc_Exact_Amp_dB(amplitude, channel, gain);
}

double COrvaneAcqHardware::EnergyValue(double energy, std::uint32_t channel, std::int32_t gain) const
{
    return hard_.Calc_Exact_Ener_dB(energy, channel, gain);
}

double COrvaneAcqHardware::EnergySecondValue(double energy, std::uint32_t channel, std::int32_t) const
{
    return hard_.Calc_Exact_Ener_MARSE(energy, channel);
}

double COrvaneAcqHardware::NoiseValue(std::uint32_t level, std::uint32_t channel, std::int32_t gain) const
{
    const auto module = hard_.GetModule(channel);
    return module ? level * module->ScaleAtGain(gain) : static_cast<double>(level);
}

double COrvaneAcqHardware::Parametric(double value, std::uint32_t channel, std::uint32_t input) const
{
    return hard_.Calc_Param(value, channel, input);
}

int COrvaneAcqHardware::SdoState() const { return hard_.GetSdoState(); }

bool COrvaneAcqHardware::GetOscInput(std::uint32_t channel, std::uint32_t input, TAG_SDO_WAVE* block) const
{
    return block != nullptr && hard_.GetOscInput(channel, input, *block);
}

void COrvaneAcqHardware::SetOscInput(std::uint32_t channel, std::uint32_t input, const TAG_SDO_WAVE& block)
{
    hard_.SetOscInput(channel, input, block);
}

std::uint32_t COrvaneAcqHardware::ChannelColor(std::uint32_t channel) const
{
    return hard_.H_GetChannelColor(channel);
}

float COrvaneAcqHardware::ChannelThresholdDb(std::uint32_t channel) const
{
    return hard_.H_GetChanneldBThresh(channel);
}

void COrvaneAcqHardware::RestartOscCapture(std::uint32_t deviceId, std::int32_t input)
{
    hard_.RearmOscInput(deviceId, input);
}

void COrvaneAcqHardware::SetOscCapture(bool on)
{
    CHardModule::SetAllOscCapture(hard_.Device(), on);
}

bool COrvaneAcqHardware::DeviceOfChannel(std::uint32_t channel, std::uint32_t* deviceId,
                                         std::uint16_t* module) const
{
    const auto m = hard_.GetModule(channel);
    if (!m)
        return false;
    *deviceId = m->DeviceId();
    *module = m->Cur().moduleNumber;
    return true;
}

std::uint32_t COrvaneAcqHardware::ChannelCount() const { return hard_.GetMaxChannel(); }

IDeviceApi& COrvaneAcqHardware::Device() { return hard_.Device(); }

// ---- Data-file loaders ------------------------------------------------------------------------

std::int32_t COrvaneAcqHardware::GetChannelGain(std::uint32_t channel) const
{
    return hard_.H_GetChannelGain(channel);
}

int COrvaneAcqHardware::ApplyChannelStatus(const TAG_CHAN_STATUS_OUT& record, std::uint32_t* output)
{
    // The model reads the record as stored: its bytes, with their length.
    std::uint8_t bytes[sizeof(TAG_CHAN_STATUS_OUT)];
    std::memcpy(bytes, &record, sizeof bytes);
    return hard_.ApplyChannelStatus(bytes, sizeof bytes, output);
}

void COrvaneAcqHardware::RefreshThreshold(std::uint32_t channel) { hard_.RefreshThreshold(channel); }

double COrvaneAcqHardware::AmplitudeMicroVolts(const TAG_EV_DATA_OUT& hit) const
{
    // The conversion is linear but takes a signed 16-bit value: the scale of one ADC unit
    // times the stored amplitude keeps amplitudes above 32767 positive.
    if (hit.amplitude == 0)
        return hard_.Calc_Exact_Amp_mkV(0, hit.channel, hit.gain);
    return hard_.Calc_Exact_Amp_mkV(1, hit.channel, hit.gain) * hit.amplitude;
}

double COrvaneAcqHardware::AmplitudeDb(const TAG_EV_DATA_OUT& hit) const
{
    return hard_.Calc_Exact_Amp_dB(hit.amplitude, hit.channel, hit.gain);
}

double COrvaneAcqHardware::EnergyValue(const TAG_EV_DATA_OUT& hit, double factoredEnergy) const
{
    return EnergyValue(factoredEnergy, hit.channel, hit.gain);
}

double COrvaneAcqHardware::EnergySecondValue(const TAG_EV_DATA_OUT& hit, double factoredEnergy) const
{
    return EnergySecondValue(factoredEnergy, hit.channel, hit.gain);
}

double COrvaneAcqHardware::AmpRmsDb(const TAG_EV_DATA_OUT& hit, double* rms) const
{
    return hard_.Calc_Exact_AmpRms_dB(static_cast<double>(HitEnergy(hit)), hit.duration, hit.channel, hit.gain,
                                      rms);
}

void COrvaneAcqHardware::ConvertHit(const TAG_EV_DATA_OUT& hit, double factoredEnergy, HitValues* out) const
{
    const CHardModule* m = moduleOf(hit.channel);
    auto& units = t_sources.units;
    if (hit.channel >= units.size())
        units.resize(std::size_t{hit.channel} + 1);
    hard_.Channels().ConvertHit(m, hit, factoredEnergy, units[hit.channel], out);
}

bool COrvaneAcqHardware::ConvertsByQuantity(std::uint32_t channel) const
{
    return hard_.Channels().ConvertsByQuantity(moduleOf(channel));
}

// ---- Waveforms --------------------------------------------------------------------------------

int COrvaneAcqHardware::GetSdoState() const { return SdoState(); }

TAG_AETIME COrvaneAcqHardware::ConvertOscTime(std::uint32_t channel, std::uint32_t ticks,
                                              std::uint16_t fraction) const
{
    if (!timeSource_)
        return TAG_AETIME{0, 0};
    return HardwareTime::Convert(timeSource_->TimeBasis(channel), ticks, fraction);
}

std::uint32_t COrvaneAcqHardware::GetChannelColor(std::uint32_t channel) const { return ChannelColor(channel); }

float COrvaneAcqHardware::GetChannelThresholdDb(std::uint32_t channel) const
{
    return ChannelThresholdDb(channel);
}
