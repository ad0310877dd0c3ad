#pragma once

#include "main/graphs/CGraphFrameWnd.h"

class IDiagramKernel;

// The S-H diagram: per averaging interval one point, the strength S of the largest energies
// in dB against an index of the newest energies over the mean energy per event.
class CSHDiagramWnd : public CGraphFrameWnd {
    Q_OBJECT
public:
    static constexpr std::uint32_t kBulkIntervals = 61;
    static constexpr double kXValueFactor = 0.01;
    // "S-H Diagram", the title its creator gives it.
    static constexpr std::uint32_t kTitleId = 21043;

    CSHDiagramWnd(GraphEnvironment& env, IDiagramKernel& kernel, QWidget* parent = nullptr);

    bool Create(const std::string& title);
    void InitGraph();

    // How many of the newest energies the index averages after n events.
    static std::uint32_t SkCount(std::uint64_t n);
    std::uint64_t Events() const { return m_n; }
    double MeanEnergy() const { return m_meanEnergy; }

protected:
    plat::Messenger::LResult OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                             plat::Messenger::LParam lParam) override;

private:
    void QueryStart();
    void OnCycleEnd(std::uint32_t row, plat::Messenger::LParam lParam);

    IDiagramKernel& m_kernel;
    std::uint32_t m_channels = 0;
    double m_meanEnergy = 0;
    std::uint64_t m_n = 0;
};
