#pragma once

#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/IDiagramKernel.h"

class IDiagramKernel;

// The time plot of a location group: one line per channel whose values the location engine
// computes per averaging interval. It hears the kernel's display codes but takes no data
// from the kernel's cycles.
class CLocPlotWnd : public CGraphFrameWnd {
    Q_OBJECT
public:
    CLocPlotWnd(GraphEnvironment& env, IDiagramKernel& kernel, QWidget* parent = nullptr);

    // Makes the frame and joins handler list 6 as a time window; false when it refuses.
    bool Create(const std::string& title);
    // A new measurement: lines for the kernel's channels and the time axis; 1.
    int Restart();
    // One interval, one value per line.
    void AddValues(const std::int32_t* values);
    std::uint32_t LineCount() const { return m_lines; }

protected:
    plat::Messenger::LResult OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                             plat::Messenger::LParam lParam) override;

private:
    IDiagramKernel& m_kernel;
    std::uint32_t m_lines = 0;
    AvgParams m_params;
};
