/*
 * Turns a file's current frame into the plot's series and ranges. UpdateAxes sizes the plot's
 * arrays and sets the time step and the extent in samples; ShowFrame then copies samples and
 * envelope into those arrays and works out peak, level and amplitude range, relying on the extent
 * UpdateAxes left. On a map of type 1 it also fills the section profiles. The factor from sample
 * units to microvolts is kept in the plot, and RefreshUnits is called after each change to it so
 * that the Y scale follows.
 */
#include "wave/shell/datawnd/COscWnd.h"

#include <algorithm>
#include <cmath>

#include "common/RoundToInt.h"
#include "wave/analysis/CProcMan.h"
#include "wave/shell/base/KembraSettings.h"
#include "wave/shell/datawnd/panes/CPlotWnd.h"
#include "wave/shell/datawnd/panes/CrossSectionList.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"
#include "wave/shell/datawnd/panes/DataWindowContext.h"
#include "wave/shell/datawnd/panes/PlotRules.h"

// 5000 kHz gives 1000 / 5000 = 0.2 µs, the same step that stands in for a rate of 0 and keeps the
// division defined.
double COscWnd::TimeStep(std::uint32_t rateKHz)
{
    return rateKHz == 0 ? 0.2 : 1000.0 / rateKHz;
}

int COscWnd::TimeDecimals(double dt)
{
    return dt == std::floor(dt) ? 0 : 1;
}

void COscWnd::ShowUnitsCaption(bool microvolts)
{
    // Caption 0 is for ADC units and caption 1 for microvolts; an empty one leaves the present
    // title standing.
    const std::string& caption = Caption(microvolts ? 1 : 0);
    if (!caption.empty())
        SetCaption(caption);
}

void COscWnd::Init()
{
    SetShowsSignal(true);
    m_pPlot->SetKind(CPlotWnd::KindSignal);
    m_pYScale->SetAxisKind(1);
    WaveAxisState s = m_pYScale->GetState();
    // Units other than these two have no meaning for an amplitude, so the scale falls back to ADC
    // units.
    if (s.units != WaveAxisState::UnitsAdc && s.units != WaveAxisState::UnitsMicrovolts)
        m_pYScale->SetUnits(WaveAxisState::UnitsAdc);
    m_pYScale->UpdateUnitsFactor(false);
    LayoutChildren(false);
    Clear();
    UpdateAxes();
}

// Keeps a fixed microvolt range fixed when the factor changes: its displayed bounds are turned
// back into sample units. With a factor of 0.5, a display of -100 to 100 becomes -200 to 200. A
// factor of 0 leaves the bounds alone, which also avoids dividing by it. Callers set
// m_dUnitToMicrovolts beforehand.
void COscWnd::RefreshUnits()
{
    m_pYScale->UpdateUnitsFactor(false);
    const WaveAxisState& s = m_pYScale->GetState();
    if (s.units == WaveAxisState::UnitsMicrovolts && !s.automatic && m_pYScale->UnitsFactor() != 0.0) {
        const double f = m_pYScale->UnitsFactor();
        m_pYScale->SetMinMax(RoundToInt(s.displayMinimum / f), RoundToInt(s.displayMaximum / f));
    }
}

