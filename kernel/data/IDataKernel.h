#pragma once

#include "common/TagAeTime.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Everything the data manager asks of the kernel object, in one interface: the state the
// kernel shares with the main program, the notifications to the main frame and the kernel's
// reports; what the data-file loaders need besides; and the waveform state.
//
// The data manager calls the notifications, the reports and CheckUserMessage without its lock
// held, from the data thread or the UI thread; the flags and shared arrays with it held. None
// of them may block on an operator (a message box asked for from the data thread is posted to
// the UI thread) or send to a window under the lock.
class IDataKernel {
public:
    virtual ~IDataKernel() = default;

    // ---- Measurement state, notifications and reports ----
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
    // manager's stop and stop the hardware; called on the data thread, N_RepeatSystem has the
    // user-interface thread do all that and returns at once.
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

    // ---- Data-file loaders ----
    // The reading flag and the replay options that the main program sets, the per-channel
    // hit counters and gain history that the kernel shares with the windows, and the
    // replay's notifications.
    // Set by the main program while it reads a data file; cleared to pause or cancel.
    virtual bool IsReading() const = 0;
    // A data file is being viewed from now on.
    virtual void SetDataFileView() = 0;
    // Replay options: intervals timed by averaged records instead of hits; the hit maxima
    // and the maximum amplitude kept per interval; location X and Y left out of the hit
    // statistics.
    virtual bool IsAvgClock() const = 0;
    virtual bool IsHitMaxOption() const = 0;
    virtual bool IsMaxAmpOption() const = 0;
    virtual bool IsCoordStatistics() const = 0;
    // The replay speed index (0 … 9).
    virtual int ReadSpeed() const = 0;

    // The kernel's per-channel hit counters.
    virtual void ClearHitCounters() = 0;
    virtual void CountHit(std::uint32_t channel) = 0;
    // The kernel's gain history: one gain per channel and row (61 rows).
    virtual void SetGainHistory(std::uint32_t channel, std::uint32_t row, std::int32_t gain) = 0;
    virtual std::int32_t GetGainHistory(std::uint32_t channel, std::uint32_t row) const = 0;

    // Notifications to the main frame: a time marker (seconds from the measurement start)
    // and the time reached by the replay (seconds).
    virtual void N_SendMarker(std::int32_t seconds) = 0;
    virtual void N_SendTime(std::int64_t seconds) = 0;
    // Serves the messages waiting for the user-interface thread during a paced replay.
    virtual void CheckUserMessage() = 0;

    // ---- Waveforms ----
    // The waveform flags the kernel shares with the main program, the two watched waveform
    // channels and the waveform notifications.
    // The kernel's waveform-recording flag (set by the main program, cleared by the data
    // manager when the number to record is reached or a write fails).
    virtual bool IsOscRecording() const = 0;
    virtual void SetOscRecording(bool on) = 0;
    // The disk-full flag, or the main program's own failure to write the waveform file:
    // either way no waveform may be written any more.
    virtual bool IsDiskFull() const = 0;
    // A waveform file is being viewed (autosave leaves the waveform file alone then).
    virtual bool IsOscFileView() const = 0;
    // The channel index of watched waveform channel 0 or 1, and the time of the last
    // waveform announced on it.
    virtual std::uint32_t GetWatchChannel(int watch) const = 0;
    virtual void SetWatchTime(int watch, TAG_AETIME time) = 0;
    // Waveform capture on every board on (1) or off (0).
    virtual void H_SetOSCRecFlag(int on) = 0;

    // Notifications to the main frame: a new waveform on a watched channel (sent), the
    // number of waveforms written before the latest one (posted).
    virtual void N_ReadyNewOSC() = 0;
    virtual void N_UpdateSDONum(std::uint32_t count) = 0;
};
