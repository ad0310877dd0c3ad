#pragma once

#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/HistogramDescription.h"

#include <cstdint>
#include <string>
#include <vector>

class IHistogramMaxima;
class IOnlineKernel;
struct TAG_EV_DATA_OUT;

// How the values of one hit parameter are distributed, per channel (a line each) or over
// all channels (one line). The post-processing manager sets the parameter, announces every
// new group of hits and asks for a recount when its selection changes; the kernel's graph
// handler list only brings the display changes.
class CHistWnd : public CGraphFrameWnd {
    Q_OBJECT
public:
    CHistWnd(GraphEnvironment& env, IOnlineKernel& kernel, const IHistogramMaxima& maxima,
             QWidget* parent = nullptr);
    ~CHistWnd() override;

    // Creates the frame and joins the graph handler list; false when the kernel refuses.
    bool Create(const std::string& title, int windowType = 0);
    bool SetParameter(const HistogramDescription& description);
    // Makes the lines again (reset: both axes back to automatic range); false, with the
    // operator told, when memory ran out.
    bool Recalc(bool reset);
    // Counts the hits the kernel holds for the current interval; bit 2 of the flag lets the
    // location parameter count located hits.
    void OnNewData(int flag);
    double ConvertParameter(const TAG_EV_DATA_OUT& hit, int parameter, std::uint32_t channel, std::uint32_t index,
                            int flag);

    int Parameter() const { return m_parameter; }
    std::uint32_t BinWidth() const { return m_binWidth; }
    std::uint32_t LastValue() const { return m_lastValue; }
    bool IsTotal() const { return m_total != 0; }
    std::int32_t RememberedMaximum() const { return m_rememberedMax; }

protected:
    plat::Messenger::LResult OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                             plat::Messenger::LParam lParam) override;

private:
    struct HitTime {
        std::uint32_t sec = 0;
        std::int32_t usec = 0;
    };

    // Parameters counted in thousandths of their unit.
    static bool InThousandths(int parameter);
    double TimeSincePrevious(const TAG_EV_DATA_OUT& hit, std::uint32_t channel);
    void ReportNoMemory() const;

    GraphEnvironment& m_environment;
    IOnlineKernel& m_kernel;
    const IHistogramMaxima& m_maxima;
    std::uint32_t m_channels = 0;
    std::uint32_t m_binWidth = 1;
    std::uint32_t m_lastValue = 0;
    std::int32_t m_rememberedMax = 0;
    int m_parameter = 0;
    int m_total = 0;
    // One previous hit time per channel, also for a total histogram: the time between hits
    // is measured on each channel.
    std::vector<HitTime> m_previous;
};
