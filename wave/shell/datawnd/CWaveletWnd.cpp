/*
 * Shows a file's time-frequency map, colouring its cells on demand instead of in advance.
 * UpdateAxes fixes the plot's map size and axes, and Redraw then records in m_Drawn the palette,
 * the usable size and the map's generation, marks the cells pending and repaints. While painting,
 * the plot calls back into MapCell, which answers from that record and the live map. A change of
 * palette settings therefore shows only after the next Redraw, and a replaced map yields
 * background until then.
 */
#include "wave/shell/datawnd/CWaveletWnd.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include "common/RoundToInt.h"
#include "wave/analysis/CProcMan.h"
#include "wave/analysis/DispersionCalculator.h"
#include "wave/files/TagOscFrameInfo.h"
#include "wave/shell/base/KembraSettings.h"
#include "wave/shell/datawnd/COscWnd.h"
#include "wave/shell/datawnd/MapPalette.h"
#include "wave/shell/datawnd/panes/CPlotWnd.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"
#include "wave/shell/datawnd/panes/DataWindowContext.h"

namespace {

constexpr COLORREF kColourBackground = RGB(0x8D, 0x0B, 0xE7);

} // namespace

COLORREF CWaveletWnd::MapBackground() const
{
    // Despite its name, colorWavelet being set selects greyscale, here as in Redraw's palette
    // options.
    const bool grey = m_pContext && m_pContext->settings && m_pContext->settings->colorWavelet;
    return grey ? RGB(255, 255, 255) : kColourBackground;
}

int CWaveletWnd::Lines() const
{
    const CProcMan* pm = m_pContext ? m_pContext->procMan : nullptr;
    // At least one line, so that the plot is never asked for a map without rows.
    return pm ? std::max(1, pm->m_nMapLines[static_cast<std::size_t>(FileIndex())]) : 1;
}

void CWaveletWnd::Init()
{
    // The function holds this window's pointer, so the plot may call it only while the window
    // exists. It is installed before the first Clear can cause any drawing.
    m_pPlot->m_mapCellSource = [this](std::size_t row, std::size_t column, std::int32_t& percent,
                                      std::int32_t& colour) { MapCell(row, column, percent, colour); };
    SetShowsSignal(true);
    m_pPlot->SetKind(CPlotWnd::KindMap);
    m_pPlot->SetBkColor(MapBackground(), false);
    m_pXScale->SetDivisions(4);
    m_pYScale->SetDivisions(5);
    LayoutChildren(false);
    Clear();
}

void CWaveletWnd::UpdateAxes()
{
    const TAG_OSC_FRAME_INFO* r = m_pContext ? m_pContext->currentRecord(FileIndex()) : nullptr;
    // A map row has no more cells than the frame has samples.
    const int columns = r ? static_cast<int>(std::min<std::uint32_t>(r->wave.samples, 65536)) : 1;
    // When the plot does not accept the size, scales and range are left as they were.
    if (!m_pPlot->SetMapSize(Lines(), columns, m_pPlot->BkColor()))
        return;
    const CProcMan* pm = m_pContext ? m_pContext->procMan : nullptr;
    const int type = pm ? pm->m_nMapType[static_cast<std::size_t>(FileIndex())] : 0;
    double dt = COscWnd::TimeStep(r ? r->wave.rateKHz : 0);
    // A Choi-Williams column lasts the time step its map was made with (a spectrum file's
    // own), not the one the settings give the next map.
    if (type == 2 && pm && pm->m_MapSettings[static_cast<std::size_t>(FileIndex())].TimeResolution_CW > 0)
        dt = pm->m_MapSettings[static_cast<std::size_t>(FileIndex())].TimeResolution_CW;
    // The time step feeds both the labels and the extent, so the two stay in agreement: a 2000 µs
    // frame with a step of 4 spans 500 columns.
    m_pXScale->SetUnitsFactor(dt, COscWnd::TimeDecimals(dt));
    m_pPlot->m_nFreqExtent = RoundToInt((r ? r->wave.durationUs : 0) / dt);
    if (m_pPlot->m_nFreqExtent <= 0)
        m_pPlot->m_nFreqExtent = r ? static_cast<int>(r->wave.samples) : 1000;
    m_pXScale->SetAutoExtent(m_pPlot->m_nFreqExtent);
    m_pPlot->m_fEntropy = 0.0f;
    const double maxSpectrum = pm ? pm->Settings().MaxSpectrum : 500.0;
    const WaveAxisState xs = m_pXScale->GetState();
    const WaveAxisState ys = m_pYScale->GetState();
    // A fixed Y maximum is kept; on auto range the top is MaxSpectrum converted to map rows by the
    // scale's factor, with a half added to take in a part row.
    const int top = ys.automatic ? RoundToInt(maxSpectrum / m_pYScale->UnitsFactor() + 0.5) : ys.maximum;
    SetRange(0, top, xs.automatic ? m_pPlot->m_nFreqExtent : xs.maximum, 0, false);
}

