#include "main/frame/app/FrameNotifyHost.h"

#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameMeasurement.h"

FrameNotifyHost::FrameNotifyHost(CMainFrame& frame, FrameMeasurement& measurement, plat::IUserPrompt& prompt)
    : m_frame(frame), m_measurement(measurement), m_dispatcher(*this, prompt)
{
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
    m_measurement.StopSystem();
}

void FrameNotifyHost::NewMeasurement(int)
{
    m_measurement.Restart();
}

void FrameNotifyHost::OnStart()
{
    m_measurement.OnStart();
}

void FrameNotifyHost::OnOscStart()
{
    m_measurement.OnOscStart();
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
