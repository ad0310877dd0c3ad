#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the hardware model asks of the kernel that owns it: notifications to the windows,
// the kernel's per-channel gain history and flags, the data manager's service settings,
// allocation-failure reports and string-table texts.
class IHardwareHost {
public:
    virtual ~IHardwareHost() = default;

    // Rebuilds the kernel's per-channel arrays for the new channel count and tells the
    // windows (mode as the model passes it).
    virtual void H_UpdateMaxChan(int mode) = 0;
    // The name of parametric input 0..3 changed.
    virtual void N_UpdateNamePar(int input) = 0;
    virtual void D_UpdateShowThresh(int channel1) = 0;
    virtual void D_UpdateColorChannel() = 0;
    virtual void D_UpdateShowChannel() = 0;
    virtual void H_RestartOSC() = 0;
    // Asks the main program to choose the fonts (notification 21 with the value).
    virtual void N_SelectFont(unsigned /*value*/) {}
    // Clears the data manager's storages of one channel after its settings changed live.
    virtual void ResetChannelData(std::uint32_t index) = 0;
    // Runs `change` while the data thread reads no channel record: every change of a
    // published channel object's records goes through it. `change` must not send to a window.
    virtual void ChangeLiveRecords(const std::function<void()>& change) { change(); }

    // Service settings of the data manager: 40 bytes per service value.
    virtual void InitServ(std::uint32_t count, int defaults) = 0;
    virtual std::uint32_t GetMaxServ() = 0;
    virtual void GetServiceSettings(std::vector<std::uint8_t>& out) = 0;
    virtual void SetServiceSettings(const std::uint8_t* data, std::size_t size) = 0;

    virtual void MemFailed(const std::string& label, std::size_t size) = 0;
    // An error box with the text; a host without a window to own one tells nobody.
    virtual void ShowError(const std::string& /*textUtf8*/) {}
    // UTF-8 text of a string-table entry.
    virtual std::string LoadString(std::uint32_t id) = 0;

    virtual bool IsStartPrepared() = 0;
    // The kernel shows a data file's configuration instead of the live one.
    virtual bool IsDataFileShown() = 0;
    // The operator granted the hardware's power; a recorded waveform file is shown. The
    // settings sheets allow hardware edits only with the power on and no recorded file shown.
    virtual bool IsPowerOn() { return false; }
    virtual bool IsWaveFileShown() { return false; }
    // Clears the kernel's per-measurement flag after a configuration was opened.
    virtual void ClearMeasurementFlag() = 0;
    // The explicit-gain flag: exact conversions take the gain from their argument.
    virtual bool IsExplicitGain() = 0;
    // Gain of a channel in one of the 61 intervals of the gain history.
    virtual std::int32_t GetGainHistory(std::uint32_t index, std::uint32_t interval) = 0;
    virtual int GetOscGroupCount() = 0;
};
