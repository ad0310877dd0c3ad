#pragma once

#include "kernel/acquisition/IAcqHost.h"

#include <atomic>
#include <cstdint>
#include <functional>

class CAlarmStorage;
class CDataMan;
class CKernel;
class IAcqHardware;
class IDataHardware;

namespace plat {
class Messenger;
}

// The decoders' host: the data manager's storages and stream, the hardware model and the
// kernel's state and notifications.
//
// Called on the data thread with the data manager's lock held. Whatever reaches a window or
// the main frame (the alarm check, the end of an interval, the limits, a dead module) is sent
// with the lock released; a message box is posted to the user-interface thread so that the
// records keep flowing while it is open. It also gives the time basis with which waveforms
// are timed as hits are.
class CAcqHostLink : public IAcqHost {
public:
    struct Parts {
        CDataMan* dataMan = nullptr;
        IDataHardware* dataHardware = nullptr;
        IAcqHardware* hardware = nullptr;
        CKernel* kernel = nullptr;
        plat::Messenger* messenger = nullptr;
        // 0 stopped, 1 running, 3 paused.
        std::function<int()> systemState;
    };

    explicit CAcqHostLink(const Parts& parts);

    void SetAlarms(CAlarmStorage* alarms) { alarms_ = alarms; }
    // The tick length of the module clocks (0 is refused: every time would be the start).
    void SetTimeQuant(std::uint32_t quant);
    std::uint32_t TimeQuant() const { return quant_.load(); }
    void SetUsePrefilter(bool on) { usePrefilter_ = on; }

    // IHitConversions
    int EnergyMode(std::uint32_t channel) const override;
    double AmplitudeDb(const TAG_EV_DATA_OUT& hit) const override;
    double EnergyValue(const TAG_EV_DATA_OUT& hit, double factoredEnergy) const override;
    double EnergySecondValue(const TAG_EV_DATA_OUT& hit, double factoredEnergy) const override;
    std::uint32_t FlagWord() const override;

    // IAcqHost: state
    int GetSystemState() const override;
    std::uint32_t ChannelCount() const override;
    bool ChannelFromDevice(std::uint32_t deviceId, std::uint32_t* index) const override;
    std::uint16_t MaxAmplitude() const override;
    HardwareTime::Basis TimeBasis(std::uint32_t channel) const override;
    TAG_AETIME IntervalStart() const override;
    std::uint32_t IntervalLengthUs() const override;
    TAG_AETIME Now() const override;

    // hardware model
    std::int32_t BaseGain(std::uint32_t channel) const override;
    std::uint32_t ContrVersion() const override;
    std::uint16_t SystemType() const override;
    std::uint32_t BoardChannels(std::uint16_t board) const override;
    std::uint32_t BoardName(std::uint16_t board) const override;
    std::uint32_t ModuleOrder(std::uint16_t board) const override;
    std::uint32_t ServiceBoards() const override;
    bool FindRadioModule(std::int32_t radio, std::uint32_t* channel) const override;
    bool IsChannelActive(std::uint32_t channel) const override;
    void SetCurrentGain(std::uint32_t channel, std::int32_t gain) override;
    void SetModuleTables(std::uint32_t channel, unsigned firstIndex, std::uint16_t firstValue,
                         unsigned secondIndex, std::uint16_t secondValue) override;
    void OnModuleDead(std::uint32_t channel) override;
    void UpdateRadioStatus(const std::uint16_t (&entries)[2][5]) override;

    // switches
    bool DontWriteData() const override;
    bool DontWritePar() const override;
    bool ServiceSwitch() const override;
    bool UsePrefilter() const override { return usePrefilter_.load(); }
    bool MaxAmpOption() const override;
    WaveformMark::Inputs WaveMark(std::uint32_t channel) const override;

    // storages and stream
    bool StoreHit(const TAG_EV_DATA_OUT& hit) override;
    void CheckAlarms(const TAG_EV_DATA_OUT& hit) override;
    void WriteRecord(const void* body, std::uint16_t kind) override;
    void OnHitWritten(std::uint16_t counts) override;
    bool IsFirstAvgRecord() const override;
    void BeginFirstInterval(TAG_AETIME t) override;
    void MoveIntervalStart(TAG_AETIME t) override;
    bool IsIntervalOver(TAG_AETIME t) const override;
    void EndInterval(TAG_AETIME t) override;
    std::uint32_t LastAccumulatedTicks(std::uint32_t channel, std::uint16_t code) const override;
    void Accumulate(std::uint32_t channel, const AvgContribution& contribution) override;
    void PushNoise(std::uint32_t channel, std::uint32_t level, std::int32_t gain, bool present) override;
    void AddParametric(std::uint32_t channel, std::uint16_t samples, const std::uint16_t (&sums)[4]) override;
    void StoreServiceSlot(std::uint32_t slot, const TAG_MODULE_STATE_OUT& state) override;
    void SetRadioValues(std::uint32_t channel, const std::uint16_t (&values)[5]) override;

private:
    // Shows the dead-module box on the user-interface thread; the caller goes on at once.
    void postErrorBox(const std::string& textUtf8, const std::string& captionUtf8);

    CDataMan& dm_;
    IDataHardware& dataHardware_;
    IAcqHardware& hardware_;
    CKernel& kernel_;
    plat::Messenger* messenger_;
    std::function<int()> systemState_;
    CAlarmStorage* alarms_ = nullptr;
    std::atomic<std::uint32_t> quant_{HardwareTime::kDefaultQuant};
    std::atomic<bool> usePrefilter_{false};
};