void COscWnd::UpdateAxes()
{
    m_pPlot->SetSeriesCount(65536);
    m_pPlot->AllocSectionCurves(65536);
    const TAG_OSC_FRAME_INFO* r = m_pContext ? m_pContext->currentRecord(FileIndex()) : nullptr;
    const double dt = TimeStep(r ? r->wave.rateKHz : 0);
    m_pXScale->SetUnitsFactor(dt, TimeDecimals(dt));
    // The extent counts samples: 2000 µs at 0.2 µs is 10000. Without a usable duration the sample
    // count takes over, and without a record 1000.
    m_pPlot->m_nFreqExtent = RoundToInt((r ? r->wave.durationUs : 0) / dt);
    if (m_pPlot->m_nFreqExtent <= 0)
        m_pPlot->m_nFreqExtent = r ? static_cast<int>(r->wave.samples) : 1000;
    m_pPlot->m_nLevelDb = 0;
    m_pPlot->m_dUnitToMicrovolts = 0.0;
    m_pPlot->m_nThreshold = 0;
    // Comes before the states are read, as it may move the Y bounds that SetRange is given below.
    RefreshUnits();
    m_pXScale->SetAutoExtent(m_pPlot->m_nFreqExtent);
    const WaveAxisState xs = m_pXScale->GetState();
    const WaveAxisState ys = m_pYScale->GetState();
    const int x0 = xs.automatic ? 0 : xs.minimum;
    const int x1 = xs.automatic ? m_pPlot->m_nFreqExtent : xs.maximum;
    if (ys.automatic)
        m_pYScale->SetAutoExtent(32768);
    const int y0 = ys.automatic ? -32768 : m_pYScale->GetState().minimum;
    const int y1 = ys.automatic ? 32768 : m_pYScale->GetState().maximum;
    SetRange(x0, y1, x1, y0, false);
}

void COscWnd::ShowFrame()
{
    if (!m_pContext || !m_pContext->procMan)
        return;
    CProcMan& pm = *m_pContext->procMan;
    const int f = FileIndex();
    const auto fi = static_cast<std::size_t>(f);
    const TAG_OSC_FRAME_INFO* r = m_pContext->currentRecord(f);
    if (!r)
        return;
    const int n = static_cast<int>(std::min<std::uint32_t>(r->wave.samples, CProcMan::MaxSamples));
    const FilterPage& page = pm.m_FilterPage[fi];
    // The filtered samples are used only when they cover the whole of n; a shorter buffer would be
    // read past its end, so the raw samples are shown instead.
    const bool filtered = page.m_bShowFiltered && page.m_pFilteredSamples.size() >= static_cast<std::size_t>(n);
    const std::int16_t* samples = filtered ? page.m_pFilteredSamples.data() : pm.m_pSamples[fi].data();
    std::uint32_t peak = 0;
    for (int k = 0; k < n && k < m_pPlot->m_nPoints; ++k) {
        const auto i = static_cast<std::size_t>(k);
        m_pPlot->m_pSeriesX[i] = k;
        m_pPlot->m_pSeriesY[i] = samples[k];
        m_pPlot->m_pSeriesEnv[i] = pm.m_pEnvelope[fi][i];
        // The sample is widened to int before abs, so -32768 gives 32768 and does not overflow.
        peak = std::max<std::uint32_t>(peak, static_cast<std::uint32_t>(std::abs(int{samples[k]})));
    }
    if (pm.m_nMapType[fi] == 1) {
        FillSections(peak, n);
    } else {
        m_pPlot->m_bShowSections = false;
        m_pPlot->m_bShowMain = true;
    }
    const double u = r->wave.mkvPerUnit;
    const double D = pm.m_nDynRange[fi];
    if (D > 0.0 && peak > 0 && u > 0.0) {
        // The level is measured against 0.001 * D. With peak 1000, u = 1 and D = 1000 the ratio is
        // 1000 and the level 60 dB. A zero peak has no logarithm, hence the test above.
        m_pPlot->m_nLevelDb = RoundToInt(20.0 * std::log10(peak * u / (0.001 * D)));
        m_pPlot->m_dUnitToMicrovolts = u / (0.001 * D);
    } else {
        m_pPlot->m_nLevelDb = 0;
        m_pPlot->m_dUnitToMicrovolts = 0.0;
    }
    m_pPlot->m_nThreshold = r->wave.thresholdAdc;
    RefreshUnits();
    const WaveAxisState ys = m_pYScale->GetState();
    int y0 = ys.minimum;
    int y1 = ys.maximum;
    // On auto range the view is symmetric about zero; otherwise the visible bounds stay and only
    // the auto extent learns the new peak.
    if (ys.automatic) {
        const std::int32_t top = PlotRules::AmplitudeTop(peak);
        m_pYScale->SetAutoExtent(top);
        y0 = -top;
        y1 = top;
    } else {
        m_pYScale->SetAutoExtent(static_cast<std::int32_t>(peak) + 10);
    }
    const WaveAxisState xs = m_pXScale->GetState();
    const int x0 = xs.automatic ? 0 : xs.minimum;
    const int x1 = xs.automatic ? m_pPlot->m_nFreqExtent : xs.maximum;
    // The X scale is not given the range again, as UpdateAxes has already set it.
    SetRange(x0, y1, x1, y0, true);
    m_pPlot->repaint();
}

