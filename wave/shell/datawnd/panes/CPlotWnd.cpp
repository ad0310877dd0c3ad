/*
 * Draws one plot of a data window (a signal, spectrum, correlation or time-frequency map) and
 * handles its mouse read-outs, dragging and menu commands. Integer series supply the data, and two
 * scale windows supply the axes and grid ticks. Screen and print both go through Draw; for a map,
 * a picture built pixel by pixel lies beneath it. Mouse moves mark the object under the pointer, a
 * press turns that mark into a drag, and the release commits it. During a map drag the finished
 * picture in m_canvas is edited by inverting pixels, so each drawing step must be repeated exactly
 * to undo it.
 */
#include "wave/shell/datawnd/panes/CPlotWnd.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/RoundToInt.h"
#include "common/ui/DialogRunner.h"
#include "platform/Format.h"
#include "wave/analysis/CProcMan.h"
#include "wave/analysis/DispersionCalculator.h"
#include "wave/shell/base/KembraSettings.h"
#include "wave/shell/datawnd/panes/CrossSectionList.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"
#include "wave/shell/datawnd/panes/CWaveGraphParamDlg.h"
#include "wave/shell/datawnd/panes/DataWindowContext.h"
#include "wave/shell/datawnd/panes/IDataWindowHost.h"
#include "wave/shell/datawnd/panes/PlotRules.h"