void CWaveletWnd::FillMap()
{
    // The background may have changed with the palette setting, so it is set and the old cells are
    // wiped before a map, if one is chosen, is drawn over it.
    m_pPlot->SetBkColor(MapBackground(), false);
    m_pPlot->ResetSeries(static_cast<int>(MapBackground()));
    const CProcMan* pm = m_pContext ? m_pContext->procMan : nullptr;
    if (pm && pm->m_nMapType[static_cast<std::size_t>(FileIndex())] != 0)
        Redraw();
    else
        m_pPlot->update();
}

// Under the recognition view the curves belong to the wall the frame was recorded on: its
// thickness (to the micrometre) becomes the dispersion curves' when it differs.
void CWaveletWnd::SyncThicknessWithFrame()
{
    // Redraw has already checked the context and procMan, which are used here without another
    // test.
    if (!m_pContext->showsRecognition(FileIndex()))
        return;
    const TAG_OSC_FRAME_INFO* r = m_pContext->currentRecord(FileIndex());
    if (!r || !std::isfinite(r->wave.thicknessMm) || !(r->wave.thicknessMm > 0.0f))
        return;
    CProcMan& pm = *m_pContext->procMan;
    // Comparing whole micrometres keeps float rounding from counting as a change: 12.7 stored as a
    // float is 12.6999998, yet both come to 12700. Without this the thickness could be set again
    // on each redraw.
    const auto micrometres = [](double mm) { return RoundToInt(mm * 1000.0); };
    if (micrometres(r->wave.thicknessMm) != micrometres(pm.Dispersion().Settings().d) && m_pContext->setThickness)
        m_pContext->setThickness(micrometres(r->wave.thicknessMm) * 0.001);
}

void CWaveletWnd::Redraw()
{
    if (!m_pContext || !m_pContext->procMan)
        return;
    CProcMan& pm = *m_pContext->procMan;
    const auto f = static_cast<std::size_t>(FileIndex());
    SyncThicknessWithFrame();
    const int type = pm.m_nMapType[f];
    if (type == 0)
        return;
    const KembraSettings* s = m_pContext->settings;
    const bool log = pm.m_bLogSpectrum[f] != 0;
    // First caption for each map type, the logarithmic one following it: type 1 uses 0 and 1, type
    // 2 uses 2 and 3, type 3 uses 5 and 6. Index 4 is the caption Clear uses when there is no map.
    static constexpr int kCaption[4] = {4, 0, 2, 5};
    const std::string& caption = Caption(kCaption[type] + (log && type != 0 ? 1 : 0));
    if (!caption.empty())
        SetCaption(caption);
    MapPalette::Options o;
    o.maximum = pm.m_fMapMax[f];
    o.logarithmic = log;
    o.greyscale = s && s->colorWavelet;
    o.thresholdPercent = s ? s->thresholdMax[f] : 0;
    o.background = MapBackground();
    // Each map type has its own colour factor per file; 0.85 serves when there are no settings.
    o.factor = s ? (type == 1 ? s->colorFactor[f] : type == 2 ? s->colorFactorCW[f] : s->colorFactorW[f]) : 0.85f;
    if (type != 1) {
        m_pPlot->m_bShowSections = false;
        m_pPlot->m_bShowMain = true;
    }
    const TAG_OSC_FRAME_INFO* r = m_pContext->currentRecord(FileIndex());
    // A map row holds as many cells as the map has columns, never more than the frame. The
    // cells' colours are worked out as the plot draws them (MapCell).
    const auto width = static_cast<std::size_t>(m_pPlot->MapColumns());
    // This record has to be complete before the repaint below, because MapCell reads it for each
    // cell the plot asks about. The column count is the smallest of frame, plot and map, so a
    // mismatch between them leaves background at the edge.
    m_Drawn.palette = o;
    m_Drawn.columns = std::min<std::size_t>({r ? r->wave.samples : 0u, width, pm.m_pMap[f].Columns()});
    m_Drawn.rows = std::min<std::size_t>(pm.m_pMap[f].Rows(), static_cast<std::size_t>(m_pPlot->MapRows()));
    m_Drawn.generation = pm.m_pMap[f].Generation();
    std::fill(m_pPlot->m_pSeriesX.begin(), m_pPlot->m_pSeriesX.end(), 0);
    // Marking the whole series pending drops colours worked out for the previous map or palette.
    std::fill(m_pPlot->m_pSeriesY.begin(), m_pPlot->m_pSeriesY.end(), CPlotWnd::kCellPending);
    m_pPlot->MapChanged();
    m_pPlot->m_bMapShown = true;
    if (pm.m_bOverlayShown[f])
        pm.SetMapMarkers(FileIndex());
    const WaveAxisState xs = m_pXScale->GetState();
    const WaveAxisState ys = m_pYScale->GetState();
    const int top = ys.automatic ? static_cast<int>(pm.Settings().MaxSpectrum) : ys.maximum;
    SetRange(xs.automatic ? 0 : xs.minimum, top, xs.automatic ? m_pPlot->m_nFreqExtent : xs.maximum,
             ys.automatic ? 0 : ys.minimum, false);
    m_pPlot->repaint();
}