// The wavelet map's profiles along time at each section's frequency, scaled to the frame's
// peak.
void COscWnd::FillSections(std::uint32_t peak, int n)
{
    const CProcMan& pm = *m_pContext->procMan;
    const auto f = static_cast<std::size_t>(FileIndex());
    const TfMap& map = pm.m_pMap[f];
    const double fr = pm.Settings().FreqResolution;
    const float maximum = pm.m_fMapMax[f];
    // Written as negated comparisons so that a NaN is turned away along with zero and negative
    // values, both being divisors below.
    if (!m_pContext->settings || !(fr > 0.0) || !(maximum > 0.0f))
        return;
    const auto sections = CrossSectionList::Read(m_pContext->settings->crossSections);
    const std::size_t points = static_cast<std::size_t>(m_pPlot->m_nPoints);
    const std::size_t columns = std::min<std::size_t>(static_cast<std::size_t>(n), map.Columns());
    for (std::size_t j = 0; j < sections.size(); ++j) {
        // Row j of m_pSections belongs to entry j of the list, whatever its kind, so skipped
        // entries still keep their slot.
        if (sections[j].kind != CrossSectionList::AlongTime || (j + 1) * points > m_pPlot->m_pSections.size())
            continue;
        // A section moved off the map keeps no profile of where it was.
        std::int32_t* row = m_pPlot->m_pSections.data() + j * points;
        std::fill(row, row + points, 0);
        // Position 120 at a resolution of 2.5 selects map row 48; a negative position is read as
        // row 0.
        const std::size_t line = static_cast<std::size_t>(std::max(0, sections[j].position) / fr);
        if (line >= map.Rows())
            continue;
        // The map's maximum lands on the frame's peak: half the maximum with a peak of 1000 gives
        // 500.
        for (std::size_t k = 0; k < columns && k < points; ++k)
            row[k] = RoundToInt(peak * double(map.Row(line)[k]) / maximum);
    }
}

void COscWnd::ShowInterval(bool whole, int begin, int end)
{
    if (whole) {
        m_pPlot->update();
        return;
    }
    const GdiRect r = m_pPlot->Range();
    const double span = double(r.right) - r.left;
    if (span == 0.0)
        return;
    // Pixels per sample. A plot 500 pixels wide showing 0 to 1000 has 0.5, so the interval 100 to
    // 200 covers pixels 50 to 100 and is redrawn from 48 to 102; the margin takes in the edges of
    // the drawn lines. Begin and end may come in either order.
    const double ppu = m_pPlot->width() / span;
    int left = static_cast<int>((std::min(begin, end) - r.left) * ppu);
    int right = static_cast<int>((std::max(begin, end) - r.left) * ppu);
    left = left < 3 ? 0 : left - 2;
    right += 2;
    m_pPlot->update(QRect(left, 0, right - left + 1, m_pPlot->height()));
}

void COscWnd::Clear()
{
    m_pPlot->m_nLevelDb = 0;
    m_pPlot->m_dUnitToMicrovolts = 0.0;
    m_pPlot->m_nThreshold = 0;
    m_pPlot->ResetSeries(0);
    RefreshUnits();
    m_pPlot->update();
}
