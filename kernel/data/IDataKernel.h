#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the data manager asks of the kernel object: the state the kernel shares with the main
// program, the notifications to the main frame and the kernel's reports.
//
// The data manager calls the notification and report methods without its lock held, from the
// data thread or the UI thread. None of them may block on an operator: a message box asked for
// from the data thread is posted to the UI thread.
class IDataKernel {
public:
    virtual ~IDataKernel() = default;

    // 0 stopped, 1 running, 3 paused.
    virtual int GetSystemState() const = 0;
    // While a data file is shown, live housekeeping (automatic threshold, autosave) rests.
    virtual bool IsDataFileView() const = 0;
    // The averages keep 61 intervals for a replay instead of one.
    virtual bool IsReplayHistory() const = 0;
    virtual std::uint32_t GetFlagWord() const = 0;
    virtual void SetFlagWord(std::uint32_t flags) = 0;
    virtual void SetDiskFull() = 0;
    // Clears the minimum and maximum statistics of hits before a measurement.
    virtual void ClearHitStatistics() = 0;

    // Notifications to the main frame. N_StopSystem and N_RepeatSystem first run the data
    // manager's stop and stop the hardware.
    virtual void N_StopSystem(int reason) = 0;
    virtual void N_RepeatSystem(int reason) = 0;
    virtual void N_ReadyNew(unsigned value) = 0;
    virtual void N_ReadyLoc() = 0;
    virtual void N_StopLoc(unsigned value) = 0;

    // A console line: source tag, then text.
    virtual void L_DirectMsg(const std::string& source, const std::string& textUtf8,
                             int endLine) = 0;
    // An allocation failure (label "Class::Method" or a string-table text) of bytes.
    virtual int MemFailed(const std::string& label, std::size_t bytes) = 0;
    // A failed file operation with the operating system's error number.
    virtual void ShowFileError(const std::string& label, int osError) = 0;
};