void CWaveletWnd::MapCell(std::size_t row, std::size_t column, std::int32_t& percent, std::int32_t& colour) const
{
    // Both results get their background values first, so each early return below leaves a valid,
    // empty cell.
    percent = 0;
    colour = static_cast<std::int32_t>(m_Drawn.palette.background);
    const CProcMan* pm = m_pContext ? m_pContext->procMan : nullptr;
    if (!pm || row >= m_Drawn.rows || column >= m_Drawn.columns)
        return;
    // Cells drawn after the map was replaced (a computation under way serves the events)
    // belong to no map drawn: they stay background until the new map is drawn.
    const TfMap& map = pm->m_pMap[static_cast<std::size_t>(FileIndex())];
    // The bounds are tested against the live map as well as against the record, so the row access
    // below stays inside the map as it is now.
    if (map.Generation() != m_Drawn.generation || row >= map.Rows() || column >= map.Columns())
        return;
    const float v = map.Row(row)[column];
    // A cell of exactly zero keeps the background and never reaches the palette, whose logarithmic
    // mode has no value for it.
    if (v == 0.0f)
        return;
    percent = MapPalette::Percent(v, m_Drawn.palette.maximum);
    colour = static_cast<std::int32_t>(MapPalette::Colour(v, m_Drawn.palette));
}

void CWaveletWnd::Clear()
{
    const CProcMan* pm = m_pContext ? m_pContext->procMan : nullptr;
    const auto f = static_cast<std::size_t>(FileIndex());
    // No map type chosen, or none held (its computation stopped): the caption names no kind.
    if (!pm || pm->m_nMapType[f] == 0 || pm->m_pMap[f].Empty()) {
        // With a map still held, the title is left alone and goes on naming its kind.
        const std::string& caption = Caption(4);
        if (!caption.empty())
            SetCaption(caption);
    }
    m_pPlot->m_fEntropy = 0.0f;
    m_pPlot->m_bMapShown = false;
    m_pPlot->ResetSeries(static_cast<int>(MapBackground()));
    m_pPlot->update();
}

void CWaveletWnd::keyPressEvent(QKeyEvent* event)
{
    const CProcMan* pm = m_pContext ? m_pContext->procMan : nullptr;
    // With the overlay shown, Escape ends a marker drag: the flag is cleared, the mouse capture
    // released and the key consumed. Other keys, and Escape without an overlay, go to the base
    // class, which handles copying.
    if (event->key() == Qt::Key_Escape && pm && pm->m_bOverlayShown[static_cast<std::size_t>(FileIndex())]) {
        m_pPlot->m_bDragging2 = false;
        m_pPlot->releaseMouse();
        m_pPlot->update();
        return;
    }
    CMyWnd::keyPressEvent(event);
}
