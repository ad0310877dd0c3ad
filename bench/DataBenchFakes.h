/*
 * Answers a data manager's questions about the system and its channels with constants, constructor
 * arguments and a little arithmetic, so that nothing outside the run affects its timing.
 * BenchKernel holds the state a run is made with, while BenchHardware turns device numbers into
 * channel indexes and raw hit values into physical ones. The two classes share no state. Requests
 * and settings are mostly accepted and dropped. What does change after construction is
 * BenchKernel's hit counters and gain table, which have no lock, so calls that touch them must not
 * overlap between threads.
 */
#pragma once

#include "kernel/data/IDataHardware.h"
#include "kernel/data/IDataKernel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Stand-ins for the kernel and the hardware model around a data manager under measurement:
// they answer at once and keep nothing, so that the benchmarks time the data manager alone.

class BenchKernel : public IDataKernel {
public:
    // Channels and rows are taken modulo these sizes, so a number out of range shares another
    // entry instead of reaching outside the vector: channel 70 counts as channel 6.
    static constexpr std::uint32_t kMaxChannels = 64;
    static constexpr std::uint32_t kRows = 61;

    // Both tables get their full size here (64 counters, 64 × 61 = 3904 gains) and are never
    // resized, so the calls made during a run allocate nothing.
    BenchKernel(int systemState, bool dataFileView, bool replayHistory)
        : state_(systemState), fileView_(dataFileView), history_(replayHistory),
          counters_(kMaxChannels, 0), gains_(kMaxChannels * kRows, 0)
    {
    }
    int GetSystemState() const override { return state_; }
    bool IsDataFileView() const override { return fileView_; }
    bool IsReplayHistory() const override { return history_; }
    // Every bit reads as set, whatever was passed to SetFlagWord.
    std::uint32_t GetFlagWord() const override { return 0xFFFFFFFF; }
    void SetFlagWord(std::uint32_t) override {}
    void SetDiskFull() override {}
    void ClearHitStatistics() override {}
    void N_StopSystem(int) override {}
    void N_RepeatSystem(int) override {}
    void N_ReadyNew(unsigned) override {}
    void N_ReadyLoc() override {}
    void N_StopLoc(unsigned) override {}
    void L_DirectMsg(const std::string&, const std::string&, int) override {}
    int MemFailed(const std::string&, std::size_t) override { return 0; }
    void ShowFileError(const std::string&, int) override {}

    // A replay at full speed that keeps the hit maxima and the maximum amplitude.
    bool IsReading() const override { return true; }
    void SetDataFileView() override {}
    bool IsAvgClock() const override { return false; }
    bool IsHitMaxOption() const override { return true; }
    bool IsMaxAmpOption() const override { return true; }
    bool IsCoordStatistics() const override { return false; }
    int ReadSpeed() const override { return 9; }
    // Zeroes the counters in place and leaves the gain history as it is.
    void ClearHitCounters() override { std::fill(counters_.begin(), counters_.end(), 0); }
    void CountHit(std::uint32_t channel) override { ++counters_[channel % kMaxChannels]; }
    void SetGainHistory(std::uint32_t channel, std::uint32_t row, std::int32_t gain) override
    {
        // The table is flat, with one channel's rows side by side: channel 2, row 5 is entry 2 ×
        // 61 + 5 = 127. GetGainHistory must use the same formula.
        gains_[(channel % kMaxChannels) * kRows + row % kRows] = gain;
    }
    std::int32_t GetGainHistory(std::uint32_t channel, std::uint32_t row) const override
    {
        return gains_[(channel % kMaxChannels) * kRows + row % kRows];
    }
    void N_SendMarker(std::int32_t) override {}
    void N_SendTime(std::int64_t) override {}
    void CheckUserMessage() override {}

    // No waveforms are recorded.
    bool IsOscRecording() const override { return false; }
    void SetOscRecording(bool) override {}
    bool IsDiskFull() const override { return false; }
    bool IsOscFileView() const override { return false; }
    // 0xFFFF lies beyond the 64 channels counted here, whichever slot is asked for.
    std::uint32_t GetWatchChannel(int) const override { return 0xFFFF; }
    void SetWatchTime(int, TAG_AETIME) override {}
    void H_SetOSCRecFlag(int) override {}
    void N_ReadyNewOSC() override {}
    void N_UpdateSDONum(std::uint32_t) override {}

private:
    int state_;
    bool fileView_;
    bool history_;
    std::vector<std::uint32_t> counters_;
    std::vector<std::int32_t> gains_;
};

