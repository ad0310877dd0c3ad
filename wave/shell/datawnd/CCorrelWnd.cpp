/*
 * Plots the correlation values held by the context's CProcMan against their lag. Init prepares the
 * scales and calls UpdateAxes, which sets the plot's series count and visible range.
 * ShowCorrelation then copies the values into the plot's series, bounded by both lengths.
 */
#include "wave/shell/datawnd/CCorrelWnd.h"

#include <algorithm>

#include "wave/analysis/CProcMan.h"
#include "wave/shell/datawnd/COscWnd.h"
#include "wave/shell/datawnd/panes/CPlotWnd.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"
#include "wave/shell/datawnd/panes/DataWindowContext.h"

namespace {

// Twice the cap of 65536 samples applied below, 2 × 65536 = 131072, so the lags from −n to n − 1
// fit.
constexpr int kLags = 0x20000;

} // namespace

void CCorrelWnd::Init()
{
    m_pXScale->SetDivisions(4);
    m_pYScale->SetDivisions(5);
    const TAG_OSC_FRAME_INFO* r = m_pContext ? m_pContext->currentRecord(0) : nullptr;
    const double dt = COscWnd::TimeStep(r ? r->wave.rateKHz : 0);
    m_pXScale->SetUnitsFactor(dt, COscWnd::TimeDecimals(dt));
    m_pPlot->ResetSeries(0);
    UpdateAxes();
}

void CCorrelWnd::UpdateAxes()
{
    m_pPlot->SetKind(14);
    m_pPlot->SetSeriesCount(kLags);
    const TAG_OSC_FRAME_INFO* r = m_pContext ? m_pContext->currentRecord(0) : nullptr;
    const int n = r ? static_cast<int>(std::min<std::uint32_t>(r->wave.samples, 65536)) : 4000;
    const WaveAxisState xs = m_pXScale->GetState();
    const WaveAxisState ys = m_pYScale->GetState();
    SetRange(xs.automatic ? -n : xs.minimum, ys.automatic ? 1000 : ys.maximum, xs.automatic ? n : xs.maximum,
             ys.automatic ? 0 : ys.minimum, false);
}

void CCorrelWnd::ShowCorrelation()
{
    if (!m_pContext || !m_pContext->procMan)
        return;
    const CProcMan& pm = *m_pContext->procMan;
    const TAG_OSC_FRAME_INFO* r = m_pContext->currentRecord(0);
    const int n = r ? static_cast<int>(std::min<std::uint32_t>(r->wave.samples, 65536)) : 0;
    const std::size_t count = std::min(pm.m_pCorrWork.size(), static_cast<std::size_t>(m_pPlot->m_nPoints));
    for (std::size_t k = 0; k < count; ++k) {
        // The work array starts at the most negative lag: for 1000 samples, entry 0 goes to −1000
        // and entry 1000 to lag 0.
        m_pPlot->m_pSeriesX[k] = static_cast<std::int32_t>(k) - n;
        m_pPlot->m_pSeriesY[k] = pm.m_pCorrWork[k];
    }
    m_pPlot->repaint();
}

void CCorrelWnd::Clear()
{
    m_pPlot->ResetSeries(0);
    m_pPlot->update();
}
