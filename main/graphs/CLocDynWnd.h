#pragma once

#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/IDiagramKernel.h"

#include <vector>

class ILoadLineSource;

// The locally-dynamic criterion: per averaging interval, the events since the last load step
// weighed against that step of the main window's load line, in tenths. An interval in which
// no load point falls shows 0.
class CLocDynWnd : public CGraphFrameWnd {
    Q_OBJECT
public:
    // Intervals of one bulk delivery at most (the kernel sends no more).
    static constexpr std::uint32_t kBulkIntervals = 61;
    // "Locally-dynamic criterion power n", the title its creator gives it.
    static constexpr std::uint32_t kTitleId = 21042;

    CLocDynWnd(GraphEnvironment& env, IDiagramKernel& kernel, const ILoadLineSource& loadLine,
               QWidget* parent = nullptr);

    bool Create(const std::string& title);
    void InitGraph();

    double IntervalStart() const { return m_t; }
    double IntervalLength() const { return m_dt; }

protected:
    plat::Messenger::LResult OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                             plat::Messenger::LParam lParam) override;

private:
    void QueryStart(plat::Messenger::LParam lParam);
    void OnCycleEnd(std::uint32_t row, plat::Messenger::LParam lParam);
    // The value of the interval whose events were just counted.
    std::int32_t IntervalValue();

    IDiagramKernel& m_kernel;
    const ILoadLineSource& m_loadLine;
    AvgParams m_params;
    std::uint32_t m_channels = 0;
    double m_events = 0;
    double m_eventsAtLoad = 0;
    double m_lastLoad = 0;
    double m_lastStep = 0;
    std::vector<std::int32_t> m_bulk;
    double m_t = 0;
    double m_dt = 0;
};
