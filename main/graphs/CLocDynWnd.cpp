#include "main/graphs/CLocDynWnd.h"

#include "common/RoundToInt.h"
#include "kernel/data/DataManCodes.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/DisplayCodes.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/ILoadLineSource.h"
#include "main/graphs/TimeAxisStart.h"
#include "main/graphs/model/IGraphKernel.h"

#include <cmath>
#include <new>

CLocDynWnd::CLocDynWnd(GraphEnvironment& env, IDiagramKernel& kernel, const ILoadLineSource& loadLine,
                       QWidget* parent)
    : CGraphFrameWnd(env, parent), m_kernel(kernel), m_loadLine(loadLine)
{
}

bool CLocDynWnd::Create(const std::string& title)
{
    if (!CGraphFrameWnd::Create(title, 0) || !RegisterHandler(HLIST_GRAPH, WM_QUERYDATA))
        return false;
    SetTimeWindow(true);
    return true;
}

void CLocDynWnd::InitGraph()
{
    Graph()->Model().SetGraphType(graph_kind::TIME, 2);
    Graph()->SetPlotStyle(0, false);
    YAxis()->SetValueFactor(0.1);
    YAxis()->SetDecimals(1);
}

plat::Messenger::LResult CLocDynWnd::OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                                     plat::Messenger::LParam lParam)
{
    if (msg != WM_QUERYDATA)
        return CGraphFrameWnd::OnKernelMessage(msg, wParam, lParam);
    if (wParam == QUERYSTART)
        QueryStart(lParam);
    else if (wParam == DATALOADED)
        Graph()->Model().FitTimeAxis();
    else if (wParam == SHOWCHANNEL)
        // The frame's marker switch changed, or the channels shown: the window draws again.
        Graph()->Invalidate();
    else if (!ApplyDisplayCode(*this, wParam))
        OnCycleEnd(static_cast<std::uint32_t>(wParam), lParam);
    return 1;
}

void CLocDynWnd::QueryStart(plat::Messenger::LParam lParam)
{
    GraphEnvironment& env = Graph()->Env();
    m_params = m_kernel.D_GetAvgParam();
    XAxis()->SetDecimals(static_cast<int>(m_params.exponent));
    m_channels = m_kernel.H_GetMaxChannel();
    GraphModel& model = Graph()->Model();
    if (lParam != 0) {
        if (!model.CreateLines(1, m_params.cycles, 1, true))
            ShowOutOfMemory(env);
        return;
    }
    m_bulk.clear();
    if (env.kernel.IsReplayHistory()) {
        try {
            m_bulk.assign(kBulkIntervals, 0);
        } catch (const std::bad_alloc&) {
            env.kernel.MemFailed("CEventsTotalWnd::QUERYSTART", kBulkIntervals * sizeof(std::int32_t));
        }
    }
    m_events = m_eventsAtLoad = m_lastLoad = m_lastStep = 0;
    if (m_channels != 0 && !model.CreateLines(1, m_params.cycles, 1, false))
        ShowOutOfMemory(env);
    StartTimeAxis(*this, m_params);
    m_dt = m_params.mantissa * std::pow(10.0, 6.0 - m_params.exponent) * 1e-6;
    m_t = 0;
}

void CLocDynWnd::OnCycleEnd(std::uint32_t row, plat::Messenger::LParam lParam)
{
    const std::uint32_t* events = m_kernel.D_GetAvgEvents(row);
    if (!events || !m_loadLine.LoadLineShown() || m_channels == 0)
        return;
    // A group larger than the bulk buffer is never sent; one that were is not read.
    if (lParam < 0 || static_cast<std::uint64_t>(lParam) > kBulkIntervals || (lParam > 0 && m_bulk.empty()))
        return;
    const std::uint32_t intervals = lParam == 0 ? 1 : static_cast<std::uint32_t>(lParam);
    // Each interval at its own time, so that a pause shows as a gap and the load line is
    // read where the interval was measured.
    const std::uint32_t* at = m_kernel.D_GetAvgIntervalNo(row);
    for (std::uint32_t j = 0; j < intervals; ++j) {
        for (std::uint32_t c = 0; c < m_channels; ++c)
            m_events += events[std::size_t{j} * m_channels + c];
        // An interval in which nothing was recorded has no time of its own: it neither
        // takes a load point nor shows (the graph leaves it out).
        std::int32_t value = 0;
        if (!at || at[j] != INTERVAL_NOT_RECORDED) {
            if (at)
                m_t = at[j] * m_dt;
            value = IntervalValue();
            m_t += m_dt;
        }
        if (lParam == 0)
            Graph()->AddValues(1, &value, at);
        else
            m_bulk[j] = value;
    }
    if (lParam != 0)
        Graph()->AddValues(intervals, m_bulk.data(), at);
}

std::int32_t CLocDynWnd::IntervalValue()
{
    for (const LoadPoint& point : m_loadLine.LoadLinePoints()) {
        if (point.time < m_t || point.time >= m_t + m_dt)
            continue;
        const double newEvents = m_events - m_eventsAtLoad;
        m_eventsAtLoad = m_events;
        double step = std::fabs(point.load - m_lastLoad);
        m_lastLoad = point.load;
        // The same load as before: the last real step stands for it.
        if (step == 0)
            step = m_lastStep;
        m_lastStep = step;
        if (step == 0 || m_events == 0)
            return 0;
        return RoundToInt(point.load * 10 / step * newEvents / m_events);
    }
    return 0;
}