namespace {

constexpr COLORREF kGrid = RGB(96, 114, 114);
constexpr COLORREF kThreshold = RGB(0, 180, 0);
constexpr COLORREF kCorrInterval = RGB(0, 0, 255);
constexpr COLORREF kSpecInterval = RGB(255, 0, 0);
constexpr COLORREF kLabelBack = RGB(248, 248, 248);
constexpr COLORREF kMapLabelBack = RGB(141, 11, 231);
constexpr int kNear = 3;   // pixels within which the mouse is over a line
constexpr std::size_t kPolylineChunk = 16384;

// printf-style formatting of the read-outs with a decimal point whatever the locale.
template <typename... Args>
std::string Printf(const char* format, Args... args)
{
    return plat::format(format, args...);
}

QRgb Lerp(COLORREF a, COLORREF b, double t)
{
    // The difference is taken in double, because y - x as unsigned would wrap when the channel
    // falls. From 200 to 100 at t = 0.25 the result is 175.
    const auto mix = [t](unsigned x, unsigned y) { return static_cast<int>(std::lround(x + (double(y) - x) * t)); };
    return qRgb(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

} // namespace

CPlotWnd::CPlotWnd(IDataWindowHost* frame) : CWaveViewWnd(frame)
{
    SetDragMode(2);
    // Without tracking, move events arrive only while a button is held, and neither the read-outs
    // nor the hover marks would follow the mouse.
    setMouseTracking(true);
}

DataWindowContext* CPlotWnd::Context() const
{
    return m_pFrame ? m_pFrame->Context() : nullptr;
}

int CPlotWnd::File() const
{
    return m_pFrame ? m_pFrame->FileIndex() : 0;
}

// Returns 0 when there is no context or manager, the same value that callers take to mean that no
// map is chosen.
int CPlotWnd::MapType() const
{
    const DataWindowContext* c = Context();
    return c && c->procMan ? c->procMan->m_nMapType[static_cast<std::size_t>(File())] : 0;
}

void CPlotWnd::SetScales(CWaveAxisWnd* x, CWaveAxisWnd* y, CWaveAxisWnd* y2)
{
    m_pScaleX = x;
    m_pScaleY = y;
    m_pScaleY2 = y2;
}

bool CPlotWnd::SetSeriesCount(int n)
{
    // A negative count is treated as 0. m_nPoints is changed only after all three arrays have been
    // sized, so a failed allocation leaves the old count in force.
    try {
        m_pSeriesX.assign(static_cast<std::size_t>(std::max(0, n)), 0);
        m_pSeriesY.assign(static_cast<std::size_t>(std::max(0, n)), 0);
        m_pSeriesEnv.assign(static_cast<std::size_t>(std::max(0, n)), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_nPoints = std::max(0, n);
    ResetSeries(0);
    return true;
}

bool CPlotWnd::SetMapSize(int lines, int columns, COLORREF background)
{
    const int width = std::clamp(columns, 1, 65536);
    try {
        // Cells lie row after row, so cell (row, column) is at row * width + column: with 1000
        // columns, row 2 column 5 is cell 2005. The X series holds each cell's per cent and the Y
        // series its colour. The product is formed in size_t so that it cannot overflow an int.
        const std::size_t cells = static_cast<std::size_t>(std::max(1, lines)) * static_cast<std::size_t>(width);
        m_pSeriesX.assign(cells, 0);
        m_pSeriesY.assign(cells, static_cast<std::int32_t>(background));
        m_pSeriesEnv.clear();
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_nMapColumns = width;
    m_nPoints = static_cast<int>(m_pSeriesY.size());
    MapChanged();
    return true;
}

void CPlotWnd::ResetSeries(int v)
{
    std::fill(m_pSeriesX.begin(), m_pSeriesX.end(), 0);
    std::fill(m_pSeriesY.begin(), m_pSeriesY.end(), v);
    // The byte-wise fill of the envelope and sections, as a value of four equal bytes.
    const std::uint8_t b = static_cast<std::uint8_t>(v & 0xFF);
    // Only v = 0 and v = -1 give the envelope the same value as the series: -1 becomes four bytes
    // of 0xFF, which is -1 again, while 1 becomes 0x01010101.
    const std::int32_t bytes = static_cast<std::int32_t>(b * 0x01010101u);
    std::fill(m_pSeriesEnv.begin(), m_pSeriesEnv.end(), bytes);
    std::fill(m_pSections.begin(), m_pSections.end(), bytes);
    MapChanged();
}

// Reserves one row of n points for each cross section, in list order. DrawSectionCurves looks for
// row j at j * m_nPoints, so n has to equal the present point count.
void CPlotWnd::AllocSectionCurves(int n)
{
    const DataWindowContext* c = Context();
    const std::size_t count = c && c->settings ? c->settings->crossSectionCount() : 0;
    m_pSections.assign(count * static_cast<std::size_t>(std::max(0, n)), 0);
}

void CPlotWnd::FitRange(bool fitY, bool fitX)
{
    // Fits one axis and keeps the other; if both flags are set, Y is the one fitted. Signals get a
    // range symmetric about 0, the other kinds start at 0 in Y. SetRange takes left, top, right,
    // bottom, with the Y maximum as top.
    if (!m_pFrame || (!fitY && !fitX))
        return;
    const GdiRect r = m_rcRange;
    const DataWindowContext* c = Context();
    const int maxSpectrum = c && c->settings ? static_cast<int>(c->settings->tf.MaxSpectrum) : 500;
    if (fitY) {
        const std::int32_t e = m_pScaleY ? m_pScaleY->AutoExtent() : 0;
        switch (m_nKind) {
        case KindSignal: m_pFrame->SetRange(r.left, e, r.right, -e, true); break;
        case KindSpectrum: m_pFrame->SetRange(r.left, e, r.right, 0, true); break;
        case KindCorrelation: m_pFrame->SetRange(r.left, 1000, r.right, 0, true); break;
        case KindMap: m_pFrame->SetRange(r.left, maxSpectrum, r.right, 0, true); break;
        default: return;
        }
    } else {
        const std::int32_t e = m_pScaleX ? m_pScaleX->AutoExtent() : 0;
        switch (m_nKind) {
        case KindSignal: m_pFrame->SetRange(0, r.top, e, r.bottom, false); break;
        case KindSpectrum:
        case KindMap: m_pFrame->SetRange(0, r.top, m_nFreqExtent, r.bottom, false); break;
        case KindCorrelation: m_pFrame->SetRange(-4000, r.top, 4000, r.bottom, false); break;
        default: return;
        }
    }
    update();
}

CPlotWnd::Axes CPlotWnd::CurrentAxes() const
{
    // The view range is the fallback for a missing scale. Its bottom is the Y minimum and its top
    // the maximum, since values grow upwards.
    Axes a{m_rcRange.left, m_rcRange.right, m_rcRange.bottom, m_rcRange.top};
    if (m_pScaleX) {
        a.xmin = m_pScaleX->GetState().minimum;
        a.xmax = m_pScaleX->GetState().maximum;
    }
    if (m_pScaleY) {
        a.ymin = m_pScaleY->GetState().minimum;
        a.ymax = m_pScaleY->GetState().maximum;
    }
    return a;
}

int CPlotWnd::RX(double v) const
{
    return RoundToInt(v * m_dScaleX);
}

int CPlotWnd::RY(double v) const
{
    return RoundToInt(v * m_dScaleY);
}

std::int32_t CPlotWnd::ClampY(std::int32_t v, const Axes& a) const
{
    // A value above the axis goes one unit past the maximum, so a cut-off peak differs from one
    // that just reaches it. On an axis from 0 to 100, 250 becomes 101 and -5 becomes 0.
    if (v < a.ymin)
        return a.ymin;
    if (v > a.ymax)
        return a.ymax + 1;
    return v;
}

void CPlotWnd::ToPixels(GdiCanvas& dc)
{
    // Text boxes are measured in pixels, so text is drawn in this mode. Points in range
    // coordinates have to be converted with LPtoDP beforehand, and BackToRange must follow before
    // anything else is drawn in range units.
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
}

void CPlotWnd::BackToRange(GdiCanvas& dc)
{
    // Uses the range and device stored by RenderScreen, InvertOnScreen or Print, so the same
    // drawing code returns to the right mapping on screen and on paper. Those two members must be
    // set before Draw runs.
    PrepareDC(dc, m_drawRange, m_drawDevice);
}

void CPlotWnd::Draw(GdiCanvas& dc, bool)
{
    // The grid and the signal marks read the first tick of each scale, so nothing is drawn until
    // both scales have ticks.
    if (!m_pScaleX || !m_pScaleY || m_pScaleX->Ticks().empty() || m_pScaleY->Ticks().empty())
        return;
    const Axes a = CurrentAxes();
    if (m_nKind != KindMap)
        DrawGrid(dc, a);
    if (m_nKind == KindSignal)
        DrawSignalMarks(dc, a);
    const bool series = !m_pSeriesX.empty() && !m_pSeriesY.empty();
    switch (m_nKind) {
    case KindSignal: {
        // X values of the axis serve directly as sample indices here, hence the cut to the range
        // from 0 to m_nPoints.
        const int from = std::max(a.xmin, 0);
        const int to = std::min(a.xmax, m_nPoints);
        if (series && m_bShowMain) {
            dc.SelectPen({PS_SOLID, 0, m_crLine});
            Staircase(dc, m_pSeriesY.data(), from, to, a);
        }
        if (!m_pSeriesEnv.empty() && m_bShowEnvelope) {
            dc.SelectPen({PS_SOLID, 0, m_crEnvelope});
            Staircase(dc, m_pSeriesEnv.data(), from, to, a);
        }
        if (m_bShowSections)
            DrawSectionCurves(dc, a, CrossSectionList::AlongTime);
        // The level belongs to samples shown: none for a spectrum file or a closed file.
        const DataWindowContext* c = Context();
        if (c && c->procMan && c->procMan->HasWaveform(File()))
            DrawCornerText(dc, a, plat::format(c->text(20048), m_nLevelDb));
        break;
    }
    case KindSpectrum:
        if (series && m_bShowMain)
            DrawBars(dc, a);
        if (m_bShowSections)
            DrawSectionCurves(dc, a, CrossSectionList::AlongFrequency);
        break;
    case KindCorrelation:
        if (series) {
            dc.SelectPen({PS_SOLID, 0, m_crLine});
            Staircase(dc, m_pSeriesY.data(), std::max(a.xmin, 0), m_nPoints, a);
        }
        break;
    case KindMap:
        DrawMapAnnotations(dc, a);
        if (m_bShowSections)
            DrawSections(dc, a);
        break;
    default: break;
    }
}

void CPlotWnd::DrawGrid(GdiCanvas& dc, const Axes& a)
{
    dc.SelectPen({PS_SOLID, 0, kGrid});
    const auto& xt = m_pScaleX->Ticks();
    const auto& yt = m_pScaleY->Ticks();
    if (m_bGridY) {
        for (const auto& t : yt) {
            dc.MoveTo(xt.front().position, t.position);
            dc.LineTo(RX(a.xmax), t.position);
        }
    }
    // The first tick is left out because it is where the horizontal lines begin; with a single
    // tick there is nothing left to draw.
    if (m_bGridX && xt.size() > 1) {
        for (std::size_t i = 1; i < xt.size(); ++i) {
            dc.MoveTo(xt[i].position, Y(a.ymin));
            dc.LineTo(xt[i].position, RY(a.ymax));
        }
    }
}

void CPlotWnd::DrawSignalMarks(GdiCanvas& dc, const Axes& a)
{
    const DataWindowContext* c = Context();
    const int f = File();
    const int x0 = m_pScaleX->Ticks().front().position;
    // The threshold is drawn at both signs, and each line is tested by itself because the axis may
    // show only one of them. With an axis from -100 to 500 and a threshold of 200, only the upper
    // line appears.
    if (m_pScaleY->GetState().showThreshold && m_nThreshold != 0) {
        dc.SelectPen({PS_SOLID, 0, kThreshold});
        if (a.ymin <= m_nThreshold && m_nThreshold <= a.ymax) {
            dc.MoveTo(x0, Y(m_nThreshold));
            dc.LineTo(RX(a.xmax), Y(m_nThreshold));
        }
        if (a.ymin <= -m_nThreshold && -m_nThreshold <= a.ymax) {
            dc.MoveTo(x0, -Y(m_nThreshold));
            dc.LineTo(RX(a.xmax), -Y(m_nThreshold));
        }
    }
    if (!c || !c->procMan)
        return;
    const CProcMan& pm = *c->procMan;
    const int y0 = m_pScaleY->Ticks().front().position;
    const auto mark = [&](COLORREF colour, std::int32_t e) {
        dc.SelectPen({PS_SOLID, 0, colour});
        dc.MoveTo(X(e), y0);
        dc.LineTo(X(e), RY(a.ymax));
    };
    // The correlation interval is marked on the first file's signal only, the same file on which
    // HoverAndDrag lets it be dragged.
    if (f == 0 && pm.m_bCorrInterval) {
        mark(kCorrInterval, pm.m_nCorrBegin);
        mark(kCorrInterval, pm.m_nCorrEnd);
    }
    // The spectral interval belongs to the samples shown: a spectrum file or a closed file
    // has none.
    if (!pm.m_bWholeWindow[static_cast<std::size_t>(f)] && pm.HasWaveform(f)) {
        mark(kSpecInterval, pm.m_nIntervalBegin[static_cast<std::size_t>(f)]);
        mark(kSpecInterval, pm.m_nIntervalEnd[static_cast<std::size_t>(f)]);
    }
}

// The staircase: each column's vertical extent drawn once, nothing for a point that
// repeats the column and value before it. The steps form one path, handed to the canvas as
// polylines (of at most kPolylineChunk points each) rather than as single segments.
void CPlotWnd::Staircase(GdiCanvas& dc, const std::int32_t* ys, int from, int to, const Axes& a)
{
    // Also covers an empty series, where from = 0 is already past the last point; the reads below
    // need at least one.
    if (from >= m_nPoints || from < 0)
        return;
    to = std::min(to, m_nPoints);
    int px = X(m_pSeriesX[static_cast<std::size_t>(from)]);
    int py = Y(ClampY(ys[from], a));
    std::vector<GdiPoint> path{{px, py}};
    const auto flush = [&] {
        if (path.size() > 1)
            dc.Polyline(path);
        // The last point opens the next polyline, so that consecutive chunks join without a gap.
        // It is copied first because assign must not be given a reference into the vector it is
        // replacing.
        const GdiPoint last = path.back();
        path.assign(1, last);
    };
    for (int i = from + 1; i < to; ++i) {
        const int x = X(m_pSeriesX[static_cast<std::size_t>(i)]);
        // A point whose x comes out as 0 is passed over and the path stays at its last step,
        // rather than running back to the origin.
        if (x == 0)
            continue;
        const int y = Y(ClampY(ys[i], a));
        // The step goes sideways at the old height, then up or down: from (10, 50) to (12, 80) the
        // path gains (12, 50) and (12, 80). A point that changes neither coordinate adds nothing.
        if (x != px)
            path.push_back({x, py});
        if (y != py)
            path.push_back({x, y});
        px = x;
        py = y;
        if (path.size() >= kPolylineChunk)
            flush();
    }
    flush();
    dc.MoveTo(px, py);
}

void CPlotWnd::DrawBars(GdiCanvas& dc, const Axes& a)
{
    dc.SelectPen({PS_SOLID, 0, m_crLine});
    const int from = std::max(a.xmin, 0);
    // One past the axis maximum, so that the bar standing exactly on it is drawn as well.
    const int to = std::min(a.xmax + 1, m_nPoints);
    float sum = 0.0f;
    for (int i = from; i < to; ++i) {
        const auto k = static_cast<std::size_t>(i);
        dc.MoveTo(X(m_pSeriesX[k]), Y(a.ymin));
        dc.LineTo(X(m_pSeriesX[k]), Y(ClampY(m_pSeriesY[k], a)));
        if (m_pSeriesY[k] > 0)
            sum += static_cast<float>(m_pSeriesY[k]);
    }
    double h = 0.0;
    for (int i = from; i < to; ++i) {
        // Each positive bar's share of the sum enters the entropy as p * log10(p). If no bar is
        // positive, the shares are NaN or negative infinity, and the test p > 0.0 keeps them out
        // of h.
        const double p = m_pSeriesY[static_cast<std::size_t>(i)] * (1.0 / sum);
        if (p > 0.0)
            h += p * std::log10(p);
    }
    // Dividing by the logarithm of the shown width brings an even spectrum to about 1 and a single
    // line to 0. Only the bars in view count, so zooming changes the figure.
    const double span = std::log10(static_cast<double>(a.xmax) - a.xmin);
    m_fEntropy = static_cast<float>(-h / span);
    const DataWindowContext* c = Context();
    if (c && c->procMan && c->procMan->m_nState[static_cast<std::size_t>(File())] != CProcMan::StateEmpty)
        DrawCornerText(dc, a, Printf("H = %5.3f ", static_cast<double>(m_fEntropy)));
}

// The profiles of the map's cross sections of one kind, from their rows of m_pSections: a
// staircase on the oscillogram, bars on the spectrum.
void CPlotWnd::DrawSectionCurves(GdiCanvas& dc, const Axes& a, int kind)
{
    const DataWindowContext* c = Context();
    if (!c || !c->settings || m_pSections.empty() || m_nPoints <= 0)
        return;
    // Section j of the list owns row j of m_pSections. A row that would reach past the buffer is
    // skipped, which happens when the list has grown since AllocSectionCurves last sized it.
    const auto sections = CrossSectionList::Read(c->settings->crossSections);
    for (std::size_t j = 0; j < sections.size(); ++j) {
        const std::size_t offset = j * static_cast<std::size_t>(m_nPoints);
        if (sections[j].kind != kind || offset + static_cast<std::size_t>(m_nPoints) > m_pSections.size())
            continue;
        dc.SelectPen({PS_SOLID, 0, sections[j].colour});
        const std::int32_t* row = m_pSections.data() + offset;
        if (kind == CrossSectionList::AlongTime) {
            Staircase(dc, row, std::max(a.xmin, 0), std::min(a.xmax, m_nPoints), a);
            continue;
        }
        for (int i = std::max(a.xmin, 0); i < std::min(a.xmax + 1, m_nPoints); ++i) {
            dc.MoveTo(X(m_pSeriesX[static_cast<std::size_t>(i)]), Y(a.ymin));
            dc.LineTo(X(m_pSeriesX[static_cast<std::size_t>(i)]), Y(ClampY(row[i], a)));
        }
    }
}

// The cross sections over the map as dotted lines: along time at a frequency, along
// frequency at a time. While one is dragged it shows at its dragged position instead.
void CPlotWnd::DrawSections(GdiCanvas& dc, const Axes& a)
{
    const DataWindowContext* c = Context();
    if (!c || !c->settings)
        return;
    const auto sections = CrossSectionList::Read(c->settings->crossSections);
    for (std::size_t j = 0; j < sections.size(); ++j) {
        // While m_bOverSection is set, m_nDragT2 holds the index of the section under the mouse;
        // for the overlay anchors the same member holds a time. The flag therefore has to be
        // tested before the index means anything.
        if (m_bDragging2 && m_bOverSection && m_nDragT2 >= 0 && static_cast<std::size_t>(m_nDragT2) == j) {
            DrawDraggedSection(dc, a);
            continue;
        }
        dc.SelectPen({PS_DOT, 0, sections[j].colour});
        SectionLine(dc, a, sections[j].kind, sections[j].position);
    }
}

// The dragged cross section at its dragged position, drawn by inverting the pixels under
// it, so that drawing it a second time takes it away again.
void CPlotWnd::DrawDraggedSection(GdiCanvas& dc, const Axes& a)
{
    const DataWindowContext* c = Context();
    if (!c || !c->settings || m_nDragT2 < 0)
        return;
    const auto sections = CrossSectionList::Read(c->settings->crossSections);
    if (static_cast<std::size_t>(m_nDragT2) >= sections.size())
        return;
    dc.SelectPen({PS_SOLID, 0, RGB(255, 255, 255)});
    // XOR with a white pen flips every colour bit: a pixel of 0x204060 turns to 0xDFBF9F, and a
    // second pass turns it back.
    const int oldMix = dc.SetROP2(R2_XORPEN);
    SectionLine(dc, a, sections[static_cast<std::size_t>(m_nDragT2)].kind, m_nDragValue);
    dc.SetROP2(oldMix);
}

void CPlotWnd::SectionLine(GdiCanvas& dc, const Axes& a, std::int32_t kind, std::int32_t position)
{
    if (kind == CrossSectionList::AlongTime) {
        dc.MoveTo(RX(a.xmin), RY(position));
        dc.LineTo(RX(a.xmax), RY(position));
        return;
    }
    // Times of sections are stored in the axis's displayed units, so they are divided by the units
    // factor: with a factor of 0.5, position 100 lies at range value 200. A factor that is not
    // positive is replaced by 1 to avoid dividing by zero.
    const double u = UnitsX() > 0.0 ? UnitsX() : 1.0;
    const int x = RoundToInt(position * m_dScaleX / u);
    dc.MoveTo(x, RY(a.ymin));
    dc.LineTo(x, RY(a.ymax));
}

void CPlotWnd::DrawCornerText(GdiCanvas& dc, const Axes& a, const std::string& text)
{
    // The corner is converted while the range mapping is still active; after ToPixels the same
    // numbers would mean pixels. The text is right-aligned and so ends at corner.x, the right edge
    // of its box.
    const GdiPoint corner = dc.LPtoDP({X(a.xmax) - 20, Y(a.ymax) - 20});
    ToPixels(dc);
    const QFontMetrics m(font());
    const int w = m.horizontalAdvance(QString::fromStdString(text));
    const GdiRect box{corner.x - w, corner.y, corner.x, corner.y + m.height()};
    dc.FillRect(box, {BS_SOLID, kLabelBack});
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    dc.TextOut(corner.x, corner.y, text);
    BackToRange(dc);
}

void CPlotWnd::DrawLabel(GdiCanvas& dc, const std::string& text, int xRange, int yRange, COLORREF colour)
{
    const QFontMetrics m(font());
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each line needs its own TextOut call. Even an empty text yields one line, so lines.size() -
    // 1 below cannot wrap.
    while (true) {
        const std::size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    int w = 0;
    for (const auto& l : lines)
        w = std::max(w, m.horizontalAdvance(QString::fromStdString(l)));
    // The label is painted, not inverted, so a new one has to cover the old. During a drag the box
    // width can only grow; mousePressEvent sets it back to 0 for each drag.
    if (m_bDragging2)
        w = m_nLabelWidth = std::max(m_nLabelWidth, w);
    // A font height of 10 and three lines give 12 + 20 = 32 pixels.
    const int h = RoundToInt(m.height() * 1.2) + m.height() * static_cast<int>(lines.size() - 1);
    const int margin = m.horizontalAdvance("  ");
    const GdiPoint anchor = dc.LPtoDP({RX(xRange), RY(yRange)});
    ToPixels(dc);
    const GdiRect box{anchor.x - margin - w, anchor.y + margin, anchor.x - margin, anchor.y + margin + h};
    const DataWindowContext* c = Context();
    const bool grey = c && c->settings && c->settings->colorWavelet;
    dc.FillRect(box, {BS_SOLID, grey ? RGB(255, 255, 255) : kMapLabelBack});
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(colour);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    int y = box.top;
    for (const auto& l : lines) {
        dc.TextOut(box.left, y, l);
        y += m.height();
    }
    BackToRange(dc);
}

void CPlotWnd::DrawMapAnnotations(GdiCanvas& dc, const Axes& a)
{
    const DataWindowContext* c = Context();
    // Draws one of four things: nothing without a map type or map, a notice for a stopped map, a
    // short label with the map's figures, or the full overlay with its own label.
    const int type = MapType();
    if (!c || !c->procMan || type == 0)
        return;
    const CProcMan& pm = *c->procMan;
    const auto f = static_cast<std::size_t>(File());
    const bool grey = c->settings && c->settings->colorWavelet;
    const COLORREF textColour = grey ? RGB(0, 0, 0) : RGB(255, 255, 255);
    // A cleared map window (its file closed, or an average taken without the maps) keeps no
    // read-out of the map it showed before; one whose map was stopped says that it has none.
    if (pm.m_nState[f] == CProcMan::StateEmpty || !m_bMapShown) {
        constexpr std::uint32_t kMapStopped = 29008;
        if (pm.m_nState[f] != CProcMan::StateEmpty && pm.m_bMapStopped[f])
            DrawLabel(dc, c->text(kMapStopped), a.xmax, a.ymax, textColour);
        return;
    }
    if (!pm.m_bOverlayShown[f] && !c->showsRecognition(File())) {
        const std::string kHz = c->text(16);
        // The resolution the map was made with: a map held from a spectrum file or an average
        // keeps its rows when the settings change for the next map.
        const std::string label = type == 1 ? Printf("Max_WT = %.2f\nF = %d %s", double(pm.m_fMapMax[f]),
                                                     int(pm.m_MapSettings[f].FreqResolution), kHz.c_str())
                                            : Printf("F = %.2f %s", pm.m_dMapFreqStep[f], kHz.c_str());
        DrawLabel(dc, label, a.xmax, a.ymax, textColour);
        return;
    }
    DrawOverlay(dc, a);
}

// The dispersion curves over the map, anchored by the two chosen times (or by the file's
// recognition results): each shown mode's arrival time over frequency, L / V + t0.
void CPlotWnd::DrawOverlay(GdiCanvas& dc, const Axes& a)
{
    // The context and the manager are used without a test, because DrawMapAnnotations has already
    // returned if either is missing.
    const DataWindowContext* c = Context();
    if (!c->dispersion)
        return;
    const CProcMan& pm = *c->procMan;
    const auto f = static_cast<std::size_t>(File());
    const DispersionCalculator& disp = *c->dispersion;
    const bool grey = c->settings && c->settings->colorWavelet;
    const COLORREF guide = grey ? RGB(0, 0, 0) : RGB(255, 255, 255);
    const double u = UnitsX() > 0.0 ? UnitsX() : 1.0;
    const bool automatic = pm.m_bAutoRecognize[f] != 0;
    // While an anchor is dragged everything but the label is drawn by inverting the pixels
    // under the guide pen, so that drawing it a second time takes it away again.
    const bool inverting = m_bDragging2;
    int oldMix = R2_COPYPEN;
    if (inverting) {
        dc.SelectPen({PS_SOLID, 0, guide});
        oldMix = dc.SetROP2(R2_NOT);
    }
    // R2_NOT ignores the pen's colour, so the one guide pen serves throughout. Selecting a pen of
    // another width in just one of the two passes would leave traces behind.
    const auto selectPen = [&](const GdiPen& pen) {
        if (!inverting)
            dc.SelectPen(pen);
    };
    double L = 0.0;
    double t0 = 0.0;
    // The picked times stay untouched during a drag; the dragged copies stand in for them until
    // CommitMapDrag takes them over.
    const std::int32_t t1 = m_bDragging2 ? m_nDragT1 : m_nPickT1;
    const std::int32_t t2 = m_bDragging2 ? m_nDragT2 : m_nPickT2;
    const std::int32_t fc = disp.GetCrossingFrequency();
    const TAG_OSC_FRAME_INFO* record = c->currentRecord(File());
    if (automatic && c->showsRecognition(File())) {
        // The frame table's recognition stored its result with the frame.
        L = record ? record->wave.recognizedDistance : 0.0;
        t0 = record ? static_cast<std::int32_t>(record->wave.recognizedStartUs) : 0;
    } else if (automatic) {
        L = pm.m_Recog[f].m_dRecogDistance;
        t0 = pm.m_Recog[f].m_nRecogT0;
    } else {
        selectPen({PS_SOLID, 0, guide});
        for (std::int32_t t : {t1, t2}) {
            const int x = RoundToInt(t * m_dScaleX / u);
            dc.MoveTo(x, RY(a.ymin));
            dc.LineTo(x, RY(a.ymax));
        }
        const int yc = RoundToInt((m_bDragging2 && m_bOverCrossFreq ? m_nDragValue : fc) * m_dScaleY);
        dc.MoveTo(RX(a.xmin), yc);
        dc.LineTo(RX(a.xmax), yc);
        const double va = disp.GetA0VelocityAtMaxSpectrum(pm.Settings().MaxSpectrum);
        const double vb = disp.GetPlateVelocity();
        // Solves t1 = t0 + L / vb and t2 = t0 + L / va for L and t0. With va = 2000, vb = 5000, t1
        // = 50 and t2 = 80, L is 30 / 0.0003 = 100000 and t0 is 80 - 50 = 30; the label then
        // prints L as 100. If a velocity is missing or both are equal, L and t0 stay 0.
        if (va > 0.0 && vb > 0.0 && va != vb) {
            L = (t2 - t1) / (1.0 / va - 1.0 / vb);
            t0 = t2 - RoundToInt(L / va);
        }
    }
    double L2 = 0.0;
    bool twoLegs = false;
    // In the manual mode the entered leg lengths replace the L worked out above. The factor 1000
    // brings them to the unit of L, which the label divides by 1000 again. The start time is the
    // entered one if it is in use, else the frame's time, else 0.
    if (!automatic && pm.m_bIrregularView[f]) {
        L = pm.m_nIrregularL1[f] * 1000.0;
        L2 = pm.m_nIrregularL2[f] * 1000.0;
        t0 = pm.m_bIrregularT0Used[f] ? pm.m_nIrregularT0[f] : (record ? record->wave.aeTimeUs : 0);
        twoLegs = pm.m_bIrregularPoint2[f] != 0;
    }
    // Kept for ReadOuts, which works out the velocity at the cursor from the overlay drawn last.
    m_dOverlayPath = L;
    m_dOverlayT0 = t0;
    const DispersionSettings& s = disp.Settings();
    // While the crossing frequency is dragged, the curves are stretched along the frequency axis:
    // a drag from 200 to 300 plots each point at 1.5 times its frequency.
    const double q = m_bDragging2 && m_bOverCrossFreq && fc > 0 ? double(m_nDragValue) / fc : 1.0;
    // One mode's arrival times over frequency for leg lengths a (and b on the second
    // thickness's curve).
    const auto curve = [&](int isS, int j, double a, double b) {
        const auto& v = disp.GetModeCurve(isS, j);
        const auto& w = disp.GetOverlayCurve(isS, j);
        std::vector<GdiPoint> points;
        for (std::size_t k = 0; k < v.size(); ++k) {
            // A zero marks a frequency without a velocity. Leading zeros are skipped and the first
            // zero after the curve has begun ends it, so velocities of 0, 0, 3000, 3100, 0, 3200
            // plot only entries 2 and 3. This also keeps zeros out of the divisions below.
            if (v[k] == 0 || (twoLegs && w[k] == 0)) {
                if (!points.empty())
                    break;
                continue;
            }
            const double t = a / v[k] + (twoLegs ? b / w[k] : 0.0) + t0;
            // Entry k of the table belongs to frequency 2 * k, hence the factor of 2.
            points.push_back({RoundToInt(t * m_dScaleX / u), RoundToInt(double(k) * 2.0 * m_dScaleY * q)});
        }
        if (points.size() > 1)
            dc.Polyline(points);
    };
    const bool spirals = f == 0 && pm.m_bSpiralPaths[f] != 0;
    const int turns = std::max(1, pm.m_nSpiralN[f]);
    const double D = pm.m_nSpiralD[f];
    for (int isS = 0; isS < 2; ++isS) {
        // With automatic recognition only the first mode of each family is considered, and the
        // show flags still decide whether it appears.
        for (int j = 0; j < (automatic ? 1 : DispersionCalculator::kModes); ++j) {
            if (!(isS ? s.showS[j] : s.showA[j]))
                continue;
            const COLORREF colour = isS ? s.colorS[j] : s.colorA[j];
            selectPen({PS_SOLID, 6, colour});
            curve(isS, j, L, L2);
            if (!spirals)
                continue;
            // The helical paths round a pipe of diameter D, n turns each.
            const auto dim = [](unsigned channel) { return channel != 0 ? 191u : 63u; };
            if (!automatic)
                selectPen({PS_SOLID, 6, RGB(dim(GetRValue(colour)), dim(GetGValue(colour)), dim(GetBValue(colour)))});
            for (int n = 1; n <= turns; ++n) {
                if (!twoLegs) {
                    // The path is the hypotenuse of the straight length and n circumferences;
                    // 9869605 is the square of pi times 1000, which also converts D to the unit of
                    // L. With L = 100000, D = 50 and one turn it is about 186210.
                    curve(isS, j, std::sqrt(L * L + double(n) * n * D * D * 9869605.0), 0.0);
                } else {
                    const double P = n * D * 3141.5928;
                    // The way round the pipe is split between the legs in proportion to their
                    // lengths: legs of 60000 and 40000 take 60 and 40 per cent of it. If both
                    // lengths are 0, the divisor 1 avoids dividing by zero.
                    const double sum = L + L2 > 0.0 ? L + L2 : 1.0;
                    curve(isS, j, std::sqrt(L * L + std::pow(P * L / sum, 2.0)),
                          std::sqrt(L2 * L2 + std::pow(P * L2 / sum, 2.0)));
                }
            }
        }
    }
    if (s.showLiquid && s.liquidVelocity > 0.0) {
        selectPen({PS_SOLID, 6, s.liquidColor});
        // This velocity does not vary with frequency, so the arrival is a straight vertical line
        // and not a curve.
        const int x = RoundToInt((L / s.liquidVelocity + t0) * m_dScaleX / u);
        dc.MoveTo(x, RY(a.ymin));
        dc.LineTo(x, RY(a.ymax));
    }
    const std::string mm = c->text(1);
    const std::string mks = c->text(2);
    const std::string ms = c->text(13);
    const auto velocityLine = [&](std::uint32_t name, double time) {
        const double denom = time - t0;
        // The velocity that covers L between t0 and the given time: L = 100000, t0 = 30 and time
        // 80 give 2000. A time equal to t0 yields 0 and is reported as "< 0", like a time before
        // it.
        const int vel = denom != 0.0 ? RoundToInt(L / denom) : 0;
        if (vel <= 0)
            return Printf("%s < 0", c->text(name).c_str());
        return Printf("%s = %d %s", c->text(name).c_str(), vel, ms.c_str());
    };
    // The normal mix mode has to be back before DrawLabel, whose filled box and text are meant to
    // replace what is under them.
    if (inverting)
        dc.SetROP2(oldMix);
    const double peakTime = pm.m_Params.m_nPeakIndex * u;
    const double thresholdTime = record ? record->wave.aeTimeUs : 0.0;
    // The printed d changes inversely with the dragged frequency and is rounded to hundredths:
    // 3.00 at 200 becomes 2.00 at 300.
    double d = s.d;
    if (m_bDragging2 && m_bOverCrossFreq && m_nDragValue > 0)
        d = RoundToInt(d * fc / m_nDragValue * 100.0) * 0.01;
    const std::string label =
        Printf("L = %d %s\nTo = %d %s\nd = %.2f %s\n %s\n %s", RoundToInt(L * 0.001), mm.c_str(), RoundToInt(t0),
               mks.c_str(), d, mm.c_str(), velocityLine(14, peakTime).c_str(), velocityLine(15, thresholdTime).c_str());
    DrawLabel(dc, label, a.xmax, a.ymax, grey ? RGB(0, 0, 0) : RGB(255, 255, 255));
}

double CPlotWnd::UnitsX() const
{
    return m_pScaleX ? m_pScaleX->UnitsFactor() : 1.0;
}

double CPlotWnd::UnitsY() const
{
    return m_pScaleY ? m_pScaleY->UnitsFactor() : 1.0;
}

// The map's cells as a picture of the plot's size: per pixel the colour of the cell under
// it, shaded between a row's colour at its bottom and the next row's at its top (the last
// row solid). A column group is coloured by its middle column, kept inside the row.
std::int32_t CPlotWnd::MapCellColour(std::size_t cell)
{
    // A cell is worked out the first time something asks for it and then kept, so cells that are
    // never shown cost nothing. The call fills in the per cent as well as the colour. Without a
    // cell source the result is 0 per cent and the background colour.
    if (m_pSeriesY[cell] == kCellPending) {
        const auto width = static_cast<std::size_t>(m_nMapColumns);
        std::int32_t percent = 0;
        std::int32_t colour = static_cast<std::int32_t>(m_crBack);
        if (m_mapCellSource)
            m_mapCellSource(cell / width, cell % width, percent, colour);
        m_pSeriesX[cell] = percent;
        m_pSeriesY[cell] = colour;
    }
    return m_pSeriesY[cell];
}

QImage CPlotWnd::MapImage(QSize size, const Axes& a)
{
    QImage image(size, QImage::Format_RGB32);
    // Pixels outside the map's rows or columns are skipped by the loops below and keep this
    // background.
    image.fill(ImageCanvas::toQColor(m_crBack));
    const DataWindowContext* c = Context();
    if (!c || !c->procMan || m_pSeriesY.empty() || size.isEmpty())
        return image;
    const CProcMan& pm = *c->procMan;
    const auto f = static_cast<std::size_t>(File());
    const int type = MapType();
    // The manager's line count and the rows allocated here can differ, so the smaller one limits
    // every cell index.
    const int rows = std::min(pm.m_nMapLines[f], MapRows());
    const double step = pm.m_dMapFreqStep[f];
    if (rows < 1 || !(step > 0.0) || a.xmax <= a.xmin || a.ymax <= a.ymin)
        return image;
    // k is the number of neighbouring columns drawn in one colour. For types 0 and 1 a resolution
    // of 10 gives groups of 5, and a resolution below 2 gives single columns; type 3 takes half
    // its frequency step, at least 1.
    int k = 1;
    // The cells are grouped as the map's own resolution made them, whatever the next map's is.
    const int fr = static_cast<int>(pm.m_MapSettings[f].FreqResolution);
    if (type <= 1)
        k = fr >= 2 ? fr / 2 : 1;
    else if (type == 3)
        k = std::max(1, static_cast<int>(0.5 * pm.m_dTfFreqStep[f]));
    const int base = std::max(a.xmin, 0);
    const int limit = std::min(a.xmax, m_nMapColumns);
    const double kx = (double(a.xmax) - a.xmin) / size.width();
    const double ky = (double(a.ymax) - a.ymin) / size.height();
    std::vector<int> column(static_cast<std::size_t>(size.width()), -1);
    for (int px = 0; px < size.width(); ++px) {
        const int i = static_cast<int>(std::floor(a.xmin + px * kx));
        if (i < base || i >= limit)
            continue;
        // The integer division finds the group's first column: with base 0 and k = 5, columns 10
        // to 14 start at 10 and take the colour of column 12. The minimum keeps the middle of a
        // cut-off last group inside the row.
        const int group = base + (i - base) / k * k;
        column[static_cast<std::size_t>(px)] = std::min(group + k / 2, m_nMapColumns - 1);
    }
    for (int py = 0; py < size.height(); ++py) {
        // Image rows run downwards from the axis maximum, and the half pixel samples the centre of
        // each. With a step of 10, y = 25 gives r = 2.5: an equal mix of rows 2 and 3.
        const double y = a.ymax - (py + 0.5) * ky;
        const double r = y / step;
        if (r < 0.0)
            continue;
        const int r0 = static_cast<int>(std::floor(r));
        if (r0 >= rows)
            continue;
        const double t = r - r0;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(py));
        const std::size_t off0 = static_cast<std::size_t>(r0) * static_cast<std::size_t>(m_nMapColumns);
        const std::size_t off1 = off0 + static_cast<std::size_t>(m_nMapColumns);
        for (int px = 0; px < size.width(); ++px) {
            const int col = column[static_cast<std::size_t>(px)];
            if (col < 0)
                continue;
            const auto c0 = static_cast<COLORREF>(MapCellColour(off0 + static_cast<std::size_t>(col)));
            // The next row is read only if it exists; above the last row off1 would point past the
            // map's cells.
            if (r0 + 1 < rows)
                line[px] = Lerp(c0, static_cast<COLORREF>(MapCellColour(off1 + static_cast<std::size_t>(col))), t);
            else
                line[px] = Lerp(c0, c0, 0.0);
        }
    }
    return image;
}

void CPlotWnd::RenderScreen(ImageCanvas& canvas)
{
    canvas.resize(size());
    canvas.clear(m_crBack);
    m_drawRange = m_rcRange;
    m_drawDevice = rect();
    if (m_nKind == KindMap) {
        const Axes a = CurrentAxes();
        const GdiRect key{a.xmin, a.ymax, a.xmax, a.ymin};
        // The picture is rebuilt only if the cells, the window size or the axes have changed.
        // Annotations are drawn over it each time, so a moved marker leaves the cache valid. Code
        // that changes cells has to call MapChanged, or the old picture stays.
        if (m_mapCacheGeneration != m_mapGeneration || m_mapCache.size() != size() || !(m_mapCacheRange == key)) {
            m_mapCache = MapImage(size(), a);
            m_mapCacheGeneration = m_mapGeneration;
            m_mapCacheRange = key;
        }
        canvas.drawImage(QPoint(0, 0), m_mapCache);
    }
    if (PrepareDC(canvas, m_rcRange, rect()))
        Draw(canvas, false);
    // The rubber band comes last and in pixels, XORed in white so that it stands out on both light
    // and dark areas.
    if (m_bDragging) {
        ToPixels(canvas);
        const QRect b = DragPixels();
        canvas.SelectPen({PS_SOLID, 0, RGB(255, 255, 255)});
        const int old = canvas.SetROP2(R2_XORPEN);
        const GdiPoint corners[5] = {
            {b.left(), b.top()}, {b.right(), b.top()}, {b.right(), b.bottom()}, {b.left(), b.bottom()}, {b.left(), b.top()}};
        canvas.Polyline(corners);
        canvas.SetROP2(old);
    }
}

void CPlotWnd::paintEvent(QPaintEvent* event)
{
    // During a drag on a map the window's picture is kept by inverting drawing; a paint
    // only shows it (a full paint would lose what the drag drew).
    if (MapDragOnScreen()) {
        QPainter painter(this);
        painter.drawImage(event->rect(), m_canvas.image(), event->rect());
        return;
    }
    CWaveViewWnd::paintEvent(event);
}

bool CPlotWnd::MapDragOnScreen() const
{
    // The size test covers a resize during a drag: the kept picture then no longer fits, and
    // painting falls back to a full redraw.
    return m_nKind == KindMap && m_bDragging2 && m_canvas.image().size() == size();
}

// Draws one layer of the map (its annotations or its cross sections) straight onto the
// window's picture, outside the paint: what is dragged inverts what lies under it (a second
// call takes it away), the rest draws over itself unchanged. Only the pixels touched are
// shown again.
void CPlotWnd::InvertOnScreen(MapLayer layer)
{
    if (!MapDragOnScreen() || !m_pScaleX || !m_pScaleY || m_pScaleX->Ticks().empty() ||
        m_pScaleY->Ticks().empty()) {
        update();
        return;
    }
    // Marks left from earlier drawing are dropped first, so the second takeDirty returns just the
    // area this layer has touched.
    m_canvas.takeDirty();
    m_drawRange = m_rcRange;
    m_drawDevice = rect();
    if (!PrepareDC(m_canvas, m_rcRange, rect()))
        return;
    (this->*layer)(m_canvas, CurrentAxes());
    const QRect dirty = m_canvas.takeDirty();
    if (!dirty.isEmpty())
        update(dirty);
}

void CPlotWnd::Print(ImageCanvas& canvas, const QRect& area)
{
    const GdiRect savedRange = m_drawRange;
    const QRect savedDevice = m_drawDevice;
    m_drawRange = m_rcRange;
    m_drawDevice = area;
    // The map is built anew at the size of the print area and bypasses the cache, which keeps
    // serving the window.
    if (m_nKind == KindMap)
        canvas.drawImage(area.topLeft(), MapImage(area.size(), CurrentAxes()));
    if (PrepareDC(canvas, m_rcRange, area))
        Draw(canvas, true);
    m_drawRange = savedRange;
    m_drawDevice = savedDevice;
    // The window's own scales follow its client again.
    SetRange(m_rcRange.left, m_rcRange.top, m_rcRange.right, m_rcRange.bottom);
}

QImage CPlotWnd::CopyImage()
{
    const int w = width();
    const int h = height();
    QImage image(PlotRules::CopyWidth(w), h, QImage::Format_RGB555);
    image.fill(Qt::white);
    // The host renders its window at the plot's own width and height, while the image width comes
    // from CopyWidth. The white fill shows wherever the rendering leaves pixels untouched.
    if (m_pFrame) {
        QPainter painter(&image);
        const QRect area(0, 0, w, h);
        m_pFrame->RenderImage(&painter, &area);
    }
    return image;
}

void CPlotWnd::CopyToClipboard()
{
    const QImage image = CopyImage();
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setImage(image);
}

void CPlotWnd::resizeEvent(QResizeEvent* event)
{
    CWaveViewWnd::resizeEvent(event);
    // The range is unchanged, but setting it again recomputes the pixel scales for the new size.
    SetRange(m_rcRange.left, m_rcRange.top, m_rcRange.right, m_rcRange.bottom);
}

void CPlotWnd::ReadOuts(QPoint p)
{
    DataWindowContext* c = Context();
    if (!c || !m_pScaleX || !m_pScaleY || width() <= 0 || height() <= 0)
        return;
    const Axes a = CurrentAxes();
    const double ux = UnitsX();
    const double uy = UnitsY();
    // Range units per pixel: with an axis from 0 to 1000 across 500 pixels, pixel 250 reads 500. Y
    // is subtracted from the maximum because pixel rows count downwards.
    const double kx = (double(a.xmax) - a.xmin) / width();
    const double ky = (double(a.ymax) - a.ymin) / height();
    const double X = a.xmin + p.x() * kx;
    const double Y = a.ymax - p.y() * ky;
    int dx = m_pScaleX->Decimals();
    if (m_nKind == KindSpectrum)
        dx = PlotRules::SpectrumDecimals(dx, (double(a.xmax) - a.xmin) * ux);
    // The number of decimals is built into the format string, so 2 decimals give "x = %.2f".
    c->pane(1, Printf(("x = %." + std::to_string(dx) + "f").c_str(), X * ux));
    c->pane(2, Printf(("y = %." + std::to_string(m_pScaleY->Decimals()) + "f").c_str(), Y * uy));
    CProcMan* pm = c->procMan;
    const auto f = static_cast<std::size_t>(File());
    const TAG_OSC_FRAME_INFO* record = c->currentRecord(File());
    // The line and sample under the cursor are kept for mousePressEvent, which passes them to
    // OutlineRegion. They are 0 unless the file shows a single frame with a record.
    if (pm && pm->m_nState[f] == CProcMan::StateFrame && record) {
        const double fr = pm->Settings().FreqResolution;
        m_nCursorLine = fr > 0 ? static_cast<int>(Y * uy / fr) : 0;
        // The time is taken in microseconds: 100 at a rate of 2000 kHz is sample 200.
        m_nCursorSample = static_cast<int>(X * ux * record->wave.rateKHz * 0.001);
    } else {
        m_nCursorLine = m_nCursorSample = 0;
    }
    std::string p3, p4, p5;
    const auto velocity = [&](double L, double t0) {
        const double denom = X * ux - t0;
        const int v = denom != 0.0 ? RoundToInt(L / denom) : -1;
        return v < 0 ? std::string("V < 0") : "V = " + Printf("%.0f %s", double(v), c->text(13).c_str());
    };
    if (m_nKind == KindSignal) {
        // The level uses the magnitude, so both halves of the signal read alike; 1000 microvolts
        // give 60.0.
        p3 = m_dUnitToMicrovolts != 0.0
                 ? Printf("%.1f %s", 20.0 * std::log10(std::fabs(Y * m_dUnitToMicrovolts)), c->text(4).c_str())
                 : Printf("0.0 %s", c->text(4).c_str());
        if (pm && pm->m_bOverlayShown[f] && c->dispersion) {
            // The marker times the manager keeps are those of the file last asked for.
            pm->SetMapMarkers(File());
            const double va = c->dispersion->GetA0VelocityAtMaxSpectrum(pm->Settings().MaxSpectrum);
            const double vb = c->dispersion->GetPlateVelocity();
            if (va > 0.0 && vb > 0.0 && va != vb) {
                // The same solution for path length and start time as in DrawOverlay, but from the
                // manager's marker times, since this signal plot has no overlay of its own to read
                // them from.
                const double L = (pm->m_nMarkerTime2 - pm->m_nMarkerTime1) / (1.0 / va - 1.0 / vb);
                p5 = velocity(L, pm->m_nMarkerTime2 - RoundToInt(L / va));
            }
        }
    } else if (m_nKind == KindMap && pm) {
        p3 = "0%";
        if (pm->m_bOverlayShown[f])
            p5 = velocity(m_dOverlayPath, m_dOverlayT0);
        const int i = RoundToInt(X);
        const int r = PlotRules::MapRow(Y, pm->m_dMapFreqStep[f]);
        // Both the manager's line count and the rows held here are checked, because either may be
        // the smaller.
        if (i >= 0 && i < m_nMapColumns && r >= 0 && r < pm->m_nMapLines[f] && r < MapRows()) {
            const std::size_t cell = static_cast<std::size_t>(r) * static_cast<std::size_t>(m_nMapColumns) +
                                     static_cast<std::size_t>(i);
            // Called for its side effect: a cell not yet painted gets its per cent in m_pSeriesX,
            // which the next line reads.
            MapCellColour(cell);
            const int intensity = m_pSeriesX[cell];
            const TfMap& map = pm->m_pMap[f];
            const float value = static_cast<std::size_t>(r) < map.Rows() && static_cast<std::size_t>(i) < map.Columns()
                                    ? map.Row(static_cast<std::size_t>(r))[i]
                                    : 0.0f;
            // The outline's values are read through its own bounds: the cursor's line and
            // sample come from the read-out's scales, not from the cell above.
            const MapOutliner& outline = pm->m_Outliner[f];
            const double e = outline.IsOutlined() ? outline.OutlineValue(m_nCursorLine, m_nCursorSample) : 0.0;
            // An outline value at the cursor takes precedence over the cell's own intensity. Below
            // 1 per cent the share is printed as a fraction with an exponent, so 0.004 reads
            // 4.0e-03 and not 0%.
            if (e * outline.OutlineScale() != 0.0) {
                p3 = "E = " + plat::format(c->text(20049), e * outline.OutlineScale());
                p4 = "E = " + Printf("%.1f%%", e / outline.OutlineTotal() * 100.0);
            } else if (intensity < 1 && MapType() != 0 && pm->m_fMapMax[f] > 0.0f)
                p3 = "WT = " + Printf("%.1e", double(value) / pm->m_fMapMax[f]);
            else
                p3 = "WT = " + Printf("%d%%", intensity);
        }
    }
    c->pane(3, p3);
    c->pane(4, p4);
    c->pane(5, p5);
}

CPlotWnd::CursorRange CPlotWnd::CursorRangeAt(QPoint p, const Axes& a) const
{
    const double kx = (double(a.xmax) - a.xmin) / width();
    const double ky = (double(a.ymax) - a.ymin) / height();
    CursorRange r{};
    // The window of kNear pixels on either side, in range units: at 2 units per pixel from 0,
    // pixel 100 covers 194 to 206 around 200. Close to the left edge the low end becomes 0, and
    // close to the top the high end becomes the axis maximum.
    r.xlo = p.x() < kNear ? 0 : RoundToInt((p.x() - kNear) * kx + a.xmin);
    r.xhi = RoundToInt((p.x() + kNear) * kx + a.xmin);
    r.xc = RoundToInt(a.xmin + p.x() * kx);
    r.ylo = RoundToInt(a.ymax - (p.y() + kNear) * ky);
    r.yhi = p.y() < kNear ? a.ymax : RoundToInt(a.ymax - (p.y() - kNear) * ky);
    r.yc = RoundToInt(a.ymax - p.y() * ky);
    return r;
}

void CPlotWnd::MarkObject(Qt::CursorShape shape)
{
    // Only the first mark saves the cursor. Saving it again on later moves would store the sizing
    // cursor as the one to go back to.
    if (!m_bCursorKept) {
        m_hPrevCursor = cursor();
        m_bCursorKept = true;
    }
    setCursor(shape);
}

void CPlotWnd::UnmarkGroup(std::initializer_list<bool*> flags)
{
    bool marked = false;
    for (bool* flag : flags) {
        marked = marked || *flag;
        *flag = false;
    }
    // The cursor is restored only if a flag of this group was set; otherwise the mark, and the
    // cursor with it, may belong to another group.
    if (marked && m_bCursorKept) {
        setCursor(m_hPrevCursor);
        m_bCursorKept = false;
    }
}

bool CPlotWnd::AnyHoverOrDrag() const
{
    // While this is true, mouseMoveEvent keeps moves from the base class, so hovering over a
    // draggable object also holds back its handling.
    return m_bOverFirst || m_bOverSecond || m_bOverCrossFreq || m_bOverSection || m_bOverCorrBegin ||
           m_bOverCorrEnd || m_bDragging2 || m_bDragCorr;
}

// The three groups of draggable objects in their order: the spectrum interval of an
// oscillogram, the overlay anchors and cross sections of a map, the correlation interval of
// the first file's oscillogram. Nothing is hovered while a rubber band is out.
void CPlotWnd::HoverAndDrag(QPoint p)
{
    const DataWindowContext* c = Context();
    if (!c || !c->procMan || m_bDragging || width() <= 0 || height() <= 0)
        return;
    const CProcMan& pm = *c->procMan;
    const auto f = static_cast<std::size_t>(File());
    const Axes a = CurrentAxes();
    const CursorRange r = CursorRangeAt(p, a);
    // A group whose objects are gone (the interval switched off, no map) keeps no mark.
    if (m_nKind == KindSignal) {
        if (!pm.m_bWholeWindow[f] && pm.HasWaveform(File()))
            HoverSpectrumInterval(r);
        else
            UnmarkGroup({&m_bOverFirst, &m_bOverSecond});
    }
    if (m_nKind == KindMap) {
        if (MapType() == 0) {
            UnmarkGroup({&m_bOverFirst, &m_bOverSecond, &m_bOverCrossFreq, &m_bOverSection});
        } else if (m_bDragging2) {
            // A drag on a map moves its object only; the hover test waits for the release.
            DragOnMap(r, a);
            return;
        } else {
            HoverMap(r);
        }
    }
    if (m_nKind == KindSignal) {
        if (f == 0 && pm.m_bCorrInterval)
            HoverCorrelInterval(r);
        else
            UnmarkGroup({&m_bOverCorrBegin, &m_bOverCorrEnd});
    }
}

// A dragged end follows the mouse through the view bar; then the end near the mouse (the
// begin first) is the one the next move drags.
void CPlotWnd::HoverSpectrumInterval(const CursorRange& r)
{
    const DataWindowContext* c = Context();
    if (m_bDragging2 && c->setSpectrumInterval)
        c->setSpectrumInterval(m_bOverFirst, r.xc, File());
    const auto f = static_cast<std::size_t>(File());
    // The ends are read after the callback, so a move it has just made is included when the mark
    // is renewed.
    HoverIntervalEnds(r, c->procMan->m_nIntervalBegin[f], c->procMan->m_nIntervalEnd[f], m_bOverFirst, m_bOverSecond);
}

void CPlotWnd::HoverCorrelInterval(const CursorRange& r)
{
    const DataWindowContext* c = Context();
    if (m_bDragCorr && c->setCorrelInterval)
        c->setCorrelInterval(m_bOverCorrBegin, r.xc);
    HoverIntervalEnds(r, c->procMan->m_nCorrBegin, c->procMan->m_nCorrEnd, m_bOverCorrBegin, m_bOverCorrEnd);
}

// The end of an interval near the mouse is marked, the begin first; else neither is.
void CPlotWnd::HoverIntervalEnds(const CursorRange& r, std::int32_t begin, std::int32_t end, bool& overBegin,
                                 bool& overEnd)
{
    if (!r.NearX(begin) && !r.NearX(end)) {
        UnmarkGroup({&overBegin, &overEnd});
        return;
    }
    // If both ends lie within reach, the begin is the one marked, so the two flags are never set
    // together here.
    overBegin = r.NearX(begin);
    overEnd = !overBegin;
    MarkObject(Qt::SizeHorCursor);
}

// The first object near the mouse is marked, and only that one: the two chosen times and the
// crossing frequency while the overlay shows, then the cross sections while they show.
void CPlotWnd::HoverMap(const CursorRange& r)
{
    const DataWindowContext* c = Context();
    const double ux = UnitsX() > 0.0 ? UnitsX() : 1.0;
    const double uy = UnitsY() > 0.0 ? UnitsY() : 1.0;
    bool* hit = nullptr;
    Qt::CursorShape shape = Qt::SizeHorCursor;
    if (c->procMan->m_bOverlayShown[static_cast<std::size_t>(File())]) {
        const std::int32_t fc = c->dispersion ? c->dispersion->GetCrossingFrequency() : 0;
        // The picked times and the crossing frequency are in displayed units, whereas the cursor
        // range is in range units, hence the divisions.
        if (r.NearX(RoundToInt(m_nPickT1 / ux)))
            hit = &m_bOverFirst;
        else if (r.NearX(RoundToInt(m_nPickT2 / ux)))
            hit = &m_bOverSecond;
        else if (fc > 0 && r.NearY(RoundToInt(fc / uy)))
            hit = &m_bOverCrossFreq, shape = Qt::SizeVerCursor;
    }
    if (!hit && m_bShowSections && c->settings) {
        const auto sections = CrossSectionList::Read(c->settings->crossSections);
        for (std::size_t j = 0; j < sections.size() && !hit; ++j) {
            const bool alongTime = sections[j].kind == CrossSectionList::AlongTime;
            if (alongTime ? r.NearY(RoundToInt(sections[j].position / uy))
                          : r.NearX(RoundToInt(sections[j].position / ux))) {
                hit = &m_bOverSection;
                // The index is stored while hovering and used by the press that may follow, as the
                // section to drag.
                m_nDragT2 = static_cast<std::int32_t>(j);
                shape = alongTime ? Qt::SizeVerCursor : Qt::SizeHorCursor;
            }
        }
    }
    if (!hit) {
        UnmarkGroup({&m_bOverFirst, &m_bOverSecond, &m_bOverCrossFreq, &m_bOverSection});
        return;
    }
    // Compares addresses, so the hit object's flag is set and the other three are cleared in one
    // pass.
    for (bool* flag : {&m_bOverFirst, &m_bOverSecond, &m_bOverCrossFreq, &m_bOverSection})
        *flag = flag == hit;
    MarkObject(shape);
}

// One move of a drag on a map: the dragged object is taken off the picture, moved and put
// back, all by inverting.
void CPlotWnd::DragOnMap(const CursorRange& r, const Axes& a)
{
    const DataWindowContext* c = Context();
    const CProcMan& pm = *c->procMan;
    const auto f = static_cast<std::size_t>(File());
    const double ux = UnitsX() > 0.0 ? UnitsX() : 1.0;
    const double uy = UnitsY() > 0.0 ? UnitsY() : 1.0;
    if (m_bOverSection) {
        const auto sections = c->settings ? CrossSectionList::Read(c->settings->crossSections)
                                          : std::vector<CrossSectionList::Section>{};
        // The section list is read afresh on each move, so an index that no longer fits ends the
        // move before anything is drawn.
        if (m_nDragT2 < 0 || static_cast<std::size_t>(m_nDragT2) >= sections.size())
            return;
        const bool alongTime = sections[static_cast<std::size_t>(m_nDragT2)].kind == CrossSectionList::AlongTime;
        // The first call removes the line at the old m_nDragValue and the second draws it at the
        // new one. Nothing else the drawing depends on may change in between, or the old line
        // would stay on the picture.
        InvertOnScreen(&CPlotWnd::DrawDraggedSection);
        // Never above the top or left of the start, and within what a record may hold.
        const std::int32_t position = alongTime ? RoundToInt(std::min(r.yc, a.ymax) * uy)
                                                : RoundToInt(std::max(r.xc, a.xmin) * ux);
        m_nDragValue = std::clamp(position, CrossSectionList::MinPosition, CrossSectionList::MaxPosition);
        InvertOnScreen(&CPlotWnd::DrawDraggedSection);
        setCursor(alongTime ? Qt::SizeVerCursor : Qt::SizeHorCursor);
        return;
    }
    InvertOnScreen(&CPlotWnd::DrawMapAnnotations);
    const bool constDistance = pm.m_bConstDistance[f] != 0;
    if (m_bOverFirst) {
        // With a constant distance both anchors move together: picks of 50 and 80 become 60 and 90
        // when the first is dragged to 60. Otherwise the first anchor stops at the second one's
        // pick, and the second stops at the first's.
        m_nDragT1 = constDistance ? RoundToInt(r.xc * ux) : std::min(RoundToInt(std::max(r.xc, a.xmin) * ux), m_nPickT2);
        if (constDistance)
            m_nDragT2 = m_nDragT1 + (m_nPickT2 - m_nPickT1);
    }
    if (m_bOverSecond) {
        m_nDragT2 = constDistance ? RoundToInt(r.xc * ux) : std::max(RoundToInt(std::min(r.xc, a.xmax) * ux), m_nPickT1);
        if (constDistance)
            m_nDragT1 = m_nDragT2 - (m_nPickT2 - m_nPickT1);
    }
    if (m_bOverCrossFreq)
        m_nDragValue = RoundToInt(std::min(r.yc, a.ymax) * uy);
    // Redraws the overlay from the new drag values. Each early exit above lies before its matching
    // erase, so erasing and drawing stay paired.
    InvertOnScreen(&CPlotWnd::DrawMapAnnotations);
    setCursor(m_bOverCrossFreq ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}

void CPlotWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // The read-outs go first, so the line and sample under the cursor are current even when the
    // move ends up dragging something.
    ReadOuts(p);
    HoverAndDrag(p);
    if (!AnyHoverOrDrag())
        CWaveViewWnd::mouseMoveEvent(event);
}

void CPlotWnd::mousePressEvent(QMouseEvent* event)
{
    DataWindowContext* c = Context();
    if (event->button() == Qt::LeftButton) {
        if (m_bOverCorrBegin || m_bOverCorrEnd)
            m_bDragCorr = true;
        if (m_bOverFirst || m_bOverSecond || m_bOverCrossFreq) {
            // The drag draws over the picture as it stands: bring it up to date first.
            if (m_nKind == KindMap)
                repaint();
            m_bDragging2 = true;
            // The drag values start from the present picks, so a press and release without a move
            // commits the same times again.
            m_nDragT1 = m_nPickT1;
            m_nDragT2 = m_nPickT2;
            m_nDragValue = c && c->dispersion ? c->dispersion->GetCrossingFrequency() : 0;
            m_nLabelWidth = 0;
            // The overlay goes on screen once more, inverted, so the first move can take it
            // away again.
            if (m_nKind == KindMap)
                InvertOnScreen(&CPlotWnd::DrawMapAnnotations);
        } else if (m_bOverSection && c && c->settings) {
            const auto sections = CrossSectionList::Read(c->settings->crossSections);
            if (m_nDragT2 >= 0 && static_cast<std::size_t>(m_nDragT2) < sections.size()) {
                repaint();
                m_bDragging2 = true;
                m_nDragValue = sections[static_cast<std::size_t>(m_nDragT2)].position;
                // The dragged section goes on screen inverted where it lies, so the first
                // move can take it away again.
                InvertOnScreen(&CPlotWnd::DrawDraggedSection);
            }
        }
        // Uses the line and sample found by the last ReadOuts, that is, by the latest mouse move
        // over this plot.
        if (c && c->procMan && m_nKind == KindMap && c->outlineMode && c->outlineMode(File()))
            c->procMan->OutlineRegion(File(), m_nCursorLine, m_nCursorSample);
    }
    CWaveViewWnd::mousePressEvent(event);
}

// The end of a drag on a map: a cross section takes its new place and the file's signal and
// spectrum show its new profile; chosen times and the crossing frequency go to the main
// frame.
void CPlotWnd::CommitMapDrag()
{
    DataWindowContext* c = Context();
    if (m_bOverSection) {
        // The views are redrawn only if the list accepted the new position, since their profiles
        // follow the stored sections.
        if (c->settings && m_nDragT2 >= 0 &&
            CrossSectionList::SetPosition(c->settings->crossSections, static_cast<std::size_t>(m_nDragT2),
                                          m_nDragValue) &&
            c->redrawFileViews)
            c->redrawFileViews(File());
    } else {
        m_nPickT1 = m_nDragT1;
        m_nPickT2 = m_nDragT2;
        if (c->applyRecognized)
            c->applyRecognized(static_cast<std::uint32_t>(m_nPickT1), static_cast<std::uint32_t>(m_nPickT2),
                               m_nDragValue, File());
    }
    // The caller has already cleared m_bDragging2, so this repaint is a full one and replaces the
    // picture edited during the drag.
    update();
}

void CPlotWnd::mouseReleaseEvent(QMouseEvent* event)
{
    DataWindowContext* c = Context();
    if (event->button() == Qt::LeftButton && c && c->procMan) {
        CProcMan& pm = *c->procMan;
        if (m_bDragCorr) {
            // The drag ends even if the interval was switched off meanwhile; the interval
            // correlation, kind 1, is then not worked out again.
            m_bDragCorr = false;
            if ((m_bOverCorrBegin || m_bOverCorrEnd) && pm.m_bCorrInterval)
                pm.Correlate(1);
        }
        if (m_bDragging2) {
            // Cleared before the commit, because paintEvent keeps showing the edited picture for
            // as long as the flag is set on a map.
            m_bDragging2 = false;
            if (m_nKind == KindMap) {
                if (m_bOverFirst || m_bOverSecond || m_bOverCrossFreq || m_bOverSection)
                    CommitMapDrag();
            } else if (!pm.m_bWholeWindow[static_cast<std::size_t>(File())]) {
                pm.UpdateSpectrum(File());
            }
        }
    }
    CWaveViewWnd::mouseReleaseEvent(event);
}

bool CPlotWnd::IsCommandEnabled(int id) const
{
    const DataWindowContext* c = Context();
    const int T = MapType();
    // Without a manager both T and S are 0, which disables hiding, cross sections and export.
    const int S = c && c->procMan ? c->procMan->m_nState[static_cast<std::size_t>(File())] : 0;
    switch (id) {
    case ID_HIDE: return T == 1 && (m_nKind == KindSignal || m_nKind == KindSpectrum);
    case ID_SHOW_SECTIONS: return T == 1;
    case ID_SECOND_Y_SCALE: return m_pScaleY2 != nullptr;
    case ID_EXPORT:
        if (m_nKind == KindSignal)
            return S == 1 || S == 3;
        if (m_nKind == KindSpectrum)
            return S > 0;
        if (m_nKind == KindMap)
            return S != 0 && T != 0;
        return false;
    default: return true;
    }
}

bool CPlotWnd::IsCommandChecked(int id) const
{
    switch (id) {
    case ID_HIDE: return !m_bShowMain;
    case ID_SHOW_SECTIONS: return m_bShowSections;
    case ID_X_SCALE: return m_pScaleX && m_pScaleX->IsShown();
    case ID_Y_SCALE: return m_pScaleY && m_pScaleY->IsShown();
    case ID_SECOND_Y_SCALE: return m_pScaleY2 && m_pScaleY2->IsShown();
    default: return false;
    }
}

void CPlotWnd::OnCommand(int id)
{
    DataWindowContext* c = Context();
    switch (id) {
    case ID_PROPERTIES: {
        if (!c || !c->strings)
            return;
        CWaveGraphParamDlg dialog(*c->strings, c->prompt, this);
        dialog.m_bEnvelopeAvailable = m_nKind == KindSignal;
        dialog.m_bColorsEnabled = m_nKind != KindMap;
        dialog.m_bGridX = m_bGridX;
        dialog.m_bGridY = m_bGridY;
        // A result other than 1 leaves the plot as it was. After that, only settings that differ
        // from the present ones are applied.
        if (DialogRunner::run(dialog) != 1)
            return;
        if (dialog.m_crBack != m_crBack)
            SetBkColor(dialog.m_crBack, true);
        if (dialog.m_crLine != m_crLine)
            SetLineColor(dialog.m_crLine, true);
        if (dialog.m_crEnvelope != m_crEnvelope)
            SetEnvelopeColor(dialog.m_crEnvelope, true);
        if (dialog.m_bGridX != m_bGridX || dialog.m_bGridY != m_bGridY)
            SetGrid(dialog.m_bGridX, dialog.m_bGridY, true);
        break;
    }
    case ID_X_SCALE:
        if (m_pScaleX)
            m_pScaleX->ToggleVisible();
        break;
    case ID_Y_SCALE:
        if (m_pScaleY)
            m_pScaleY->ToggleVisible();
        break;
    case ID_SECOND_Y_SCALE:
        if (m_pScaleY2)
            m_pScaleY2->ToggleVisible();
        break;
    case ID_HIDE:
        m_bShowMain = !m_bShowMain;
        update();
        break;
    case ID_SHOW_SECTIONS:
        m_bShowSections = !m_bShowSections;
        update();
        break;
    case ID_EXPORT:
        // The enabled state is tested again here, so the command does nothing without exportable
        // data even when it is not chosen from the menu.
        if (c && c->exportGraph && IsCommandEnabled(id))
            c->exportGraph(m_nKind == KindSignal ? 0 : (m_nKind == KindSpectrum ? 1 : 2), File());
        break;
    case ID_COPY: CopyToClipboard(); break;
    default: break;
    }
}

void CPlotWnd::contextMenuEvent(QContextMenuEvent* event)
{
    const DataWindowContext* c = Context();
    if (!c)
        return;
    QMenu menu(this);
    const std::pair<int, std::uint32_t> items[] = {{ID_PROPERTIES, 27000}, {ID_X_SCALE, 27001},
                                                   {ID_Y_SCALE, 27002},    {ID_SECOND_Y_SCALE, 27003},
                                                   {ID_HIDE, 27004},       {ID_SHOW_SECTIONS, 27005},
                                                   {ID_EXPORT, 27006},     {ID_COPY, 27007}};
    for (const auto& [id, text] : items) {
        QString label = QString::fromStdString(c->text(text));
        // The menu texts carry the tab as a backslash and a letter; Qt needs a real tab character
        // to set the shortcut apart in its own column.
        label.replace("\\t", "\t");
        QAction* a = menu.addAction(label, [this, cmd = id] { OnCommand(cmd); });
        a->setEnabled(IsCommandEnabled(id));
        // Properties, export and copy are plain actions. The rest switch something on or off and
        // show its present state with a check mark.
        if (id != ID_PROPERTIES && id != ID_EXPORT && id != ID_COPY) {
            a->setCheckable(true);
            a->setChecked(IsCommandChecked(id));
        }
    }
    menu.exec(event->globalPos());
}
