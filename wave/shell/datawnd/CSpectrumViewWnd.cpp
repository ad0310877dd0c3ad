/*
 * Shows a frame's spectrum against spectral line numbers, with the X scale's factor turning lines
 * into kHz. UpdateAxes sizes the plot's arrays and derives that factor and the extent from the
 * frame's rate and length, so it has to run before ShowSpectrum, which copies the spectrum and
 * sets the amplitude range. On a map of type 1 FillSections resamples columns of the map onto the
 * same lines and the same amplitude scale, so that the profiles can be compared with the bars.
 */
#include "wave/shell/datawnd/CSpectrumViewWnd.h"

#include <algorithm>
#include <cmath>

#include "common/RoundToInt.h"
#include "wave/analysis/CProcMan.h"
#include "wave/shell/base/KembraSettings.h"
#include "wave/shell/datawnd/panes/CPlotWnd.h"
#include "wave/shell/datawnd/panes/CrossSectionList.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"
#include "wave/shell/datawnd/panes/DataWindowContext.h"

double CSpectrumViewWnd::BinWidth(std::uint32_t rateKHz, std::uint32_t samples)
{
    const double rate = rateKHz == 0 ? 5000.0 : rateKHz;
    // The line width shrinks only for long frames: 10000 samples give 14 bits and 5000 / 16384 =
    // 0.305 kHz at 5000 kHz, while 20000 samples give 15 bits and half that width. No samples at
    // all are treated as a short frame.
    const int bits = samples > 0 ? static_cast<int>(std::log(double(samples)) / std::log(2.0)) + 1 : 0;
    return rate / std::ldexp(1.0, std::max(14, bits));
}

void CSpectrumViewWnd::Init()
{
    m_pXScale->SetDivisions(5);
    m_pYScale->SetDivisions(5);
    LayoutChildren(false);
    m_pPlot->ResetSeries(0);
    UpdateAxes();
}

void CSpectrumViewWnd::UpdateAxes()
{
    m_pPlot->SetKind(CPlotWnd::KindSpectrum);
    m_pPlot->SetSeriesCount(65536);
    m_pPlot->AllocSectionCurves(65536);
    const TAG_OSC_FRAME_INFO* r = m_pContext ? m_pContext->currentRecord(FileIndex()) : nullptr;
    const double bin = BinWidth(r ? r->wave.rateKHz : 0, r ? r->wave.samples : 0);
    m_pXScale->SetUnitsFactor(bin, 1);
    const double maxSpectrum = m_pContext && m_pContext->settings ? m_pContext->settings->tf.MaxSpectrum : 500.0;
    // Counts the lines up to MaxSpectrum. 500 kHz at 5000 / 16384 kHz a line is 1638.4 lines; the
    // half added before rounding makes the extent take in the last part line.
    m_pPlot->m_nFreqExtent = RoundToInt(maxSpectrum / bin + 0.5);
    m_pPlot->m_fEntropy = 0.0f;
    m_pXScale->SetAutoExtent(m_pPlot->m_nFreqExtent);
    const WaveAxisState xs = m_pXScale->GetState();
    const WaveAxisState ys = m_pYScale->GetState();
    // Both axes start again from 0 here, even when a scale had another fixed minimum; a fixed
    // maximum is kept.
    SetRange(0, ys.automatic ? 1000 : ys.maximum, xs.automatic ? m_pPlot->m_nFreqExtent : xs.maximum, 0, false);
}

