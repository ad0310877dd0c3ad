#pragma once

#include "common/TagEvDataOut.h"

#include <cstdint>
#include <functional>
#include <vector>

class CKernel;
class CMainFrame;

// The frame's services around held hits and the oscilloscope windows: handing a set of hits
// to every oscilloscope (which shows the located hit of its channel, or leaves that mode), the
// arrival-time shift of a held hit dragged on an oscilloscope, the velocity measurement's
// mark, and the windows manager's value for the kernel.
class FrameEventServices {
public:
    FrameEventServices(CKernel& kernel, CMainFrame& frame);

    // The hits of the located events the operator selected; handing none ends the holding.
    void HoldHits(std::vector<TAG_EV_DATA_OUT> hits);
    const std::vector<TAG_EV_DATA_OUT>& HeldHits() const { return m_held; }

    // Every oscilloscope window takes the hits: one that shows a wave of a hit's channel, for
    // a hit with its waveform found, shows its located point; with the flag clear every one
    // leaves that mode. The oscilloscopes' marker drags then reach ShiftEventTime.
    void SelectEventInOsc(bool flag, const std::vector<TAG_EV_DATA_OUT>& hits);
    // The last held hit of the channel that has its waveform moves by `shift` microseconds,
    // and the held hits are located again and shown so in the oscilloscopes and the
    // synchronous view; when that fails the oscilloscopes leave the located mode.
    void ShiftEventTime(std::int32_t channel, std::int32_t shift);
    // Every oscilloscope keeps the value when it shows one of the velocity channels.
    void SetOscVelocityMark(std::uint32_t value);
    void SetWndManValue(std::int32_t value);

    // Whether a velocity measurement runs: the oscilloscopes show their velocity only then.
    std::function<bool()> velocityRunning;
    // The location of held hits (the location scheme's); none: nothing can be located.
    std::function<bool(std::vector<TAG_EV_DATA_OUT>& hits)> locate;
    // The held hits located again: their rows in the synchronous view are written over.
    std::function<void(const std::vector<TAG_EV_DATA_OUT>& hits)> rewriteSyncRows;

private:
    CKernel& m_kernel;
    CMainFrame& m_frame;
    std::vector<TAG_EV_DATA_OUT> m_held;
};