// Channels 0 … n−1 answer for modules 1 … n of any board.
class BenchHardware : public IDataHardware {
public:
    BenchHardware(std::uint32_t channels, std::uint32_t threshold)
        : channels_(channels), threshold_(threshold)
    {
    }
    // This is the number of channels, one more than the highest index ChannelFromDevice gives.
    std::uint32_t GetMaxChannel() const override { return channels_; }
    // The low 16 bits are the module, counted from 1, and the upper bits are ignored: 0x00020003
    // is module 3 and gives index 2. On false *index is not written, so the result must be checked
    // before it is used.
    bool ChannelFromDevice(std::uint32_t deviceId, std::uint32_t* index) const override
    {
        const std::uint32_t module = deviceId & 0xFFFF;
        if (module == 0 || module > channels_)
            return false;
        *index = module - 1;
        return true;
    }
    std::uint16_t GetMaxAmplitude() const override { return 32767; }
    TAG_AETIME GetStartTime() const override { return {}; }
    bool IsAutoThreshold(std::uint32_t) const override { return false; }
    AutoThresholdSettings GetAutoThresholdSettings() const override { return {}; }
    void GetThresholdRange(std::uint32_t, std::uint32_t* low, std::uint32_t* high) const override
    {
        *low = 0;
        *high = 0;
    }
    std::uint32_t GetChannelThreshold(std::uint32_t) const override { return threshold_; }
    double GetMicroVoltsPerAdc(std::uint32_t) const override { return 1.0; }
    void ApplyThreshold(std::uint32_t, std::uint32_t) override {}

    // Conversions of the cost of the real ones: a logarithm or a product each.
    std::int32_t GetChannelGain(std::uint32_t) const override { return 40; }
    void SetCurrentGain(std::uint32_t, std::int32_t) override {}
    int ApplyChannelStatus(const TAG_CHAN_STATUS_OUT&, std::uint32_t*) override { return 0; }
    void RefreshThreshold(std::uint32_t) override {}
    int EnergyMode(std::uint32_t) const override { return 1; }
    double AmplitudeMicroVolts(const TAG_EV_DATA_OUT& hit) const override { return hit.amplitude * 1.25; }
    double AmplitudeDb(const TAG_EV_DATA_OUT& hit) const override
    {
        // Adding 1 keeps the logarithm finite for an amplitude of 0, which gives 0 dB; an
        // amplitude of 100 gives 20·log10(126), about 42 dB.
        return 20.0 * std::log10(hit.amplitude * 1.25 + 1.0);
    }
    double EnergyValue(const TAG_EV_DATA_OUT&, double factored) const override { return factored * 0.01; }
    double EnergySecondValue(const TAG_EV_DATA_OUT&, double factored) const override
    {
        // Again 1 is added so that an energy of 0 gives 0; 99 gives 20.
        return 10.0 * std::log10(factored + 1.0);
    }
    double AmpRmsDb(const TAG_EV_DATA_OUT& hit, double* rms) const override
    {
        // A duration of 0 divides by 1 instead. With an energy of 500 and a duration of 4,
        // perCount is 125, *rms is 10 and the result 20 dB.
        const double perCount = double(HitEnergy(hit)) / (hit.duration != 0 ? hit.duration : 1);
        *rms = std::sqrt(perCount * 0.8);
        // An rms of 0 would make the logarithm minus infinity, so 0 dB is returned for it.
        return *rms > 0.0 ? 20.0 * std::log10(*rms) : 0.0;
    }
    // Each value goes with one quantity of the hit, as the kernel's model's do.
    bool ConvertsByQuantity(std::uint32_t) const override { return true; }

    // Waveform capture is off.
    int GetSdoState() const override { return 0; }
    bool GetOscInput(std::uint32_t, std::uint32_t, TAG_SDO_WAVE*) const override { return false; }
    void SetOscInput(std::uint32_t, std::uint32_t, const TAG_SDO_WAVE&) override {}
    TAG_AETIME ConvertOscTime(std::uint32_t, std::uint32_t, std::uint16_t) const override { return {}; }
    std::uint32_t GetChannelColor(std::uint32_t) const override { return 0; }
    float GetChannelThresholdDb(std::uint32_t) const override { return 0.0f; }
    void RestartOscCapture(std::uint32_t, std::int32_t) override {}

private:
    std::uint32_t channels_;
    std::uint32_t threshold_;
};
