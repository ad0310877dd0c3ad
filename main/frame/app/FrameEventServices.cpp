/*
 * Passes held hits and the velocity mark to the open oscilloscope windows and takes a dragged
 * arrival time back from them. SelectEventInOsc gives each oscilloscope a callback into
 * ShiftEventTime, which changes m_held, has it located again and calls SelectEventInOsc with the
 * result, so one drag ends in a redraw of every oscilloscope.
 */
#include "main/frame/app/FrameEventServices.h"

#include "common/TagAeTime.h"
#include "kernel/core/CKernel.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/menu/GeneralSettingsChanges.h"
#include "main/graphs/CSDOWnd.h"

namespace {

template <typename Action>
void ForEachOscilloscope(CMainFrame& frame, Action action)
{
    // A copy of the list, so the loop does not walk the frame's own list while the action runs.
    const std::vector<CMyWnd*> windows = frame.Windows();
    for (CMyWnd* window : windows)
        if (GeneralSettingsChanges::IsOscilloscope(window->WindowType()))
            if (auto* osc = qobject_cast<CSDOWnd*>(window))
                action(*osc);
}

} // namespace

FrameEventServices::FrameEventServices(CKernel& kernel, CMainFrame& frame) : m_kernel(kernel), m_frame(frame) {}

void FrameEventServices::HoldHits(std::vector<TAG_EV_DATA_OUT> hits)
{
    // A non-empty set is only stored here; showing it takes a separate SelectEventInOsc call.
    m_held = std::move(hits);
    if (m_held.empty())
        SelectEventInOsc(false, {});
}

void FrameEventServices::SelectEventInOsc(bool flag, const std::vector<TAG_EV_DATA_OUT>& hits)
{
    ForEachOscilloscope(m_frame, [&](CSDOWnd& osc) {
        osc.SetFindEventByTime([this](std::int32_t channel, std::int32_t shift) { ShiftEventTime(channel, shift); });
        osc.OnNewHits(flag, static_cast<std::uint32_t>(hits.size()), hits.empty() ? nullptr : hits.data());
    });
}

void FrameEventServices::ShiftEventTime(std::int32_t channel, std::int32_t shift)
{
    for (auto hit = m_held.rbegin(); hit != m_held.rend(); ++hit) {
        if (hit->channel != channel || (hit->flags & HIT_FLAG_WAVEFORM) == 0)
            continue;
        // Signed, as a shift can pass below zero: 100 us moved by -300 gives -200, which has to be
        // normalized before the cast back to unsigned.
        TAG_AETIME time{hit->sec, static_cast<std::int32_t>(hit->usec) + shift};
        CKernel::Normalize(&time);
        hit->sec = time.sec;
        hit->usec = static_cast<std::uint32_t>(time.usec);
        if (locate && locate(m_held)) {
            SelectEventInOsc(true, m_held);
            if (rewriteSyncRows)
                rewriteSyncRows(m_held);
        } else
            SelectEventInOsc(false, {});
        return;
    }
}

void FrameEventServices::SetOscVelocityMark(std::uint32_t value)
{
    ForEachOscilloscope(m_frame, [this, value](CSDOWnd& osc) {
        osc.SetVelocityRunning(velocityRunning);
        osc.SetMarkerValue(value);
    });
}

void FrameEventServices::SetWndManValue(std::int32_t value)
{
    m_kernel.m_nWndManValue = value;
}
