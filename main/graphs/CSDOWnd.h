#pragma once

#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CLengthUnits.h"
#include "main/graphs/OscInputs.h"

#include <functional>

class IWaveKernel;
struct TAG_EV_DATA_OUT;

// The digital oscilloscope of one oscillogram group: the last waveform of each enabled input
// of the group, whatever its channel, with its thresholds, and per trace the peak in dB and
// the RMS in microvolts in the legend. The kernel's data thread announces each waveform on
// handler list 2; the samples are copied while it waits, and the trace is painted later.
class CSDOWnd : public CGraphFrameWnd {
    Q_OBJECT
public:
    // One X unit is one period of the fastest rate, at least 1000 kHz.
    static constexpr std::uint32_t kSlowestScaleKHz = 1000;
    static constexpr std::int32_t kNoInputExtentUs = 1000;

    CSDOWnd(GraphEnvironment& env, IWaveKernel& kernel, QWidget* parent = nullptr);

    // Makes the frame and joins handler lists 2 and 8; false when either refuses.
    bool Create(const std::string& title, int windowType);
    // The set-up after creation: the group (window type - 100) and the axes.
    void InitGraph(std::uint32_t group);

    std::uint32_t Group() const { return m_group; }
    std::uint32_t InputCount() const { return m_inputs.Count(); }
    std::uint32_t FindInput(std::int32_t channel, std::int32_t input) const { return m_inputs.Find(channel, input); }

    // New hits from the main window: with the flag, the newest hit of one of this window's
    // channels decides whether the shown waveform belongs to a located hit.
    void OnNewHits(bool flag, std::uint32_t count, const TAG_EV_DATA_OUT* hits);
    bool LocatedWaveform() const { return m_located; }
    float LocatedX() const { return m_locatedX; }
    float LocatedY() const { return m_locatedY; }
    void SetMarkerValue(std::uint32_t value);
    std::uint32_t MarkerValue() const { return m_markerValue; }
    // The trigger marker of a trace was dragged by `shift` X units.
    void OnMarkerMoved(std::int32_t channel, std::int32_t shift);
    // The main window's search for the located hit whose arrival a marker drag shifts.
    using FindEventByTime = std::function<void(std::int32_t channel, std::int32_t shift)>;
    void SetFindEventByTime(FindEventByTime find) { m_findEvent = std::move(find); }
    // The main window's answer whether a velocity measurement runs.
    using VelocityRunning = std::function<bool()>;
    void SetVelocityRunning(VelocityRunning running) { m_velocityRunning = std::move(running); }

    // The third read-out pane over the oscillogram: where the shown waveform's hit was
    // located (X alone for a linear scheme) in the current length unit, else the velocity
    // measured on this window's channels while a velocity measurement runs; otherwise the
    // graph's own text stays.
    void ShowCursorValues(std::string& text);

    // The X value factor: microseconds per X unit.
    double XFactor() const;

protected:
    plat::Messenger::LResult OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                             plat::Messenger::LParam lParam) override;

private:
    bool QueryStart();
    void SetupTrace(std::uint32_t k, std::int32_t& longest, std::uint32_t& rate);
    std::int32_t TraceThreshold(const TAG_SDO_WAVE& wave) const;
    void ApplyUnit();
    void FitRangeAfterStart(std::int32_t extent);
    void OnShowChannel(plat::Messenger::LParam lParam);
    void OnNewWave(plat::Messenger::WParam wParam, plat::Messenger::LParam lParam);
    // The symmetric Y range of the tallest trace when Y and the kernel's scaling are automatic.
    void FollowTallestTrace();

    IWaveKernel& m_kernel;
    std::uint32_t m_group = 0;
    std::uint32_t m_markerValue = 0;
    bool m_located = false;
    float m_locatedX = 0;
    float m_locatedY = 0;
    OscInputs m_inputs;
    FindEventByTime m_findEvent;
    VelocityRunning m_velocityRunning;
    CLengthUnits m_lengthUnits;
};
