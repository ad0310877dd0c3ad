/*
 * Creates, captions and refreshes the MDI child windows of two file slots, plus two correlation
 * windows that both files share. The pointers are QPointers, so a window destroyed elsewhere reads
 * as null and can be made again. FrameShown is the main path: it makes what is missing, renews the
 * captions, then has the windows take the processing manager's present data. The manager's own
 * calls, such as RedrawMap and SetMapMarkers, touch existing windows and make none. A slot index
 * is 0 or 1 and, except in RedrawFileViews, is used as an array index without a range test.
 */
#include "wave/shell/datawnd/DataWindowSet.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/Format.h"
#include "platform/UserPrompt.h"
#include "wave/analysis/CProcMan.h"
#include "wave/shell/base/KembraSettings.h"
#include "wave/shell/datawnd/CCorrelWnd.h"
#include "wave/shell/datawnd/COscWnd.h"
#include "wave/shell/datawnd/CSpectrumViewWnd.h"
#include "wave/shell/datawnd/CWaveletWnd.h"
#include "wave/shell/datawnd/panes/CPlotWnd.h"

DataWindowSet::DataWindowSet(QMdiArea* mdi, const DataWindowContext& context) : m_pMdi(mdi), m_context(context)
{
    // Both callbacks capture this, and Make hands each window the address of m_context, so this
    // object must stay at its address for as long as a window may use the context.
    m_context.forEachWindow = [this](const std::function<void(IDataWindowHost&)>& action) {
        ForEach([&action](CMyWnd& w) { action(w); });
    };
    m_context.redrawFileViews = [this](int f) { RedrawFileViews(f); };
}

DataWindowSet::~DataWindowSet() = default;

namespace {

// "Average of %u frames - ", in front of the captions of an averaged file's windows.
constexpr std::uint32_t kAveragePrefix = 29007;
// The map window's captions, in the order its drawing picks them by map type and scale.
constexpr std::array<std::uint32_t, 7> kMapCaptions{20147, 20148, 20149, 20150, 20146, 20151, 20152};

} // namespace

std::string DataWindowSet::Prefixed(int f, std::uint32_t id) const
{
    return std::to_string(f + 1) + ". " + m_context.text(id);
}

// With signal set, only the averaged state adds the frame count; without it a spectrum file counts
// too. Slot 0 averaged over 8 frames gives "1. Average of 8 frames - ", a plain frame just "1. ".
std::string DataWindowSet::SlotPrefix(int f, bool signal) const
{
    std::string prefix = std::to_string(f + 1) + ". ";
    const CProcMan* pm = m_context.procMan;
    if (!pm)
        return prefix;
    const auto i = static_cast<std::size_t>(f);
    // A spectrum file holds a spectrum (and a map) but no signal: only its spectrum is an
    // average of the frames it names, which may be none (an average stopped before its first).
    const bool spectrumFileAverage =
        !signal && pm->m_nState[i] == CProcMan::StateSpectrum && pm->m_nAveragedFrames[i] != 1;
    if (pm->m_nState[i] == CProcMan::StateAveraged || spectrumFileAverage)
        prefix += plat::format(m_context.text(kAveragePrefix), pm->m_nAveragedFrames[i]);
    return prefix;
}

// Unlike SlotPrefix, the averaged state alone is not enough here: the signal and spectrum may be
// averages while the map is not.
std::string DataWindowSet::MapPrefix(int f) const
{
    std::string prefix = std::to_string(f + 1) + ". ";
    const CProcMan* pm = m_context.procMan;
    if (!pm)
        return prefix;
    const auto i = static_cast<std::size_t>(f);
    // The map says it is an average only when it is one: averaged with the frames' spectra,
    // or a spectrum file's map of several frames.
    const bool averaged = (pm->m_nState[i] == CProcMan::StateAveraged && pm->m_bMapAveraged[i]) ||
                          (pm->m_nState[i] == CProcMan::StateSpectrum && pm->m_nAveragedFrames[i] != 1 &&
                           !pm->m_pMap[i].Empty());
    if (averaged)
        prefix += plat::format(m_context.text(kAveragePrefix), pm->m_nAveragedFrames[i]);
    return prefix;
}

void DataWindowSet::ApplySlotCaptions(int f)
{
    const auto i = static_cast<std::size_t>(f);
    // Each window keeps showing the caption of its kind (units, scale) it showed before.
    auto apply = [this](CMyWnd* w, const std::string& prefix, std::uint32_t first, std::uint32_t second) {
        if (!w)
            return;
        // Read before SetCaptions replaces the list, since the shown text can only match the old
        // captions. A text that matches neither counts as the first.
        const bool secondShown = w->CaptionText() == w->Caption(1);
        w->SetCaptions({prefix + m_context.text(first), prefix + m_context.text(second)});
        w->SetCaption(w->Caption(secondShown ? 1 : 0));
    };
    apply(m_osc[i], SlotPrefix(f, true), 20142, 20143);
    apply(m_spectrum[i], SlotPrefix(f, false), 20144, 20145);
    ApplyMapCaptions(f);
}

