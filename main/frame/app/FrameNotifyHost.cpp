#include "main/frame/app/FrameNotifyHost.h"

#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameMeasurement.h"
#include "kernel/data/DataManCodes.h"
#include "main/frame/menu/GeneralSettingsChanges.h"
#include "main/graphs/CGDIContainer.h"
#include "main/graphs/COnlineParamWnd.h"
#include "platform/Messenger.h"

#include <QObject>
#include <QTimer>

namespace {

constexpr int kParametricBase = 200;
// How soon a notification that had to wait is dispatched again.
constexpr int kNotifyAgainMs = 200;

} // namespace

FrameNotifyHost::FrameNotifyHost(CMainFrame& frame, FrameMeasurement& measurement, plat::IUserPrompt& prompt,
                                 plat::Messenger& messenger)
    : m_frame(frame)
    , m_measurement(measurement)
    , m_messenger(messenger)
    , m_dispatcher(*this, prompt)
    , m_later(std::make_unique<QObject>())
{
    // A notice held through a start, stop or restart comes again as soon as that has ended.
    m_measurement.Sequence().handOn = [this](std::uintptr_t code, std::intptr_t argument) {
        QTimer::singleShot(0, m_later.get(), [this, code, argument] { m_dispatcher.OnKernelNotify(code, argument); });
    };
}

FrameNotifyHost::~FrameNotifyHost()
{
    m_measurement.Sequence().handOn = nullptr;
}

TAG_MEAS_HEADER& FrameNotifyHost::MeasHeader()
{
    return m_frame.MeasHeader();
}

void FrameNotifyHost::SetKernelStop(bool on)
{
    m_measurement.SetKernelStop(on);
}

void FrameNotifyHost::StopSystem()
{
    // The session may end while the limit's box is open: the stop that follows the box would
    // reach windows and runs that went with the frame.
    if (m_frame.IsClosed())
        return;
    m_measurement.StopSystem();
}

void FrameNotifyHost::NewMeasurement(int)
{
    m_measurement.Restart();
}

void FrameNotifyHost::PowerRefused()
{
    m_measurement.GiveUpPrepared();
}

void FrameNotifyHost::OnStart()
{
    m_measurement.OnKernelStart();
}

void FrameNotifyHost::OnOscStart()
{
    // Capture goes on with the restarted measurement only.
    m_measurement.TakeUpCapture();
}

void FrameNotifyHost::OnNewData(bool atLocationEnd, std::intptr_t)
{
    if (!atLocationEnd)
        ++m_newDataNotices;
    if (newData)
        newData();
}

void FrameNotifyHost::SetNow(std::int64_t secondsSince1970)
{
    m_measurement.Control().tNow = secondsSince1970;
    if (showTime)
        showTime(m_measurement.TimeText());
}

void FrameNotifyHost::UpdateViewBar()
{
    if (updateViewBar)
        updateViewBar();
}

void FrameNotifyHost::ChannelSetChanged()
{
    m_frame.configurationChanged();
}

void FrameNotifyHost::AddTimeMarkerToWindows(std::int32_t seconds)
{
    m_measurement.Markers().AddTimeMarker(seconds);
}

void FrameNotifyHost::UpdateGraphSettings(std::intptr_t argument)
{
    m_frame.Services().RefreshGraphSettings(static_cast<long>(argument));
}

void FrameNotifyHost::UpdateGraphStyle()
{
    m_frame.Services().RefreshGraphStyle();
}

// Only the first window of the input is retitled; others of the same input keep their title.
void FrameNotifyHost::RetitleParametric(int input)
{
    if (auto* window = qobject_cast<COnlineParamWnd*>(m_frame.FindWindowByType(kParametricBase + input)))
        window->UpdateTitle();
}

// The oscilloscopes draw their channel labels in the first font.
void FrameNotifyHost::SelectFont(int index)
{
    CGDIContainer* gdi = m_frame.Gdi();
    if (gdi == nullptr || index < 0 || !gdi->ChooseFont(static_cast<unsigned>(index)) || index != 0)
        return;
    const std::vector<CMyWnd*> windows = m_frame.Windows();
    for (CMyWnd* window : windows)
        if (GeneralSettingsChanges::IsOscilloscope(window->WindowType()) && window->MessageTarget() != 0)
            m_messenger.send(window->MessageTarget(), WM_QUERYOSC, SHOWCHANNEL, 0);
}

void FrameNotifyHost::NotifyLater(std::uintptr_t code, std::intptr_t argument)
{
    // Dropped with this object when the program ends first.
    QTimer::singleShot(kNotifyAgainMs, m_later.get(),
                       [this, code, argument] { m_dispatcher.OnKernelNotify(code, argument); });
}

bool FrameNotifyHost::HoldDuringTransition(std::uintptr_t code, std::intptr_t argument)
{
    return m_measurement.Sequence().Hold(code, argument);
}
