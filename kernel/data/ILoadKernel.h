#pragma once

#include <cstdint>

// What the data-file loaders ask of the kernel object besides IDataKernel: the reading flag
// and the replay options that the main program sets, the per-channel hit counters and gain
// history that the kernel shares with the windows, and the replay's notifications.
//
// The notifications and CheckUserMessage are called without the data manager's lock held;
// the flags and arrays with it held.
class ILoadKernel {
public:
    virtual ~ILoadKernel() = default;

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
};