void DataWindowSet::ApplyMapCaptions(int f)
{
    CWaveletWnd* w = m_map[static_cast<std::size_t>(f)];
    if (!w)
        return;
    // The same kind of map (and scale) as before, under the file's present prefix.
    std::size_t shown = 0;
    // The search must run against the old captions, so it precedes SetCaptions. If none matches,
    // shown ends at the array size and the window's present caption is left alone below.
    while (shown < kMapCaptions.size() && w->CaptionText() != w->Caption(static_cast<int>(shown)))
        ++shown;
    const std::string prefix = MapPrefix(f);
    std::array<std::string, kMapCaptions.size()> captions;
    for (std::size_t k = 0; k < captions.size(); ++k)
        captions[k] = prefix + m_context.text(kMapCaptions[k]);
    w->SetCaptions(captions);
    if (shown < captions.size())
        w->SetCaption(captions[shown]);
}

template <typename W>
W* DataWindowSet::Make(int f, std::uint32_t captionId, std::uint32_t failureId, const QRect& at)
{
    // A negative f means a window that belongs to no single file: its title carries no number and
    // its file index becomes 0. On failure the half-made window is deleted and the caller gets
    // null.
    auto* w = new W(&m_context);
    const std::string title = f >= 0 ? Prefixed(f, captionId) : m_context.text(captionId);
    if (!w->Create(title, m_pMdi)) {
        delete w;
        if (m_context.prompt)
            m_context.prompt->messageBox(m_context.text(failureId), {}, plat::MB_OK);
        return nullptr;
    }
    w->SubWindow()->setGeometry(at);
    w->SetFileIndex(std::max(f, 0));
    return w;
}

// Returns false at the first window that cannot be made and keeps those already there, so a later
// call resumes with the missing one. An existing map window is left as it is; UpdateMapAxes sets
// its axes.
bool DataWindowSet::CreateDataWindows(int f)
{
    const auto i = static_cast<std::size_t>(f);
    const QRect area = m_pMdi->viewport()->rect();
    // A 900 by 600 viewport gives cells of 300 by 200, so file 1's map starts at (600, 200). The
    // minimum of 120 by 90 makes the grid run past the edge of a very small viewport.
    const int W = std::max(120, area.width() / 3);
    const int H = std::max(90, area.height() / 3);
    if (!m_osc[i]) {
        m_osc[i] = Make<COscWnd>(f, 20142, 20121, QRect(0, f * H, W, H));
        if (!m_osc[i])
            return false;
        m_osc[i]->SetCaptions({Prefixed(f, 20142), Prefixed(f, 20143)});
        m_osc[i]->Init();
    } else {
        m_osc[i]->UpdateAxes();
    }
    if (!m_spectrum[i]) {
        m_spectrum[i] = Make<CSpectrumViewWnd>(f, 20144, 20122, QRect(W, f * H, W, H));
        if (!m_spectrum[i])
            return false;
        m_spectrum[i]->SetCaptions({Prefixed(f, 20144), Prefixed(f, 20145)});
        m_spectrum[i]->Init();
    } else {
        m_spectrum[i]->UpdateAxes();
    }
    if (!m_map[i]) {
        m_map[i] = Make<CWaveletWnd>(f, 20146, 20123, QRect(2 * W, f * H, W, H));
        if (!m_map[i])
            return false;
        std::array<std::string, kMapCaptions.size()> captions;
        for (std::size_t k = 0; k < captions.size(); ++k)
            captions[k] = Prefixed(f, kMapCaptions[k]);
        m_map[i]->SetCaptions(captions);
        m_map[i]->Init();
    }
    return true;
}

bool DataWindowSet::CreateCorrelWindows()
{
    const QRect area = m_pMdi->viewport()->rect();
    // In a 900 by 600 viewport the two windows are 450 by 200 and start at (0, 400) and (450,
    // 400), side by side in the third row.
    const int half = std::max(120, area.width() / 2);
    const int H = std::max(90, area.height() / 3);
    for (int which = 0; which < 2; ++which) {
        QPointer<CCorrelWnd>& w = which == 0 ? m_correl : m_correlInterval;
        if (w)
            continue;
        w = Make<CCorrelWnd>(-1, which == 0 ? 20153 : 20154, 20124, QRect(which * half, 2 * H, half, H));
        if (!w)
            return false;
        w->Init();
    }
    return true;
}

