#pragma once

#include "kernel/data/IDataKernel.h"

#include <functional>

class CDataMan;
class CKernel;
class IAcqHardware;

// The kernel as its data manager sees it: the state the kernel shares with the main program
// (its flags, hit counters, gain history and watched waveform channels), its notifications to
// the main frame and its reports. The one kernel-side adapter of the data manager.
class CDataKernelLink final : public IDataKernel {
public:
    // systemState: 0 stopped, 1 running, 3 paused; acqHardware switches waveform capture
    // (none: the switch does nothing).
    CDataKernelLink(CKernel& kernel, std::function<int()> systemState, IAcqHardware* acqHardware)
        : kernel_(kernel), systemState_(std::move(systemState)), acqHardware_(acqHardware) {}

    // The data manager whose hit statistics ClearHitStatistics clears.
    void SetDataMan(CDataMan* dataMan) { dataMan_ = dataMan; }

    // Measurement state, notifications and reports
    int GetSystemState() const override;
    bool IsDataFileView() const override;
    bool IsReplayHistory() const override;
    std::uint32_t GetFlagWord() const override;
    void SetFlagWord(std::uint32_t flags) override;
    void SetDiskFull() override;
    void ClearHitStatistics() override;
    void N_StopSystem(int reason) override;
    void N_RepeatSystem(int reason) override;
    void N_ReadyNew(unsigned value) override;
    void N_ReadyLoc() override;
    void N_StopLoc(unsigned value) override;
    void L_DirectMsg(const std::string& source, const std::string& textUtf8, int endLine) override;
    int MemFailed(const std::string& label, std::size_t bytes) override;
    void ShowFileError(const std::string& label, int osError) override;

    // Data-file loaders
    bool IsReading() const override;
    void SetDataFileView() override;
    bool IsAvgClock() const override;
    bool IsHitMaxOption() const override;
    bool IsMaxAmpOption() const override;
    bool IsCoordStatistics() const override;
    int ReadSpeed() const override;
    void ClearHitCounters() override;
    void CountHit(std::uint32_t channel) override;
    void SetGainHistory(std::uint32_t channel, std::uint32_t row, std::int32_t gain) override;
    std::int32_t GetGainHistory(std::uint32_t channel, std::uint32_t row) const override;
    void N_SendMarker(std::int32_t seconds) override;
    void N_SendTime(std::int64_t seconds) override;
    void CheckUserMessage() override;

    // Waveforms
    bool IsOscRecording() const override;
    void SetOscRecording(bool on) override;
    bool IsDiskFull() const override;
    bool IsOscFileView() const override;
    std::uint32_t GetWatchChannel(int watch) const override;
    void SetWatchTime(int watch, TAG_AETIME time) override;
    void H_SetOSCRecFlag(int on) override;
    void N_ReadyNewOSC() override;
    void N_UpdateSDONum(std::uint32_t count) override;

private:
    // The slot of a channel's gain in an interval row of the history, when both exist.
    bool gainIndex(std::uint32_t channel, std::uint32_t row, std::size_t* index) const;

    CKernel& kernel_;
    std::function<int()> systemState_;
    IAcqHardware* acqHardware_;
    CDataMan* dataMan_ = nullptr;
};
