#pragma once

#include "kernel/data/IDataHardware.h"
#include "kernel/datawiring/IAcqHardware.h"

#include <atomic>

class CHardModule;
class COrvaneHard;
class IAcqHost;
struct HardTopology;

// The hardware model as the data manager (its live data, its data-file loaders and its
// waveforms), the decoders and the alarms read it: the one hardware-side adapter of the data
// manager. Nothing here sends to a window: a new automatic threshold is applied to the module
// and the data manager tells the windows itself.
class COrvaneAcqHardware : public IDataHardware, public IAcqHardware {
public:
    explicit COrvaneAcqHardware(COrvaneHard& hard) : hard_(hard) {}

    // Board states, service records and radio plans are written to the data file unless this
    // is switched off (on by default).
    void SetServiceSwitch(bool on) { serviceSwitch_ = on; }
    // Where a waveform's time basis comes from (the decoders' host: the measurement's start
    // and the time quantum); without it waveforms are timed 0.
    void SetTimeSource(const IAcqHost* host) { timeSource_ = host; }

    // IDataHardware
    std::uint32_t GetMaxChannel() const override;
    bool ChannelFromDevice(std::uint32_t deviceId, std::uint32_t* index) const override;
    std::uint16_t GetMaxAmplitude() const override;
    TAG_AETIME GetStartTime() const override;
    bool IsAutoThreshold(std::uint32_t channel) const override;
    AutoThresholdSettings GetAutoThresholdSettings() const override;
    void GetThresholdRange(std::uint32_t channel, std::uint32_t* low, std::uint32_t* high) const override;
    std::uint32_t GetChannelThreshold(std::uint32_t channel) const override;
    double GetMicroVoltsPerAdc(std::uint32_t channel) const override;
    void ApplyThreshold(std::uint32_t channel, std::uint32_t threshold) override;
    std::int32_t GetChannelGain(std::uint32_t channel) const override;
    int ApplyChannelStatus(const TAG_CHAN_STATUS_OUT& record, std::uint32_t* output) override;
    void RefreshThreshold(std::uint32_t channel) override;
    double AmplitudeMicroVolts(const TAG_EV_DATA_OUT& hit) const override;
    double AmplitudeDb(const TAG_EV_DATA_OUT& hit) const override;
    double EnergyValue(const TAG_EV_DATA_OUT& hit, double factoredEnergy) const override;
    double EnergySecondValue(const TAG_EV_DATA_OUT& hit, double factoredEnergy) const override;
    double AmpRmsDb(const TAG_EV_DATA_OUT& hit, double* rms) const override;
    void ConvertHit(const TAG_EV_DATA_OUT& hit, double factoredEnergy, HitValues* out) const override;
    bool ConvertsByQuantity(std::uint32_t channel) const override;
    int GetSdoState() const override;
    TAG_AETIME ConvertOscTime(std::uint32_t channel, std::uint32_t ticks, std::uint16_t fraction) const override;
    std::uint32_t GetChannelColor(std::uint32_t channel) const override;
    float GetChannelThresholdDb(std::uint32_t channel) const override;

    // Both sides (the data manager and the decoders ask the same)
    void SetCurrentGain(std::uint32_t channel, std::int32_t gain) override;
    int EnergyMode(std::uint32_t channel) const override;
    bool GetOscInput(std::uint32_t channel, std::uint32_t input, TAG_SDO_WAVE* block) const override;
    void SetOscInput(std::uint32_t channel, std::uint32_t input, const TAG_SDO_WAVE& block) override;
    void RestartOscCapture(std::uint32_t deviceId, std::int32_t input) override;

    // IAcqHardware
    std::int16_t TimeCorrection(std::uint32_t channel) const override;
    std::uint32_t BoardVersion(std::uint32_t channel) const override;
    std::uint32_t BoardTypeCode() const override;
    std::int32_t BaseGain(std::uint32_t channel) const override;
    std::uint32_t ContrVersion() const override;
    std::uint16_t SystemType() const override;
    std::uint32_t BoardChannels(std::uint16_t board) const override;
    std::uint32_t BoardName(std::uint16_t board) const override;
    std::uint32_t ModuleOrder(std::uint16_t board) const override;
    bool FindRadioModule(std::int32_t radio, std::uint32_t* channel) const override;
    bool IsChannelActive(std::uint32_t channel) const override;
    void SwitchChannelOff(std::uint32_t channel) override;
    std::string ModuleName(std::uint32_t channel) const override;
    void SetModuleTables(std::uint32_t channel, unsigned firstIndex, std::uint16_t firstValue,
                         unsigned secondIndex, std::uint16_t secondValue) override;
    bool ServiceSwitch() const override { return serviceSwitch_.load(); }
    bool RecordsOscInput1(std::uint32_t channel) const override;
    double AmplitudeDb(double amplitude, std::uint32_t channel, std::int32_t gain) const override;
    double EnergyValue(double energy, std::uint32_t channel, std::int32_t gain) const override;
    double EnergySecondValue(double energy, std::uint32_t channel, std::int32_t gain) const override;
    double NoiseValue(std::uint32_t level, std::uint32_t channel, std::int32_t gain) const override;
    double Parametric(double value, std::uint32_t channel, std::uint32_t input) const override;
    int SdoState() const override;
    std::uint32_t ChannelColor(std::uint32_t channel) const override;
    float ChannelThresholdDb(std::uint32_t channel) const override;
    void SetOscCapture(bool on) override;
    bool DeviceOfChannel(std::uint32_t channel, std::uint32_t* deviceId, std::uint16_t* module) const override;
    std::uint32_t ChannelCount() const override;
    IDeviceApi& Device() override;

private:
    std::uint32_t positionOf(std::uint16_t board) const;
    // The model's current topology as this thread last took it (see the source file).
    const HardTopology& sources() const;
    const CHardModule* moduleOf(std::uint32_t channel) const;

    COrvaneHard& hard_;
    std::atomic<bool> serviceSwitch_{true};
    const IAcqHost* timeSource_ = nullptr;
};
