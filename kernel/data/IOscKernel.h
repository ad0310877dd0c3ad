#pragma once

#include "common/TagAeTime.h"

#include <cstdint>

// What the waveform part of the data manager asks of the kernel object besides IDataKernel:
// the waveform flags the kernel shares with the main program, the two watched waveform
// channels and the waveform notifications.
//
// Called without the data manager's lock held for the notifications, with it held for the
// flags; none of them may block on an operator or send to a window under the lock.
class IOscKernel {
public:
    virtual ~IOscKernel() = default;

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
