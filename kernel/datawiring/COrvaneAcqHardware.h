#pragma once

#include "kernel/data/IDataHardware.h"
#include "kernel/datawiring/IAcqHardware.h"

#include <atomic>

class CHardModule;
class COrvaneHard;
struct HardTopology;

// The hardware model as the data manager, the decoders and the alarms read it. Nothing here
// sends to a window: a new automatic threshold is applied to the module and the data manager
// tells the windows itself.
class COrvaneAcqHardware : public IDataHardware, public IAcqHardware {
public:
    explicit COrvaneAcqHardware(COrvaneHard& hard) : hard_(hard) {}

    // Board states, service records and radio plans are written to the data file unless this
    // is switched off (on by default).
    void SetServiceSwitch(bool on) { serviceSwitch_ = on; }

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
    void SetCurrentGain(std::uint32_t channel, std::int32_t gain) override;
    void SetModuleTables(std::uint32_t channel, unsigned firstIndex, std::uint16_t firstValue,
                         unsigned secondIndex, std::uint16_t secondValue) override;
    bool ServiceSwitch() const override { return serviceSwitch_.load(); }
    bool RecordsOscInput1(std::uint32_t channel) const override;
    int EnergyMode(std::uint32_t channel) const override;
    double AmplitudeDb(double amplitude, std::uint32_t channel, std::int32_t gain) const override;
    double EnergyValue(double energy, std::uint32_t channel, std::int32_t gain) const override;
    double EnergySecondValue(double energy, std::uint32_t channel, std::int32_t gain) const override;
    double NoiseValue(std::uint32_t level, std::uint32_t channel, std::int32_t gain) const override;
    double Parametric(double value, std::uint32_t channel, std::uint32_t input) const override;
    int SdoState() const override;
    bool GetOscInput(std::uint32_t channel, std::uint32_t input, TAG_SDO_WAVE* block) const override;
    void SetOscInput(std::uint32_t channel, std::uint32_t input, const TAG_SDO_WAVE& block) override;
    std::uint32_t ChannelColor(std::uint32_t channel) const override;
    float ChannelThresholdDb(std::uint32_t channel) const override;
    void RestartOscCapture(std::uint32_t deviceId, std::int32_t input) override;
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
};
