#pragma once

#include "main/frame/measurement/CKernelNotifyDispatcher.h"
#include "main/frame/measurement/IFrameNotifyHost.h"

#include <functional>
#include <memory>
#include <string>

class CMainFrame;
class QObject;
class FrameMeasurement;

namespace plat {
class IUserPrompt;
class Messenger;
} // namespace plat

// The frame's side of the kernel's notifications: stops, restarts and starts go to the
// measurement, the clock and the bars are refreshed, markers reach the time windows. The
// graph windows take their new data from the kernel's handler lists themselves.
class FrameNotifyHost final : private IFrameNotifyHost {
public:
    FrameNotifyHost(CMainFrame& frame, FrameMeasurement& measurement, plat::IUserPrompt& prompt,
                    plat::Messenger& messenger);
    ~FrameNotifyHost();

    // Connected to the frame's notification hook.
    void OnKernelNotify(std::uint32_t code, std::intptr_t argument)
    {
        if (location)
            location(code, argument);
        m_dispatcher.OnKernelNotify(code, argument);
    }
    // Every code, before the frame's own handling: the location part takes its codes; may be
    // empty.
    std::function<void(std::uint32_t code, std::intptr_t argument)> location;

    // Refreshes of the bars after a notification (view bar, channel panel) and the elapsed
    // time shown; may be empty.
    std::function<void()> updateViewBar;
    std::function<void(const std::string&)> showTime;
    // A waveform was recorded: the view bar's waveform number is brought up to date.
    std::function<void()> showWaveCount;
    // A cycle's new data while acquiring: the channel panel takes it.
    std::function<void()> newData;
    // How many cycles' new data (code 4) the frame has been told of.
    std::uint64_t NewDataNotices() const { return m_newDataNotices; }
    // The kernel's alarm markers and picture areas; may be empty.
    std::function<void(const std::vector<std::uint32_t>&)> alarmMarker;
    std::function<void(const std::vector<std::uint32_t>&)> alarmPicture;

private:
    TAG_MEAS_HEADER& MeasHeader() override;
    void SetKernelStop(bool on) override;
    void StopSystem() override;
    void NewMeasurement(int cause) override;
    void OnStart() override;
    void OnOscStart() override;
    void OnNewData(bool atLocationEnd, std::intptr_t argument) override;
    // The location part takes the results-ready code through the location hook.
    void OnLocationReady() override {}
    void UpdateGraphSettings(std::intptr_t argument) override;
    void UpdateGraphStyle() override;
    // The location part applies the windows command through the location hook.
    void LocationWindowsCommand(std::intptr_t) override {}
    void UpdateOscCount(std::uint32_t) override
    {
        if (showWaveCount)
            showWaveCount();
    }
    void SetNow(std::int64_t secondsSince1970) override;
    void UpdateViewBar() override;
    void ChannelSetChanged() override;
    void RetitleParametric(int input) override;
    // The location part hands a new waveform to the velocity measurement through its hook.
    void VelocityWaveReady() override {}
    void AddTimeMarkerToWindows(std::int32_t seconds) override;
    void AlarmMarker(const std::vector<std::uint32_t>& words) override
    {
        if (alarmMarker)
            alarmMarker(words);
    }
    void AlarmPicture(const std::vector<std::uint32_t>& words) override
    {
        if (alarmPicture)
            alarmPicture(words);
    }
    void SelectFont(int index) override;
    void PowerRefused() override;
    void NotifyLater(std::uintptr_t code, std::intptr_t argument) override;
    bool HoldDuringTransition(std::uintptr_t code, std::intptr_t argument) override;

    CMainFrame& m_frame;
    FrameMeasurement& m_measurement;
    plat::Messenger& m_messenger;
    CKernelNotifyDispatcher m_dispatcher;
    // The context of the notifications dispatched again later.
    std::unique_ptr<QObject> m_later;
    std::uint64_t m_newDataNotices = 0;
};
