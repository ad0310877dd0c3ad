#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The kernel's controls that the calibration run drives: the system's state, the members'
// gains and thresholds, the automatic threshold, the modules' calibrators, the alarm
// processing of the run's events and the calibration-state word. The program hands an
// adapter over the kernel; tests a fake that records the calls.
class ICalibrControl {
public:
    virtual ~ICalibrControl() = default;
    // 0 stopped, 1 running, 3 paused.
    virtual std::uint32_t SystemState() const = 0;
    virtual std::uint16_t SystemType() const = 0;
    virtual std::uint32_t MaxChannel() const = 0;
    virtual std::uint32_t ChannelGain(std::uint32_t channel) const = 0;
    virtual void SetChannelGain(std::uint32_t gain, std::uint32_t channel) = 0;
    // Sends the gains set on the channels to the modules.
    virtual void SetUpAllGain() = 0;
    virtual float ChannelThreshold(std::uint32_t channel) const = 0;
    virtual void SetChannelThreshold(float dB, std::uint32_t channel) = 0;
    virtual std::uint32_t ChannelThresholdAdc(std::uint32_t channel) const = 0;
    // A threshold read before, in ADC units and in dB, set back exactly as it was read.
    virtual void RestoreChannelThreshold(std::uint32_t adc, float dB, std::uint32_t channel) = 0;
    virtual void SetAutoThreshold(int on) = 0;
    virtual void GetAThParams(int params[5]) const = 0;
    virtual void SetAThParams(const int params[5]) = 0;
    virtual void SetCalibParams(std::uint32_t channel, std::uint32_t amplitude) = 0;
    // Toggles the channel's calibrator.
    virtual void SwitchCalibr(std::uint32_t channel) = 0;
    virtual bool CalibratorOn(std::uint32_t channel) const = 0;
    virtual void StopCalibr(std::uint32_t channel) = 0;
    // A stage event for the alarm processing.
    // 1 when an alarm of the event took it.
    virtual int CommandProcessing(std::uint32_t code) = 0;
    // The end of the run's data: the run takes the last of what it holds (its last block).
    virtual void StopLoc() = 0;
    virtual void UpdateViewBar() = 0;
    virtual std::int32_t CalibrFlags() const = 0;
    virtual void SetCalibrFlags(std::int32_t flags) = 0;
    // A recorded file is shown or a data file is loading: the run waits.
    virtual bool FileViewBusy() const = 0;
    // The hits taken that the data file could not take, over the program's run so far.
    virtual std::uint64_t HitsNotWritten() const = 0;
};

// What the run needs of the frame beyond the location manager: the results window's
// caption, the calibration panel, the profile switch, the start-calibration command and the
// channel information.
class ICalibrRunHost {
public:
    virtual ~ICalibrRunHost() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    // -1 leaves a value unchanged.
    virtual void SetPanelState(int phase, int mode, int view, int flag) = 0;
    // Back to the profile in use before the run.
    virtual void RestoreProfile() = 0;
    // The panel's start of the calibration (mode 1), as the operator's command runs it.
    virtual void StartCalibrationCommand() = 0;
    virtual void ShowChannelInfo(std::uint32_t channel) = 0;
    // A channel's calibrator was switched on or off: its box in the channel panel shows it
    // (a channel not below the count: every box).
    virtual void RedrawChannelBox(std::uint32_t) {}
    // Removes the run's windows from the frame.
    virtual void CloseWindows() = 0;
    // The text of the measurement's time marker `number` as the program keeps it (of the
    // recording read, under review); empty when the marker has none.
    virtual std::string MarkerText(std::uint32_t number) const = 0;
    // The results window's page records (empty without a window), and their placing.
    virtual std::vector<std::uint8_t> ResultsConfig() const { return {}; }
    virtual void PlaceResults(const std::vector<std::uint8_t>&, std::uint32_t, std::int32_t) {}
    // The same for the pack run-on window.
    virtual std::vector<std::uint8_t> RunOnConfig() const { return {}; }
    virtual void PlaceRunOn(const std::vector<std::uint8_t>&, std::uint32_t, std::int32_t) {}
};
