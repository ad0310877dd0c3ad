#pragma once

#include <cstdint>
#include <vector>

struct TAG_MEAS_HEADER;

// What the dispatcher of the kernel's notifications needs of the main frame: its measurement
// header (for the stop reason), its measurement control, its clock and status texts, and the
// managers and windows it fans new data out to. The frame implements it; tests record it.
class IFrameNotifyHost {
public:
    virtual ~IFrameNotifyHost() = default;

    virtual TAG_MEAS_HEADER& MeasHeader() = 0;

    // Measurement control. SetKernelStop brackets a stop or restart the kernel asked for, so
    // that the stop keeps the reason stored for it.
    virtual void SetKernelStop(bool on) = 0;
    virtual void StopSystem() = 0;
    virtual void NewMeasurement(int cause) = 0;
    virtual void OnStart() = 0;
    virtual void OnOscStart() = 0;

    // New data of a cycle (atLocationEnd: code 8) with the kernel's argument; location ready.
    virtual void OnNewData(bool atLocationEnd, std::intptr_t argument) = 0;
    virtual void OnLocationReady() = 0;
    // Graph refreshes: default axis ranges (with the argument), styles; location windows.
    virtual void UpdateGraphSettings(std::intptr_t argument) = 0;
    virtual void UpdateGraphStyle() = 0;
    virtual void LocationWindowsCommand(std::intptr_t argument) = 0;
    // The dialog bar's waveform counter and, while a waveform file is reviewed, its read-out.
    virtual void UpdateOscCount(std::uint32_t waves) = 0;
    // The clock shown by the elapsed-time text, then the text rebuilt.
    virtual void SetNow(std::int64_t secondsSince1970) = 0;
    virtual void UpdateViewBar() = 0;
    virtual void ChannelSetChanged() = 0;
    virtual void RetitleParametric(int input) = 0;
    virtual void VelocityWaveReady() = 0;
    virtual void AddTimeMarkerToWindows(std::int32_t seconds) = 0;
    // The kernel's word lists (alarm number, word count, items), copied.
    virtual void AlarmMarker(const std::vector<std::uint32_t>& words) = 0;
    virtual void AlarmPicture(const std::vector<std::uint32_t>& words) = 0;
    virtual void SelectFont(int index) = 0;
    // The operator would not switch the modules' power on: the measurement prepared will not
    // start.
    virtual void PowerRefused() = 0;
    // The notification handed to the dispatcher again a little later.
    virtual void NotifyLater(std::uintptr_t code, std::intptr_t argument) = 0;
    // A stop, restart or start the kernel asks for while the frame is in the middle of one:
    // held (true) and handed to the dispatcher again once that one has ended.
    virtual bool HoldDuringTransition(std::uintptr_t code, std::intptr_t argument) = 0;
};