void CSpectrumViewWnd::ShowSpectrum()
{
    if (!m_pContext || !m_pContext->procMan)
        return;
    const CProcMan& pm = *m_pContext->procMan;
    const auto f = static_cast<std::size_t>(FileIndex());
    // Caption 1 goes with the logarithmic spectrum, caption 0 with the linear one.
    const std::string& caption = Caption(pm.m_bLogSpectrum[f] ? 1 : 0);
    if (!caption.empty())
        SetCaption(caption);
    // Limited by both the spectrum and the plot's arrays, whichever is shorter.
    const std::size_t n = std::min(pm.m_pSpectrum[f].size(), static_cast<std::size_t>(m_pPlot->m_nPoints));
    for (std::size_t k = 0; k < n; ++k) {
        m_pPlot->m_pSeriesX[k] = static_cast<std::int32_t>(k);
        m_pPlot->m_pSeriesY[k] = pm.m_pSpectrum[f][k];
    }
    if (pm.m_nMapType[f] == 1) {
        FillSections();
    } else {
        m_pPlot->m_bShowSections = false;
        m_pPlot->m_bShowMain = true;
    }
    const double S = pm.m_dSpectrumMax[f];
    // An all-zero spectrum still gets a top of 10, so the automatic range keeps some height; a
    // maximum of 812.7 gives 812.
    std::int32_t top = RoundToInt(S);
    top = top < 10 ? 10 : static_cast<std::int32_t>(S);
    m_pYScale->SetAutoExtent(top);
    const WaveAxisState xs = m_pXScale->GetState();
    const WaveAxisState ys = m_pYScale->GetState();
    const int y1 = ys.automatic ? top : ys.maximum;
    const int y0 = ys.automatic ? 0 : ys.minimum;
    SetRange(xs.automatic ? 0 : xs.minimum, y1, xs.automatic ? m_pPlot->m_nFreqExtent : xs.maximum, y0, false);
    m_pPlot->repaint();
}

// The wavelet map's profiles along frequency at each section's time, in the spectrum's
// own scale (linear, or 10 ln of the spectrum's top share).
void CSpectrumViewWnd::FillSections()
{
    const CProcMan& pm = *m_pContext->procMan;
    const auto f = static_cast<std::size_t>(FileIndex());
    const TfMap& map = pm.m_pMap[f];
    const float maximum = pm.m_fMapMax[f];
    const TAG_OSC_FRAME_INFO* r = m_pContext->currentRecord(FileIndex());
    // The maximum divides every value below, so a map without a positive one leaves the profiles
    // as they are.
    if (!m_pContext->settings || !r || !(maximum > 0.0f))
        return;
    const double spu = r->wave.rateKHz == 0 ? 0.2 : r->wave.rateKHz * 0.001;
    const double bin = BinWidth(r->wave.rateKHz, r->wave.samples);
    const double S = pm.m_dSpectrumMax[f];
    const bool log = pm.m_bLogSpectrum[f] != 0;
    const double fr = pm.Settings().FreqResolution;
    const auto sections = CrossSectionList::Read(m_pContext->settings->crossSections);
    const std::size_t points = static_cast<std::size_t>(m_pPlot->m_nPoints);
    for (std::size_t j = 0; j < sections.size(); ++j) {
        if (sections[j].kind != CrossSectionList::AlongFrequency || (j + 1) * points > m_pPlot->m_pSections.size())
            continue;
        // A section moved off the map keeps no profile of where it was.
        std::int32_t* row = m_pPlot->m_pSections.data() + j * points;
        std::fill(row, row + points, 0);
        // Turns the section's time into a map column: position 100 at 5000 kHz, 5 samples per µs,
        // gives column 500.
        const std::int32_t column = RoundToInt(sections[j].position * spu);
        if (column < 0 || static_cast<std::size_t>(column) >= map.Columns())
            continue;
        for (std::size_t l = 0; l < map.Rows(); ++l) {
            const double v = map.Row(l)[column];
            // A zero cell has no logarithm: it stays off the dB profile.
            if (log && !(v > 0.0))
                continue;
            // The logarithmic form equals S + 10 ln(v / maximum). A cell at the maximum lands on
            // S; with S = 80, a cell at half of it gives 80 - 6.9, so 73. The linear form scales
            // the maximum to S directly.
            const std::int32_t y = log ? RoundToInt(10.0 * std::log(std::exp(0.1 * S) * v / maximum))
                                       : RoundToInt(v * S / maximum);
            const std::int32_t x = RoundToInt(double(l) * fr / bin);
            if (x >= 0 && static_cast<std::size_t>(x) < points)
                row[x] = y;
        }
    }
}

// Empties the curves only; the axes and their ranges stay for the next spectrum.
void CSpectrumViewWnd::Clear()
{
    m_pPlot->m_fEntropy = 0.0f;
    m_pPlot->ResetSeries(0);
    m_pPlot->update();
}
