/*
 * Stands in for the kernel controls and the host window that a calibration run drives, with no
 * hardware behind them. The control double holds per-channel state in public maps that a test can
 * preset and inspect, and its journal puts gain changes, calibrator switching and stage events
 * into one sequence. The host double records what the run reports, and both offer optional
 * callbacks through which a test reacts to a request.
 */
#pragma once

#include "main/calibration/ICalibrControl.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// A kernel that keeps the controls the run drives and journals every change in order
// ("gain 60 ch0", "switch ch1 on", "stop ch1", "event 34" ...).
class FakeCalibrControl : public ICalibrControl {
public:
    // Fills every channel below the count, because the getters for gain and threshold use at(),
    // which throws for a channel that has no entry.
    explicit FakeCalibrControl(std::uint32_t channels) : channels_(channels)
    {
        for (std::uint32_t c = 0; c < channels; ++c) {
            gains[c] = 40;
            thresholds[c] = 30.0f;
            // Gain 40 with 30 dB gives 10^(70/20) = 3162.3, divided by 305.18 is 10.36, so each
            // channel starts at 10 units.
            adcThresholds[c] = AdcOf(30.0f, 40);
        }
    }
    std::uint32_t SystemState() const override { return state; }
    std::uint16_t SystemType() const override { return type; }
    std::uint32_t MaxChannel() const override { return channels_; }
    std::uint32_t ChannelGain(std::uint32_t c) const override { return gains.at(c); }
    void SetChannelGain(std::uint32_t gain, std::uint32_t c) override
    {
        // The ADC threshold is not recomputed here: it keeps the value of the old gain until the
        // threshold is set again.
        gains[c] = gain;
        journal.push_back("gain " + std::to_string(gain) + " ch" + std::to_string(c));
    }
    void SetUpAllGain() override {}
    float ChannelThreshold(std::uint32_t c) const override { return thresholds.at(c); }
    void SetChannelThreshold(float dB, std::uint32_t c) override
    {
        thresholds[c] = dB;
        // Uses the gain in force now, so the order of gain and threshold calls matters: 30 dB
        // gives 10 units at gain 40 but 103 at gain 60.
        adcThresholds[c] = AdcOf(dB, gains.at(c));
    }
    std::uint32_t ChannelThresholdAdc(std::uint32_t c) const override { return adcThresholds.at(c); }
    void RestoreChannelThreshold(std::uint32_t adc, float dB, std::uint32_t c) override
    {
        // Both values are stored as given, without conversion, so a saved pair comes back exactly
        // even if the gain has changed since.
        adcThresholds[c] = adc;
        thresholds[c] = dB;
    }
    // The kernel's conversion of a dB threshold at a gain into ADC units, truncated, for
    // modules of a 305.18 uV step and a Din of 1000.
    // A threshold beyond the ADC's range (as a damaged scheme can ask) is held at its ends.
    static std::uint32_t AdcOf(float dB, std::uint32_t gain)
    {
        const double units = std::trunc(std::pow(10.0, (double(dB) + gain) / 20.0) / 305.17578125);
        // Written as a negated comparison so that NaN also yields 0; converting NaN or an
        // out-of-range double to an integer would be undefined.
        if (!(units > 0.0))
            return 0;
        return units >= 65535.0 ? 65535u : static_cast<std::uint32_t>(units);
    }
    void SetAutoThreshold(int on) override { autoThreshold = on; }
    void GetAThParams(int p[5]) const override
    {
        for (int i = 0; i < 5; ++i)
            p[i] = ath[i];
    }
    void SetAThParams(const int p[5]) override
    {
        for (int i = 0; i < 5; ++i)
            ath[i] = p[i];
    }
    void SetCalibParams(std::uint32_t c, std::uint32_t amplitude) override { amplitudes[c] = amplitude; }
    void SwitchCalibr(std::uint32_t c) override
    {
        // Works as a toggle: erase returns 0 only when the calibrator was off, and then it is
        // turned on. Two calls in a row leave it off.
        const bool on = calibrators.erase(c) == 0;
        if (on)
            calibrators.insert(c);
        journal.push_back("switch ch" + std::to_string(c) + (on ? " on" : " off"));
    }
    bool CalibratorOn(std::uint32_t c) const override { return calibrators.count(c) != 0; }
    std::uint64_t HitsNotWritten() const override { return notWritten; }
    void StopCalibr(std::uint32_t c) override
    {
        // Stopping a calibrator that is already off leaves no journal entry, so each "stop" line
        // marks a real change.
        if (calibrators.erase(c) != 0)
            journal.push_back("stop ch" + std::to_string(c));
    }
    int CommandProcessing(std::uint32_t code) override
    {
        events.push_back(code);
        journal.push_back("event " + std::to_string(code));
        return 1;
    }
    void StopLoc() override
    {
        if (onStopLoc)
            onStopLoc();
    }
    void UpdateViewBar() override {}
    std::int32_t CalibrFlags() const override { return flags; }
    void SetCalibrFlags(std::int32_t f) override { flags = f; }
    bool FileViewBusy() const override { return fileView; }

    std::uint32_t state = 1;
    std::uint16_t type = 1;
    std::map<std::uint32_t, std::uint32_t> gains, amplitudes;
    std::map<std::uint32_t, float> thresholds;
    std::map<std::uint32_t, std::uint32_t> adcThresholds;
    int autoThreshold = 0;
    int ath[5] = {1, 2, 3, 4, 5};
    std::set<std::uint32_t> calibrators;
    std::vector<std::uint32_t> events;
    std::vector<std::string> journal;
    std::int32_t flags = 0;
    bool fileView = false;
    std::uint64_t notWritten = 0;
    std::function<void()> onStopLoc;

private:
    std::uint32_t channels_;
};

// Host side of the run: keeps captions, panel states and channel requests in call order, and just
// counts window closings and profile restores.
class FakeCalibrRunHost : public ICalibrRunHost {
public:
    void SetCaption(const std::string& caption) override { captions.push_back(caption); }
    void SetPanelState(int phase, int mode, int view, int flag) override
    {
        panel.push_back({phase, mode, view, flag});
    }
    void RestoreProfile() override { ++profileRestored; }
    void StartCalibrationCommand() override
    {
        // Without a callback the command is dropped; a test that wants the next stage to follow
        // must start it from here.
        if (onStartCalibration)
            onStartCalibration();
    }
    void ShowChannelInfo(std::uint32_t channel) override { shown.push_back(channel); }
    void CloseWindows() override { ++closed; }
    void RedrawChannelBox(std::uint32_t channel) override { redrawn.push_back(channel); }
    std::string MarkerText(std::uint32_t number) const override
    {
        return number < markerTexts.size() ? markerTexts[number] : std::string();
    }

    std::vector<std::string> captions;
    std::vector<std::vector<int>> panel;
    int profileRestored = 0, closed = 0;
    std::vector<std::uint32_t> shown;
    std::vector<std::uint32_t> redrawn;
    std::function<void()> onStartCalibration;
    std::vector<std::string> markerTexts;
};
