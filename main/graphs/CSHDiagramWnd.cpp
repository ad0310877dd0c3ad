/*
 * Plots one point per averaging cycle from running totals of event count and mean energy.
 * QueryStart resets the totals and creates the single series; after that each message that is not
 * a known code is taken as a row number and goes to OnCycleEnd. That method adds the row's
 * energies to the totals, derives both coordinates and appends the point.
 */
#include "main/graphs/CSHDiagramWnd.h"

#include "common/RoundToInt.h"
#include "kernel/data/DataManCodes.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/DisplayCodes.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IDiagramKernel.h"
#include "main/graphs/TimeAxisStart.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kSValueCount = 10;
// Points the series holds before it grows.
constexpr std::uint32_t kSeriesRoom = 1000;

} // namespace

CSHDiagramWnd::CSHDiagramWnd(GraphEnvironment& env, IDiagramKernel& kernel, QWidget* parent)
    : CGraphFrameWnd(env, parent), m_kernel(kernel)
{
}

bool CSHDiagramWnd::Create(const std::string& title)
{
    return CGraphFrameWnd::Create(title, 0) && RegisterHandler(HLIST_GRAPH, WM_QUERYDATA);
}

void CSHDiagramWnd::InitGraph()
{
    Graph()->Model().SetGraphType(graph_kind::SCATTER, 1);
    YAxis()->AllowLogScale(false);
    XAxis()->SetValueFactor(kXValueFactor);
    XAxis()->SetDecimals(1);
}

// The steps join without a jump: 75 gives 15, 76 gives 76 / 5 = 15, and 1000 gives 200, which is
// also the value for anything larger.
std::uint32_t CSHDiagramWnd::SkCount(std::uint64_t n)
{
    if (n <= 15)
        return static_cast<std::uint32_t>(n);
    if (n <= 75)
        return 15;
    if (n <= 1000)
        return static_cast<std::uint32_t>(n / 5);
    return 200;
}

plat::Messenger::LResult CSHDiagramWnd::OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                                        plat::Messenger::LParam lParam)
{
    if (msg != WM_QUERYDATA)
        return CGraphFrameWnd::OnKernelMessage(msg, wParam, lParam);
    // The known codes have to be tested first, because whatever is left over is used as a row
    // index.
    if (wParam == QUERYSTART)
        QueryStart();
    else if (wParam == SHOWCHANNEL)
        Graph()->Model().Refit(false, false);
    else if (wParam != DATALOADED && !ApplyDisplayCode(*this, wParam))
        OnCycleEnd(static_cast<std::uint32_t>(wParam), lParam);
    return 1;
}

void CSHDiagramWnd::QueryStart()
{
    m_channels = m_kernel.H_GetMaxChannel();
    GraphModel& model = Graph()->Model();
    if (m_channels != 0 && !model.CreateLinesDiff(1, kSeriesRoom, 0, true))
        ShowOutOfMemory(Graph()->Env());
    m_meanEnergy = 0;
    m_n = 0;
    const AxisState& ys = YAxis()->State();
    model.SetAutoScale(ys.autoRange, true);
    model.SetAutoScaleX(XAxis()->State().autoRange != 0, false);
    Graph()->SetPlotStyle(0, false);
    if (ys.autoRange)
        SetRange(0, 10, 10, 0, false);
    else
        SetRange(0, ys.maximum, 10, ys.minimum, false);
}

void CSHDiagramWnd::OnCycleEnd(std::uint32_t row, plat::Messenger::LParam lParam)
{
    const std::uint32_t* events = m_kernel.D_GetAvgEvents(row);
    const double* energy = m_kernel.D_GetAvgEnergy(row);
    if (!events || !energy || m_channels == 0 || Graph()->Model().Series().empty())
        return;
    // Bounds the interval count before it sets the length of the reads below.
    if (lParam < 0 || static_cast<std::uint64_t>(lParam) > kBulkIntervals)
        return;
    // Zero stands for a single interval.
    const std::uint32_t intervals = lParam == 0 ? 1 : static_cast<std::uint32_t>(lParam);
    double intervalEnergy = 0;
    std::uint64_t intervalEvents = 0;
    // The arrays hold one interval after another with m_channels entries each: with 4 channels,
    // entry 6 is channel 2 of the second interval. Energies are averages per event, so each is
    // multiplied by its event count.
    for (std::size_t i = 0; i < std::size_t{intervals} * m_channels; ++i) {
        const auto channel = static_cast<std::uint32_t>(i % m_channels);
        intervalEnergy += m_kernel.Calc_Exact_Ener_J(energy[i], channel) * events[i];
        intervalEvents += events[i];
    }
    const std::uint64_t before = m_n;
    m_n += intervalEvents;
    // Weighted by events: 10 earlier events with mean 2 and 5 new ones totalling 25 give 45 / 15 =
    // 3.
    if (m_n != 0)
        m_meanEnergy = (double(before) * m_meanEnergy + intervalEnergy) / double(m_n);
    double s = m_kernel.H_GetSValue(static_cast<std::uint32_t>(std::min<std::uint64_t>(m_n, kSValueCount)));
    // The logarithm of zero is not finite, so zero stays 0; 100 becomes 20 dB.
    s = s != 0 ? 10 * std::log10(s) : 0;
    const double sk = m_kernel.H_GetSkValue(SkCount(m_n));
    // In units of the X factor: 3 over a mean of 2 is 1.5, or 150 units at 0.01. A zero mean gives
    // index 0 rather than a division by zero.
    const std::int32_t index = m_meanEnergy != 0 ? RoundToInt(sk / m_meanEnergy / XAxis()->ValueFactor()) : 0;
    Graph()->Model().AddPointXY(0, index, s, 0);
    Graph()->Invalidate();
}
