/*
 * Plots values that are pushed in through AddValues, one line per kernel channel. Restart must run
 * first, since it sets the line count and starts the time axis; until then values are dropped.
 * Kernel messages handled here adjust the display and bring no data.
 */
#include "main/graphs/CLocPlotWnd.h"

#include "kernel/data/DataManCodes.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/DisplayCodes.h"
#include "main/graphs/TimeAxisStart.h"

CLocPlotWnd::CLocPlotWnd(GraphEnvironment& env, IDiagramKernel& kernel, QWidget* parent)
    : CGraphFrameWnd(env, parent), m_kernel(kernel)
{
}

bool CLocPlotWnd::Create(const std::string& title)
{
    if (!CGraphFrameWnd::Create(title, 0) || !RegisterHandler(HLIST_GRAPH, WM_QUERYDATA))
        return false;
    SetTimeWindow(true);
    return true;
}

int CLocPlotWnd::Restart()
{
    m_params = m_kernel.D_GetAvgParam();
    m_lines = m_kernel.H_GetMaxChannel();
    if (m_lines != 0 && !Graph()->Model().CreateLines(m_lines, m_params.cycles, 0, false))
        ShowOutOfMemory(Graph()->Env());
    StartTimeAxis(*this, m_params);
    return 1;
}

void CLocPlotWnd::AddValues(const std::int32_t* values)
{
    // The array must hold m_lines values, the channel count read by the last Restart; with no
    // channels nothing is drawn.
    if (values && m_lines != 0)
        Graph()->AddValues(1, values);
}

plat::Messenger::LResult CLocPlotWnd::OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                                      plat::Messenger::LParam lParam)
{
    if (msg != WM_QUERYDATA)
        return CGraphFrameWnd::OnKernelMessage(msg, wParam, lParam);
    if (wParam == DATALOADED)
        Graph()->Model().FitTimeAxis();
    else if (wParam == SHOWCHANNEL)
        Graph()->Model().Refit(false, false);
    else
        // The values come from the location engine, not from the kernel's cycles.
        ApplyDisplayCode(*this, wParam);
    return 1;
}