void DataWindowSet::FrameShown(int f)
{
    const auto i = static_cast<std::size_t>(f);
    // Success means that all three window pointers are set, which the unchecked calls below depend
    // on.
    if (!CreateDataWindows(f))
        return;
    ApplySlotCaptions(f);
    m_osc[i]->ShowFrame();
    m_spectrum[i]->ShowSpectrum();
    CProcMan* pm = m_context.procMan;
    // The waveform tests come first, so the correlation windows are not created until both files
    // hold samples.
    if (pm && pm->HasWaveform(0) && pm->HasWaveform(1) && CreateCorrelWindows()) {
        m_correl->UpdateAxes();
        m_correlInterval->UpdateAxes();
        // The two kinds share one work buffer, so each is worked out again just before its
        // window takes it: the plots then show the functions the R figures were read from.
        for (int which = 0; which < 2; ++which) {
            CCorrelWnd* w = Correl(which);
            if (which == 0 ? pm->m_bCorrFull : pm->m_bCorrInterval) {
                pm->Correlate(which);
                w->ShowCorrelation();
            } else {
                w->Clear();
            }
        }
    }
}

void DataWindowSet::SpectrumShown(int f)
{
    if (CSpectrumViewWnd* w = Spectrum(f))
        w->ShowSpectrum();
}

// Does not run Correlate itself, unlike FrameShown, so the work buffer must already hold the
// function for this window.
void DataWindowSet::CorrelationShown(int which)
{
    if (CCorrelWnd* w = Correl(which))
        w->ShowCorrelation();
}

void DataWindowSet::FileCleared(int f)
{
    const auto i = static_cast<std::size_t>(f);
    if (m_osc[i])
        m_osc[i]->Clear();
    if (m_spectrum[i])
        m_spectrum[i]->Clear();
    if (m_map[i])
        m_map[i]->Clear();
    ApplySlotCaptions(f);
    // A correlation needs both files.
    for (CCorrelWnd* w : {m_correl.data(), m_correlInterval.data()})
        if (w)
            w->Clear();
}

// Visits file 0's windows, then file 1's, then the correlation windows, passing over those that do
// not exist.
void DataWindowSet::ForEach(const std::function<void(CMyWnd&)>& action) const
{
    for (std::size_t i = 0; i < 2; ++i) {
        for (CMyWnd* w : {static_cast<CMyWnd*>(m_osc[i]), static_cast<CMyWnd*>(m_spectrum[i]),
                          static_cast<CMyWnd*>(m_map[i])}) {
            if (w)
                action(*w);
        }
    }
    for (CMyWnd* w : {static_cast<CMyWnd*>(m_correl), static_cast<CMyWnd*>(m_correlInterval)}) {
        if (w)
            action(*w);
    }
}

bool DataWindowSet::HasMapWindow(int f)
{
    return m_map[static_cast<std::size_t>(f)] != nullptr;
}

void DataWindowSet::UpdateMapAxes(int f)
{
    if (CWaveletWnd* w = Map(f))
        w->UpdateAxes();
}

void DataWindowSet::RedrawMap(int f)
{
    CWaveletWnd* w = Map(f);
    if (!w)
        return;
    // The new captions go in before Redraw, because the map window picks one from this list while
    // drawing.
    ApplyMapCaptions(f);
    w->Redraw();
    // The profiles of the cross sections come from the map just drawn.
    if (m_context.settings && m_context.settings->crossSectionCount() > 0)
        RedrawFileViews(f);
}

void DataWindowSet::RedrawFileViews(int f)
{
    const CProcMan* pm = m_context.procMan;
    // A bad index does nothing here. The signal is shown only if the file has a waveform, while a
    // spectrum file still gets its spectrum refreshed.
    if (!pm || f < 0 || f >= CProcMan::FileCount)
        return;
    if (COscWnd* w = Osc(f); w && pm->HasWaveform(f))
        w->ShowFrame();
    if (CSpectrumViewWnd* w = Spectrum(f); w && pm->m_nState[static_cast<std::size_t>(f)] != CProcMan::StateEmpty)
        w->ShowSpectrum();
}

void DataWindowSet::ClearMap(int f)
{
    // The prefix is renewed as well, since the file may no longer hold an averaged map.
    ApplyMapCaptions(f);
    if (CWaveletWnd* w = Map(f))
        w->Clear();
}

// Asks for a repaint only. The cells stay as they are, and the plot reuses its cached picture
// unless its generation, size or axes changed.
void DataWindowSet::InvalidateMap(int f)
{
    if (CWaveletWnd* w = Map(f))
        w->Plot()->update();
}

void DataWindowSet::RedrawSpectrum(int f)
{
    SpectrumShown(f);
}

void DataWindowSet::SetMapMarkers(int f, std::int32_t time1, std::int32_t time2)
{
    CWaveletWnd* w = Map(f);
    // Unchanged times return early, so repeated calls, such as those from the mouse read-outs,
    // cause no repaint.
    if (!w || (w->Plot()->m_nPickT1 == time1 && w->Plot()->m_nPickT2 == time2))
        return;
    w->Plot()->m_nPickT1 = time1;
    w->Plot()->m_nPickT2 = time2;
    w->Plot()->update();
}
