/*
 * Implements the view of a graph window: it stores new values in the model and draws just the
 * added piece where it can, marks selected impulses, and turns mouse input into readouts, drags,
 * highlights and menu commands. The axes come from the frame and may be absent, so most paths test
 * for them before converting coordinates. Highlight, marks, menu and export of impulses share the
 * model's selection, where count gives its size and marksShown says that its marks are switched
 * on. Marks and highlights are drawn by inverting pixels, so drawing the same ones again under the
 * same mapping removes them.
 */
#include "main/graphs/CGraphWnd.h"

#include "common/NoValue.h"
#include "common/RoundToInt.h"
#include "kernel/data/DataManCodes.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/GraphParamEditor.h"
#include "main/graphs/GraphParamOwner.h"
#include "main/graphs/GraphPainter.h"
#include "main/graphs/GraphReadout.h"
#include "main/graphs/GraphTextExport.h"
#include "main/graphs/IGraphDialogHost.h"
#include "main/graphs/IGraphDrawObjects.h"
#include "main/graphs/IGraphFrameServices.h"
#include "main/graphs/IGraphViewKernel.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <QMenu>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kMenuTexts[] = {27001, 27002, 27003, 27004, 27005, 27006, 27007, 27008};
constexpr std::uint32_t kExportFilter = 10651;
constexpr std::uint32_t kExportExtension = 10650;
// Stands in both coordinates of a selected impulse that has no known location.
constexpr std::int32_t kNoValueWord = static_cast<std::int32_t>(NO_VALUE_BITS);

// Tests for overlap, touching edges included, not for containment. Left must not exceed right, but
// top and bottom may come in either order, since logical y can run upwards. A rectangle without
// size works as a point.
bool Inside(const GdiRect& a, const GdiRect& b)
{
    return a.left <= b.right && b.left <= a.right && std::min(a.top, a.bottom) <= std::max(b.top, b.bottom) &&
           std::min(b.top, b.bottom) <= std::max(a.top, a.bottom);
}

} // namespace

// The unit callback holds env by reference and reads the unit when called, so env has to outlive
// the window.
CGraphWnd::CGraphWnd(GraphEnvironment& env, QWidget* parent, IGraphFrame& frame)
    : CViewWnd(env, parent),
      m_model(GraphModel::Services{frame, env.kernel, env.host, this, env.progress, env.strings}),
      m_lengthUnits(env.strings, [&env] { return env.LengthUnitKind(); })
{
    SetViewRole(ROLE_GRAPH);
}

CGraphWnd::~CGraphWnd() = default;

// Null until a frame is set, and possibly afterwards too; callers that need the axis test the
// result, as with the other two accessors.
CAxisWnd* CGraphWnd::XAxis() const
{
    return m_frame ? m_frame->XAxis() : nullptr;
}

CAxisWnd* CGraphWnd::YAxis() const
{
    return m_frame ? m_frame->YAxis() : nullptr;
}

CAxisWnd* CGraphWnd::SecondYAxis() const
{
    return m_frame ? m_frame->SecondYAxis() : nullptr;
}

// --- layout ----------------------------------------------------------------------------------

void CGraphWnd::SetEqualScales(bool on)
{
    m_equalScales = on;
    // Queued, so the fit runs from the event loop after the current call has finished. With this
    // window as the context object, Qt drops the call if the window is destroyed first.
    if (on)
        QMetaObject::invokeMethod(this, [this] { OnSize(); }, Qt::QueuedConnection);
}

void CGraphWnd::Relayout()
{
    Remap();
}

// Widens one axis so that a unit takes the same number of pixels in both directions. It acts just
// when both axes choose their range automatically, so a range set by the user is kept.
void CGraphWnd::OnSize()
{
    if (!m_equalScales || !XAxis() || !YAxis() || !m_frame)
        return;
    if (!XAxis()->State().autoRange || !YAxis()->State().autoRange)
        return;
    const GraphDataRect d = OwnRange();
    const double w = std::max(width(), 1), h = std::max(height(), 1);
    const double dx = double(d.right) - d.left, dy = double(d.top) - d.bottom;
    // An empty extent would end in a division by zero below.
    if (dx == 0 || dy == 0)
        return;
    // Compares the units per pixel of y with those of x. A range of 0 to 100 on both axes in a
    // window of 400 by 200 gives e = 2, so right becomes 200 and both axes show 0.5 units per
    // pixel. In a window of 200 by 400 e is 0.5 and top becomes 200. Both limits of an axis are
    // scaled, so zero stays in place.
    const double e = (dy * w) / (dx * h);
    GraphDataRect r = d;
    if (e > 1) {
        r.left = RoundToInt(d.left * e);
        r.right = RoundToInt(d.right * e);
    } else if (e < 1) {
        r.bottom = RoundToInt(d.bottom / e);
        r.top = RoundToInt(d.top / e);
    }
    m_frame->SetRange(r.left, r.top, r.right, r.bottom, false);
}

GraphDataRect CGraphWnd::OwnRange() const
{
    // A scheme is fitted from its own extent, never from the range shown: that range was
    // already widened for the window's last size, and widening it again at each resize or
    // set-up made the scheme shrink into a corner of its map.
    if (!graph_kind::IsLocation(m_model.Kind()))
        return GetDataRect();
    const RangeWords& words = m_model.Words();
    GraphDataRect d;
    d.left = words.schemeLeft;
    d.right = words.schemeRight;
    d.bottom = words.schemeBottom;
    d.top = words.yTop;
    return d;
}

// Takes logical units per pixel; ky may be negative, so users of the heights take absolute values
// where the sign matters. With thickness 4, f is 1.5; at kx = 10 the inner half-width is 30 units,
// or 3 pixels, and the outer one 60.
void CGraphWnd::SetPixelScale(double kx, double ky)
{
    m_px.onePixel = RoundToInt(kx);
    m_px.pointW = RoundToInt(m_pointSize * kx);
    m_px.pointH = RoundToInt(m_pointSize * ky);
    const double f = 1 + m_env.viewKernel.LineThickness() / 8.0;
    m_px.innerW = RoundToInt(2 * f * kx);
    m_px.innerH = RoundToInt(2 * f * ky);
    m_px.outerW = 2 * m_px.innerW;
    m_px.outerH = 2 * m_px.innerH;
}

void CGraphWnd::EndMouseMode()
{
    // A selection whose marks are shown outlives the mouse mode. Otherwise clearing count is
    // enough, because readers of the word list are bounded by it.
    if (!m_model.Selection().marksShown)
        m_model.Selection().count = 0;
}

// --- painting --------------------------------------------------------------------------------

void CGraphWnd::PaintView(GdiCanvas& dc)
{
    Paint(dc, false);
}

void CGraphWnd::Paint(GdiCanvas& dc, bool print)
{
    GraphPainter(*this, dc, print).Paint();
}

void CGraphWnd::Draw(GdiCanvas& dc, const GdiRect& target, bool print)
{
    // Printed or copied, a window is drawn at the screen's pixels and stretched onto the sheet,
    // so that its texts keep their screen size: its points and marks keep theirs too. Sized for
    // a printer's finer pixels they stood three times too large on paper, points printed as
    // blocks.
    SetPrintMapping(dc, GetDataRect(), target, false);
    Paint(dc, print);
    // Puts back the window's own mapping; left on the print target, later drawing and mouse
    // conversion on the screen would use the sheet's coordinates.
    Remap();
}

// Requires the axis to exist; AxisToLogical checks that first. Values below 1, zero and negatives
// included, go to the fixed position 0, which also keeps log10 away from arguments it cannot take.
// A value of 1000 maps to 3a + b.
int CGraphWnd::LogToLogicalX(double v) const
{
    const LogCoefficients c = XAxis()->Log();
    return v < 1 ? ToLogicalX(0, true) : ToLogicalX(std::log10(v) * c.a + c.b);
}

int CGraphWnd::LogToLogicalY(double v) const
{
    const LogCoefficients c = YAxis()->Log();
    return v < 1 ? ToLogicalY(0, true) : ToLogicalY(std::log10(v) * c.a + c.b);
}

int CGraphWnd::AxisToLogical(bool alongX, double v) const
{
    // A missing axis counts as linear, so the conversion still works from the current mapping.
    const CAxisWnd* axis = alongX ? XAxis() : YAxis();
    if (axis && axis->IsLog())
        return alongX ? LogToLogicalX(v) : LogToLogicalY(v);
    return alongX ? ToLogicalX(v) : ToLogicalY(v);
}

// --- new data drawn at once ------------------------------------------------------------------

void CGraphWnd::AddValues(std::uint32_t n, const std::int32_t* values, const std::uint32_t* at)
{
    const int kind = m_model.Kind();
    if (kind == graph_kind::OSCILLOGRAM || kind == graph_kind::SPECTRUM || n == 0 || !values)
        return;
    const bool replay = m_env.kernel.IsReplayHistory();
    if (kind == graph_kind::BARS || kind == graph_kind::NOISE_BARS) {
        auto& bars = m_model.Bars();
        std::vector<std::int32_t> last(bars.size());
        for (std::size_t i = 0; i < bars.size(); ++i) {
            // Bars show a current state, so just the last row counts: with n = 3 and 4 bars it
            // starts at index 8.
            const std::int32_t v = values[std::size_t{n - 1} * bars.size() + i];
            last[i] = v;
            // For this kind a zero leaves the old bar height standing, while noise bars do fall to
            // zero. The list for the range check receives the zero either way.
            if (kind == graph_kind::BARS && v == 0)
                continue;
            bars[i].value = v;
        }
        m_model.GrowBarsForValues(last);
        if (!m_frame->isMinimized() && !replay)
            Invalidate();
        return;
    }
    const auto& lines = m_model.Lines();
    if (kind != graph_kind::TIME || lines.empty())
        return;
    const std::uint32_t before = m_model.IntervalCount();
    std::optional<std::uint32_t> first;
    for (std::uint32_t k = 0; k < n; ++k) {
        // Such a row has no place on the time axis and is skipped, so the first stored row need
        // not be row 0.
        if (at && at[k] == INTERVAL_NOT_RECORDED)
            continue;
        // The count is read again for each row, since a stored row may have raised it. An empty
        // result means that the row was not stored.
        const std::optional<std::uint32_t> put = m_model.PutInterval(
            at ? at[k] : m_model.IntervalCount(), values + std::size_t{k} * lines.size(), at != nullptr);
        if (!first)
            first = put;
    }
    // During replay the intervals are stored, but neither the range is grown nor anything drawn
    // here.
    if (replay || !first)
        return;
    m_model.GrowLinesForValues(*first);
    if (m_frame->isMinimized() || !XAxis() || !YAxis())
        return;
    if (*first != before) {
        // A gap opened: the step from the last value would bridge it.
        Invalidate();
        return;
    }
    // The usual case of an interval following the last one: the step is added to the existing
    // picture instead of repainting the whole graph.
    GdiCanvas& dc = canvas();
    for (std::size_t li = 0; li < lines.size(); ++li)
        if (lines[li].shown)
            DrawStep(dc, lines[li], li, before, n);
    drawNow();
}

// Draws interval number prevCount, which must already be stored in the line. With prevCount 3 and
// an interval of 10 it covers x from 30 to 40, and the polyline starts at 20 on the previous
// level.
void CGraphWnd::DrawStep(GdiCanvas& dc, const GraphLine& line, std::size_t index, std::uint32_t prevCount,
                         std::uint32_t)
{
    const AxisState xs = XAxis()->State();
    const AxisState ys = YAxis()->State();
    const std::int64_t interval = m_model.Words().Interval();
    // Multiplied in 64 bits, so that a long measurement with a large interval does not overflow.
    const std::int64_t prevX = std::int64_t{prevCount} * interval;
    const std::int64_t newX = prevX + interval;
    // The first interval has no predecessor and rises from level 0.
    const std::int32_t prevY = prevCount == 0 ? 0 : GraphPainter::ClipY(line.values[prevCount - 1], ys);
    const std::int32_t newY = GraphPainter::ClipY(line.values[prevCount], ys);
    const auto i = static_cast<unsigned>(index);
    const int sub = m_model.SubKind();
    // Sub-kinds 0 and 3 pick the pen by line index, the rest share one. The brush below follows
    // the same choice and has to be kept in step.
    const GdiPen pen = sub == 0 ? m_env.objects.ChannelPen(i) : sub == 3 ? m_env.objects.ServPen(i) : m_env.objects.TotalPen();
    const GdiBrush brush = sub == 0 ? m_env.objects.ChannelBrush(i) : sub == 3 ? m_env.objects.ServBrush(i) : m_env.objects.TotalBrush();
    if (PlotStyle() != 0) {
        // The step is dropped when it lies wholly to the left of the range or starts at or beyond
        // its right end.
        if (newX < xs.minimum || prevX >= xs.maximum)
            return;
        const GdiPen old = dc.SelectPen(pen);
        // The step joins the previous value's horizontal stroke, so the corner is drawn as the
        // full repaint's polyline draws it.
        std::vector<GdiPoint> step;
        if (prevCount > 0)
            step.push_back({ToLogicalX(double(prevX - interval)), AxisToLogical(false, prevY)});
        step.push_back({ToLogicalX(double(prevX)), AxisToLogical(false, prevY)});
        // The vertical stroke is needed just when the level changes; otherwise its point would
        // repeat the one before.
        if (newY != prevY)
            step.push_back({ToLogicalX(double(prevX)), AxisToLogical(false, newY)});
        step.push_back({ToLogicalX(double(newX)), AxisToLogical(false, newY)});
        dc.Polyline(step);
        dc.SelectPen(old);
    } else if (line.values[prevCount] != 0 && newX >= xs.minimum && newX <= xs.maximum) {
        // As points, the value is marked at the end of its interval, and a zero gets no mark.
        const GdiPoint c{ToLogicalX(double(newX)), AxisToLogical(false, newY)};
        dc.FillRect({c.x - m_px.innerW, c.y - m_px.innerH, c.x + m_px.innerW, c.y + m_px.innerH}, brush);
    }
}

void CGraphWnd::DrawNewPoints()
{
    if (!XAxis() || !YAxis())
        return;
    GdiCanvas& dc = canvas();
    // Runs from the last series down, so that series 0 is drawn over the others.
    for (std::size_t s = m_model.Series().size(); s-- > 0;) {
        GraphSeries& one = m_model.Series()[s];
        // The count and the stored points may differ in length, so the shorter one bounds the
        // loop. A negative paintedCount is taken as nothing painted.
        const std::size_t n = std::min<std::size_t>(one.count, one.points.size());
        if (n == 0 || !one.shown || n <= static_cast<std::size_t>(std::max(one.paintedCount, 0)))
            continue;
        // Starts at the last painted point, so that the new line joins the old one. With 5 painted
        // and 8 present, from is 4 and the segments 4-5, 5-6 and 6-7 are drawn.
        const std::size_t from = one.paintedCount > 0 ? std::size_t(one.paintedCount) - 1 : 0;
        for (std::size_t i = from + 1; i < n; ++i)
            DrawNewPoint(static_cast<int>(s), true, one.points[i - 1].x, one.points[i - 1].y,
                         one.points[i].x, one.points[i].y);
        // A single first point has no segment to belong to, so it is drawn without a predecessor.
        if (from == 0 && n == 1)
            DrawNewPoint(static_cast<int>(s), false, 0, 0, one.points[0].x, one.points[0].y);
        // Remembered in the series itself, so the next call goes on from here.
        one.paintedCount = static_cast<std::int32_t>(one.count);
    }
    (void)dc;
    drawNow();
}

void CGraphWnd::DrawNewPoint(int series, bool hasPrevious, double prevX, double prevY, double x, double y)
{
    if (!XAxis() || !YAxis() || m_frame->isMinimized())
        return;
    GdiCanvas& dc = canvas();
    const auto i = static_cast<unsigned>(series);
    const bool perSeries = m_model.SubKind() == 0;
    const GdiPoint p{AxisToLogical(true, x), AxisToLogical(false, y)};
    if (PlotStyle() != 0) {
        const GdiPen old = dc.SelectPen(perSeries ? m_env.objects.ChannelPen(i) : m_env.objects.TotalPen());
        // Without a previous point the line rises from the zero level at the same x.
        const GdiPoint from = hasPrevious ? GdiPoint{AxisToLogical(true, prevX), AxisToLogical(false, prevY)}
                                          : GdiPoint{p.x, AxisToLogical(false, 0.0)};
        dc.MoveTo(from.x, from.y);
        dc.LineTo(p.x, p.y);
        dc.SelectPen(old);
    } else {
        // The visible range is tested in axis units, on rounded values, because a mark outside it
        // should not be filled at all.
        const AxisState xs = XAxis()->State(), ys = YAxis()->State();
        const int rx = RoundToInt(x), ry = RoundToInt(y);
        if (rx >= xs.minimum && rx <= xs.maximum && ry >= ys.minimum && ry <= ys.maximum)
            dc.FillRect({p.x - m_px.innerW, p.y - m_px.innerH, p.x + m_px.innerW, p.y + m_px.innerH},
                        perSeries ? m_env.objects.ChannelBrush(i) : m_env.objects.TotalBrush());
    }
    drawNow();
}

void CGraphWnd::DrawCounterText(const std::string&)
{
    // The counters share the corner with the label area; a repaint of the strip is simplest.
    Invalidate();
}

// --- impulses --------------------------------------------------------------------------------

bool CGraphWnd::HasHighlight() const
{
    // A non-zero count alone does not mean a highlight: the selection may also come from a band or
    // have its marks shown. What is left is the single impulse lit under the mouse.
    const ImpulseSelection& s = m_model.Selection();
    return s.count != 0 && !IsBandShown() && !s.marksShown;
}

bool CGraphWnd::InsideSelection(double x, double y, const GraphDataRect* band,
                                const std::vector<GdiPoint>* polygon) const
{
    // One of the two pointers must be set, and the band wins if both are. The band is compared in
    // axis units with its edges included.
    if (band)
        return x >= band->left && x <= band->right && y >= band->bottom && y <= band->top;
    QPolygon region;
    for (const GdiPoint& p : *polygon)
        region << QPoint(p.x, p.y);
    // The polygon is held in logical coordinates, so the point is converted first. With the
    // odd-even rule, a part that a self-crossing outline encloses twice counts as outside.
    return region.containsPoint(QPoint(AxisToLogical(true, x), AxisToLogical(false, y)), Qt::OddEvenFill);
}

// Collects the impulses inside the band or the polygon into the shared selection. The old
// selection is dropped first, so with neither area present the result is empty.
void CGraphWnd::SelectImpulses()
{
    ImpulseSelection& sel = m_model.Selection();
    sel.count = 0;
    sel.words.clear();
    sel.positions.clear();
    const int kind = m_model.Kind();
    GraphDataRect bandRect;
    const GraphDataRect* band = nullptr;
    const std::vector<GdiPoint>* polygon = nullptr;
    if (IsBandShown()) {
        // Kept in a local variable, because the pointer has to stay valid for the rest of the
        // method.
        bandRect = GetZoomRect();
        band = &bandRect;
    } else if (m_env.services.RegionPolygon().size() >= 3) {
        polygon = &m_env.services.RegionPolygon();
    } else {
        return;
    }
    // Keeps the lists in step: two words and one position for each unit of count. The marking
    // methods rely on this when they read word 2k as the wave of entry k.
    const auto add = [&](std::uint32_t a, std::uint32_t b, PointI at) {
        sel.words.push_back(a);
        sel.words.push_back(b);
        sel.positions.push_back(at);
        ++sel.count;
    };
    if (kind == graph_kind::SCATTER) {
        for (const GraphSeries& one : m_model.Series()) {
            if (!one.shown || !one.hasExtras)
                continue;
            // Points and extras are parallel lists whose lengths may differ from the count, so the
            // shortest one limits the index.
            const std::size_t n = std::min({std::size_t{one.count}, one.points.size(), one.extras.size()});
            // Begins at the first shown point, so hidden older ones are not selected. The extra
            // value serves as the impulse id, and 0 means that the point has none.
            for (std::size_t i = one.firstShown; i < n; ++i)
                if (one.extras[i] != 0 && InsideSelection(one.points[i].x, one.points[i].y, band, polygon))
                    add(static_cast<std::uint32_t>(one.extras[i]), 0, {kNoValueWord, kNoValueWord});
        }
    } else if (graph_kind::IsMap(kind)) {
        // A located point carries a list of wave and channel pairs. A point with three pairs adds
        // three entries, all with the point's own position.
        const LocatedPoints& located = m_model.Location().Located();
        const std::size_t n = std::min<std::size_t>(located.Count(), located.Points().size());
        for (std::size_t i = 0; i < n && i < located.Waves().size(); ++i) {
            const PointI& p = located.Points()[i];
            if (InsideSelection(p.x, p.y, band, polygon))
                for (const WaveList::Pair& w : located.Waves()[i].Pairs())
                    add(w.wave, w.channelId, p);
        }
    } else if (kind == graph_kind::LINEAR) {
        // Bars and waves are matched by index. A band takes each bar it overlaps along x, whatever
        // its own height, and a bar that ends at its baseline is empty and skipped.
        const auto& bars = m_model.Location().Bars().Bars();
        const auto& waves = m_model.Location().Bars().Waves();
        for (std::size_t i = 0; i < bars.size() && i < waves.size(); ++i) {
            const LocalBar& b = bars[i];
            if (b.value == b.baseline)
                continue;
            // With the polygon, a bar counts when its top centre lies inside.
            const bool in = band ? (b.right >= band->left && band->right >= b.left)
                                 : InsideSelection((b.left + b.right) / 2.0, b.value, nullptr, polygon);
            if (in)
                for (const WaveList::Pair& w : waves[i].Pairs())
                    add(w.wave, w.channelId, {(b.left + b.right) / 2, kNoValueWord});
        }
    }
}

// Draws a hollow mark at each centre by inverting an outer rectangle and then the inner one back.
// To remove the marks, the same centres must come in the same order, because the order decides
// which near neighbours are left out.
void CGraphWnd::InvertMarks(GdiCanvas& dc, const std::vector<GdiPoint>& centres)
{
    std::vector<GdiPoint> drawn;
    std::vector<GdiRect> overlaps;
    const int a = m_px.innerW, b = std::abs(m_px.innerH), oa = m_px.outerW, ob = std::abs(m_px.outerH);
    for (const GdiPoint& c : centres) {
        bool skip = false;
        for (const GdiPoint& d : drawn) {
            const int dx = std::abs(c.x - d.x), dy = std::abs(c.y - d.y);
            // Centres closer than the inner half-size would nearly coincide and cancel each other,
            // so the later one is left out.
            if (dx < a && dy < b) {
                skip = true;
                break;
            }
            // Where two outer rectangles overlap, the second inversion undoes the first. The
            // common part is noted and inverted once more at the end: with a = 2, centres at x = 0
            // and x = 5 share the strip from 1 to 4.
            if (dx < 3 * a && dy < 3 * b)
                overlaps.push_back({std::max(c.x, d.x) - oa, std::min(c.y, d.y) + ob, std::min(c.x, d.x) + oa,
                                    std::max(c.y, d.y) - ob});
        }
        if (skip)
            continue;
        dc.InvertRect({c.x - oa, c.y - ob, c.x + oa, c.y + ob});
        dc.InvertRect({c.x - a, c.y - b, c.x + a, c.y + b});
        drawn.push_back(c);
    }
    for (const GdiRect& r : overlaps)
        dc.InvertRect(r);
}

// Marks the scatter points whose ids are selected. It needs marksShown to be set, and a second
// call with the same selection and mapping erases the marks.
void CGraphWnd::MarkImpulsePoints(GdiCanvas& dc)
{
    const ImpulseSelection& sel = m_model.Selection();
    if (!sel.marksShown || sel.count == 0 || !XAxis() || !YAxis())
        return;
    const AxisState xs = XAxis()->State(), ys = YAxis()->State();
    std::vector<GdiPoint> centres;
    // The second condition guards against a count larger than the word list.
    for (std::uint32_t k = 0; k < sel.count && 2 * k < sel.words.size(); ++k) {
        const std::uint32_t id = sel.words[2 * k];
        for (const GraphSeries& one : m_model.Series()) {
            if (!one.shown || !one.hasExtras)
                continue;
            const std::size_t n = std::min({std::size_t{one.count}, one.points.size(), one.extras.size()});
            // The start is held at n at most, so the search range stays valid even when firstShown
            // lies beyond the stored points.
            const auto it = std::find(one.extras.begin() + std::min<std::size_t>(one.firstShown, n),
                                      one.extras.begin() + n, static_cast<std::int32_t>(id));
            if (it == one.extras.begin() + n)
                continue;
            const PointXY& p = one.points[static_cast<std::size_t>(it - one.extras.begin())];
            const int rx = RoundToInt(p.x), ry = RoundToInt(p.y);
            if (rx >= xs.minimum && rx <= xs.maximum && ry >= ys.minimum && ry <= ys.maximum)
                centres.push_back({AxisToLogical(true, p.x), AxisToLogical(false, p.y)});
            // The first series that holds the id settles it, even if its point is out of view, so
            // an id gives at most one mark.
            break;
        }
    }
    InvertMarks(dc, centres);
}

void CGraphWnd::MarkLocatedImpulses(GdiCanvas& dc)
{
    const ImpulseSelection& sel = m_model.Selection();
    if (!sel.marksShown || sel.count == 0 || !XAxis() || !YAxis())
        return;
    const AxisState xs = XAxis()->State(), ys = YAxis()->State();
    const LocatedPoints& located = m_model.Location().Located();
    // A located point counts as selected when every one of its waves is. With waves 7 and 9 and
    // just 7 selected it gets no mark, and a point without waves gets none either.
    const auto selected = [&](const WaveList& waves) {
        if (waves.Size() == 0)
            return false;
        for (const WaveList::Pair& w : waves.Pairs()) {
            bool found = false;
            for (std::uint32_t k = 0; k < sel.count && 2 * k < sel.words.size(); ++k)
                found = found || sel.words[2 * k] == w.wave;
            if (!found)
                return false;
        }
        return true;
    };
    std::vector<GdiPoint> centres;
    const std::size_t n = std::min<std::size_t>(located.Count(), located.Points().size());
    for (std::size_t i = 0; i < n && i < located.Waves().size(); ++i) {
        const PointI& p = located.Points()[i];
        if (p.x >= xs.minimum && p.x <= xs.maximum && p.y >= ys.minimum && p.y <= ys.maximum &&
            selected(located.Waves()[i]))
            centres.push_back({ToLogicalX(double(p.x)), ToLogicalY(double(p.y))});
    }
    InvertMarks(dc, centres);
}

void CGraphWnd::MarkImpulseBars(GdiCanvas& dc, bool print)
{
    const ImpulseSelection& sel = m_model.Selection();
    if (!sel.marksShown || sel.count == 0 || !XAxis() || !YAxis())
        return;
    const AxisState xs = XAxis()->State(), ys = YAxis()->State();
    const auto& bars = m_model.Location().Bars().Bars();
    const auto& waves = m_model.Location().Bars().Waves();
    for (std::size_t i = 0; i < bars.size() && i < waves.size(); ++i) {
        const LocalBar& b = bars[i];
        // Passes over bars that are not wholly inside the x range, end at their baseline or have
        // no waves. A right edge exactly on the maximum counts as outside.
        if (b.left < xs.minimum || b.right >= xs.maximum || b.value == b.baseline || waves[i].Size() == 0)
            continue;
        // The same rule as for located points: one wave missing from the selection leaves the bar
        // unmarked.
        bool all = true;
        for (const WaveList::Pair& w : waves[i].Pairs()) {
            bool found = false;
            for (std::uint32_t k = 0; k < sel.count && 2 * k < sel.words.size(); ++k)
                found = found || sel.words[2 * k] == w.wave;
            all = all && found;
        }
        if (!all)
            continue;
        int right = ToLogicalX(double(b.right));
        // On the screen a very narrow bar is widened to just over a pixel, so that its inversion
        // can be seen; print keeps the true width.
        if (!print)
            right = std::max(right, ToLogicalX(double(b.left)) + m_px.onePixel + 1);
        // The height is cut at the axis maximum, so the inversion does not run above the plotted
        // range.
        dc.InvertRect({ToLogicalX(double(b.left)), ToLogicalY(double(std::min(b.value, ys.maximum))), right,
                       ToLogicalY(double(b.baseline))});
    }
}

void CGraphWnd::OnShowImpulses()
{
    ImpulseSelection& sel = m_model.Selection();
    // Set before any drawing, because the three marking methods return at once while it is 0.
    sel.marksShown = 1;
    if (IsBandShown()) {
        DropBand();
    } else {
        // With the polygon tool on, the outline is closed before the marks are inverted onto the
        // picture.
        if (m_env.services.IsToolOn(IGraphFrameServices::Tool::Polygon))
            ClosePolygon(true);
        MarkImpulsePoints(canvas());
        MarkLocatedImpulses(canvas());
        MarkImpulseBars(canvas(), false);
        drawNow();
    }
    // Passes the lists as SelectImpulses or the mouse highlight filled them: word pairs, and one
    // position for each impulse.
    m_env.services.ReadDataAt(sel.count, sel.words, sel.positions);
}

// Takes a selection from outside; pairs must hold two words for each impulse. No positions are
// known, so they get the no-value word. A smoothed view is left alone.
void CGraphWnd::ShowImpulses(std::uint32_t count, const std::uint32_t* pairs)
{
    if (m_model.Location().View().smoothed)
        return;
    ImpulseSelection& sel = m_model.Selection();
    sel.count = count;
    sel.words.assign(pairs, pairs + 2 * std::size_t{count});
    sel.positions.assign(count, {kNoValueWord, kNoValueWord});
    sel.marksShown = 1;
    MarkImpulsePoints(canvas());
    MarkLocatedImpulses(canvas());
    MarkImpulseBars(canvas(), false);
    drawNow();
}

void CGraphWnd::HideImpulses()
{
    ImpulseSelection& sel = m_model.Selection();
    // Drawing the marks a second time takes them off the picture. This has to happen before the
    // flag and the count are cleared, since the marking methods need both.
    if (sel.marksShown) {
        MarkImpulsePoints(canvas());
        MarkLocatedImpulses(canvas());
        MarkImpulseBars(canvas(), false);
        drawNow();
    }
    sel.marksShown = 0;
    sel.count = 0;
}

void CGraphWnd::AddTimeMarker(double t)
{
    // Turns the time into x units: with a factor of 60, a time of 180 becomes 3. Without an axis
    // the time is used as it is.
    const double factor = XAxis() ? XAxis()->TimeFactor() : 1.0;
    const auto x = static_cast<std::uint32_t>(RoundToInt(t / factor));
    // Markers come in whole seconds, an alarm's at every hit it fires on: a second that has
    // its line already gains nothing to draw, and repainting the whole graph for it would
    // take the user-interface thread from the data. The lines are kept in time order, so
    // that a marker finds its second without looking at every line of a long measurement;
    // markers come in time order, so the new line is nearly always the last.
    const auto place = std::lower_bound(m_timeMarkers.begin(), m_timeMarkers.end(), x);
    if (place != m_timeMarkers.end() && *place == x)
        return;
    m_timeMarkers.insert(place, x);
    Invalidate();
}

void CGraphWnd::ClearTimeMarkers()
{
    m_timeMarkers.clear();
    Invalidate();
}

// --- mouse -----------------------------------------------------------------------------------

void CGraphWnd::OnLButtonDown(Qt::KeyboardModifiers mods, QPoint point)
{
    // The hover indices set by the last mouse move decide what is grabbed, the threshold before
    // the marker. Both cases return before the base class, so no band or pan starts with the same
    // press.
    if (m_hoverThreshold >= 0) {
        m_thresholdDrag = true;
        auto& buffer = const_cast<GraphBuffer&>(m_model.Buffers()[m_hoverThreshold]);
        // The drag works on this copy, and the real threshold stays unchanged until the button is
        // released.
        buffer.workThreshold = buffer.threshold;
        m_dragLast = 0;
        return;
    }
    if (m_hoverMarker >= 0) {
        m_markerDrag = true;
        m_dragLast = point.x();
        return;
    }
    CViewWnd::OnLButtonDown(mods, point);
    // Can be asked just after the base class has handled the press, because that is where panning
    // starts. The flag tells OnLButtonUp to bring the cross cursor back.
    if (IsPanning()) {
        setCursor(Qt::SizeAllCursor);
        m_cursorSaved = true;
    } else {
        m_env.services.ClearPulseMarks();
    }
}

void CGraphWnd::OnLButtonUp(Qt::KeyboardModifiers mods, QPoint point)
{
    if (m_thresholdDrag) {
        m_thresholdDrag = false;
        auto& buffer = const_cast<GraphBuffer&>(m_model.Buffers()[m_hoverThreshold]);
        // A press without a change of value sends nothing to the kernel and keeps the recorded
        // buffers.
        if (buffer.workThreshold != buffer.threshold) {
            buffer.threshold = buffer.workThreshold;
            m_env.viewKernel.UpdateOSCThres(buffer.channel, buffer.input, buffer.threshold);
            m_model.ClearBuffers(true);
        }
        // The working value is cleared as the drag is over, and the repaint then shows the final
        // threshold.
        buffer.workThreshold = 0;
        Invalidate();
    }
    // The marker's position was already stored during the drag, so ending it needs no more than
    // the flag.
    m_markerDrag = false;
    if (m_cursorSaved) {
        setCursor(Qt::CrossCursor);
        m_cursorSaved = false;
    }
    CViewWnd::OnLButtonUp(mods, point);
}

bool CGraphWnd::HoverThreshold(QPoint point)
{
    // Threshold lines can be grabbed in a live oscillogram with the lines switched on and no band
    // shown.
    if (m_model.Kind() != graph_kind::OSCILLOGRAM || m_model.Buffers().empty() || !YAxis() ||
        m_env.viewKernel.IsOffline() || m_env.viewKernel.IsWaveFileView() ||
        YAxis()->State().showThreshold == 0 || IsBandShown())
        return false;
    const auto& buffers = m_model.Buffers();
    // Searches from the last buffer, so of several lines at the same height the one with the
    // highest index is taken.
    for (std::size_t i = buffers.size(); i-- > 0;) {
        if (!buffers[i].shown || buffers[i].threshold == 0)
            continue;
        // Converted to device pixels, so that the tolerance of 2 stays the same at any zoom.
        const int y = canvas().LPtoDP({0, AxisToLogical(false, double(buffers[i].threshold))}).y;
        if (std::abs(point.y() - y) <= 2) {
            // The cursor is set when the mouse reaches the line, not at each move along it.
            if (m_hoverThreshold < 0)
                setCursor(Qt::SizeVerCursor);
            m_hoverThreshold = static_cast<int>(i);
            return true;
        }
    }
    // Brings back the cross just when a line was left, so a cursor set by something else is not
    // disturbed.
    if (m_hoverThreshold >= 0)
        setCursor(Qt::CrossCursor);
    m_hoverThreshold = -1;
    return false;
}

// Works like HoverThreshold, but across x. OnMouseMove calls it after that one has found nothing,
// so a threshold wins where the two cross.
bool CGraphWnd::HoverMarker(QPoint point)
{
    if (m_model.Kind() != graph_kind::OSCILLOGRAM || m_model.Buffers().empty() || !YAxis() ||
        YAxis()->State().showMarker == 0 || IsBandShown())
        return false;
    const auto& buffers = m_model.Buffers();
    for (std::size_t i = buffers.size(); i-- > 0;) {
        if (!buffers[i].shown)
            continue;
        const int x = canvas().LPtoDP({ToLogicalX(double(buffers[i].markerPos)), 0}).x;
        if (std::abs(point.x() - x) <= 2) {
            if (m_hoverMarker < 0)
                setCursor(Qt::SizeHorCursor);
            m_hoverMarker = static_cast<int>(i);
            return true;
        }
    }
    if (m_hoverMarker >= 0)
        setCursor(Qt::CrossCursor);
    m_hoverMarker = -1;
    return false;
}

void CGraphWnd::DragMarker(QPoint point)
{
    const AxisState xs = XAxis()->State();
    // With a range of 0 to 1000 over 500 pixels, pixel 100 gives x = 200 and, at a factor of 1,
    // position 200. A factor of 0 is taken as 1 to avoid a division by zero.
    const double kx = double(xs.maximum - xs.minimum) / std::max(width(), 1);
    const double x = point.x() * kx + xs.minimum;
    const double factor = XAxis()->ValueFactor() != 0 ? XAxis()->ValueFactor() : 1.0;
    const std::int32_t position = RoundToInt(x / factor);
    auto& buffer = const_cast<GraphBuffer&>(m_model.Buffers()[m_hoverMarker]);
    // Positions of 0 or less are ignored, so the marker stays at its last valid place. The
    // callback receives the shift and not the position: from 150 to 200 it gets 50.
    if (position > 0 && position != buffer.markerPos) {
        const std::int32_t shift = position - buffer.markerPos;
        buffer.markerPos = position;
        if (m_markerMoved)
            m_markerMoved(buffer.channel, shift);
        Invalidate();
    }
    m_dragLast = point.x();
}

void CGraphWnd::DragThreshold(QPoint point)
{
    const AxisState ys = YAxis()->State();
    // Pixels count downwards and values upwards, hence the subtraction from the maximum: with 0 to
    // 100 over 200 pixels, pixel 50 gives 75.
    const double ky = double(ys.maximum - ys.minimum) / std::max(height(), 1);
    const std::int32_t y = RoundToInt(ys.maximum - point.y() * ky);
    auto& buffer = const_cast<GraphBuffer&>(m_model.Buffers()[m_hoverThreshold]);
    // Beyond the lower end the last valid value and its readout stay in place.
    if (y > 0) {
        buffer.workThreshold = y;
        m_readoutThreshold = m_env.kernel.H_Calc_sdo_dB(static_cast<std::uint32_t>(y),
                                                        static_cast<std::uint32_t>(buffer.channel));
    }
    m_dragLast = point.y();
    // ShowReadout leaves this pane alone during the drag, so the text is not replaced at the next
    // move.
    m_env.services.SetStatusText(3, plat::format(m_env.strings.get(kThresholdText), m_readoutThreshold));
    Invalidate();
}

void CGraphWnd::OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint point)
{
    // Comes before the early returns, so the coordinates are updated during drags and hovering
    // too.
    ShowReadout(point);
    if (m_thresholdDrag) {
        DragThreshold(point);
        return;
    }
    if (m_markerDrag) {
        DragMarker(point);
        return;
    }
    // Hovering is tested with the left button up; with it down, a band or pan in progress goes on
    // even across a line. Over a line, neither the highlight nor the base class sees the move.
    if (!(buttons & Qt::LeftButton) && (HoverThreshold(point) || HoverMarker(point)))
        return;
    HighlightUnder(point);
    CViewWnd::OnMouseMove(buttons, mods, point);
}

// Inverts the highlighted rectangle back. It may be called just while the highlight is on the
// picture under the same mapping; otherwise it would draw a mark instead of removing one.
void CGraphWnd::ClearHighlight()
{
    ImpulseSelection& sel = m_model.Selection();
    // For a linear graph the stored rectangle is used whole; otherwise it is a single point, and
    // the mark's size is added around it.
    if (m_model.Kind() == graph_kind::LINEAR)
        canvas().InvertRect(m_highlight);
    else
        canvas().InvertRect({m_highlight.left - m_px.innerW, m_highlight.top - m_px.innerH,
                             m_highlight.left + m_px.innerW, m_highlight.top + m_px.innerH});
    drawNow();
    sel.count = 0;
}

void CGraphWnd::HighlightUnder(QPoint point)
{
    const int kind = m_model.Kind();
    if (kind != graph_kind::SCATTER || !XAxis() || !YAxis())
        return;
    ImpulseSelection& sel = m_model.Selection();
    const bool polygonTool = m_env.services.IsToolOn(IGraphFrameServices::Tool::Polygon);
    // Two pixels on each side make a small target around the mouse. The corners are sorted after
    // the conversion, with top as the larger y, since the mapping may turn the axis over.
    const GdiPoint a = DeviceToLogical(point - QPoint(2, 2));
    const GdiPoint b = DeviceToLogical(point + QPoint(2, 2));
    const GdiRect probe{std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y)};
    // The old highlight goes as soon as its centre leaves the probe. While it stays inside, count
    // is not 0 and the method returns below without lighting anything new.
    if (HasHighlight() && !polygonTool) {
        const GdiRect lit{m_highlight.left, m_highlight.top, m_highlight.left, m_highlight.top};
        if (!Inside(probe, lit))
            ClearHighlight();
    }
    if (IsBandShown() || polygonTool || sel.marksShown || sel.count != 0)
        return;
    auto& series = m_model.Series();
    for (std::size_t s = series.size(); s-- > 0;) {
        const GraphSeries& one = series[s];
        if (!one.shown || !one.hasExtras)
            continue;
        const std::size_t n = std::min({std::size_t{one.count}, one.points.size(), one.extras.size()});
        for (std::size_t i = one.firstShown; i < n; ++i) {
            const GdiPoint p{AxisToLogical(true, one.points[i].x), AxisToLogical(false, one.points[i].y)};
            if (p.x < probe.left || p.x > probe.right || p.y > probe.top || p.y < probe.bottom)
                continue;
            // Stored in the same form as an area selection, so the menu's show command works on a
            // highlighted impulse as well.
            sel.words = {static_cast<std::uint32_t>(one.extras[i]), 0};
            sel.positions = {{kNoValueWord, kNoValueWord}};
            sel.count = 1;
            m_highlight = {p.x, p.y, p.x, p.y};
            canvas().InvertRect({p.x - m_px.innerW, p.y - m_px.innerH, p.x + m_px.innerW, p.y + m_px.innerH});
            drawNow();
            // Ends at the first hit, so no more than one impulse is lit at a time.
            return;
        }
    }
}

// Converts the mouse position to axis values and fills the status panes: x, y, and a third text
// that depends on the kind of graph.
void CGraphWnd::ShowReadout(QPoint point)
{
    if (!XAxis() || !YAxis() || !m_frame)
        return;
    // Refreshed before the axis descriptions take a pointer to it, so they format with the current
    // unit.
    m_lengthUnits.Refresh();
    const auto axis = [this](const CAxisWnd* w) {
        ReadoutAxis r;
        if (w->ShowsLengths())
            r.lengths = &m_lengthUnits;
        r.unit = w->UnitText();
        r.state = w->State();
        r.valueFactor = w->ValueFactor();
        r.timeFactor = w->TimeFactor();
        r.decimals = w->Decimals();
        r.log = w->Log();
        return r;
    };
    const ReadoutAxis ax = axis(XAxis()), ay = axis(YAxis());
    const double kx = double(ax.state.maximum - ax.state.minimum) / std::max(width(), 1);
    const double ky = double(ay.state.maximum - ay.state.minimum) / std::max(height(), 1);
    const double x = point.x() * kx + ax.state.minimum;
    const double y = ay.state.maximum - point.y() * ky;
    IGraphFrameServices& services = m_env.services;
    services.SetStatusText(1, GraphReadout::XText(x, ax, m_frame->IsTimeWindow(),
                                                  services.IsDataFileShown() || m_env.viewKernel.IsDataFileView(),
                                                  services.StartTime(),
                                                  [this](int c) { return m_env.viewKernel.ChannelName(c); }));
    services.SetStatusText(2, GraphReadout::YText(y, ay, m_model.OscValueUnit()));
    // A blank stands in when the mouse is over no cell or bar, which wipes the previous text.
    std::string pane3 = " ";
    const LocationModel& location = m_model.Location();
    const GraphReadout::LocationMode mode{location.Layout().ValueMode(), location.Layout().AverageRule(),
                                          m_env.host.ClusterSettings().relativeMode != 0};
    if (graph_kind::IsMap(m_model.Kind())) {
        const std::string cell = GraphReadout::MapCellText(x, y, location.Map(), mode, m_lengthUnits);
        if (!cell.empty())
            pane3 = cell;
    } else if (m_model.Kind() == graph_kind::LINEAR) {
        const std::string bar = GraphReadout::BarText(x, location.Bars(), mode, ax, m_lengthUnits);
        if (!bar.empty())
            pane3 = bar;
    } else if (const CAxisWnd* second = SecondYAxis()) {
        const AxisState s = second->State();
        // The second axis shares the pixel height but has its own range: with 0 to 50 over 200
        // pixels, pixel 40 gives 50 - 10 = 40 before the factor.
        const double k2 = double(s.maximum - s.minimum) / std::max(height(), 1);
        // Formatted twice: the doubled percent sign survives the first pass, so 2 decimals give
        // "y2 = %.2f", which the next line fills in.
        const std::string format = plat::format("y2 = %%.%uf", unsigned(std::max(second->Decimals(), 0)));
        pane3 = plat::format(format, (s.maximum - point.y() * k2) * second->ValueFactor());
    }
    if (m_model.Kind() == graph_kind::OSCILLOGRAM && m_cursorValues)
        m_cursorValues(pane3);
    if (!m_thresholdDrag)
        services.SetStatusText(3, pane3);
}

// --- menu, properties, export ----------------------------------------------------------------

QMenu* CGraphWnd::BuildMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const auto add = [&](int id, std::uint32_t text) {
        QAction* action = menu->addAction(QString::fromStdString(m_env.strings.get(text)));
        action->setData(id);
        return action;
    };
    add(ID_PROPERTIES, kMenuTexts[0]);
    QAction* show = add(ID_SHOW_IMPULSES, kMenuTexts[1]);
    menu->addSeparator();
    QAction* x = add(ID_X_SCALE, kMenuTexts[2]);
    QAction* y = add(ID_Y_SCALE, kMenuTexts[3]);
    QAction* z = add(ID_Z_SCALE, kMenuTexts[4]);
    QAction* second = add(ID_SECOND_Y_SCALE, kMenuTexts[5]);
    menu->addSeparator();
    add(ID_EXPORT, kMenuTexts[6]);
    add(ID_COPY, kMenuTexts[7]);
    for (QAction* a : {x, y, second})
        a->setCheckable(true);
    x->setChecked(XAxis() && XAxis()->IsShown());
    y->setChecked(YAxis() && YAxis()->IsShown());
    z->setEnabled(false);
    second->setEnabled(SecondYAxis() != nullptr);
    second->setChecked(SecondYAxis() && SecondYAxis()->IsShown());
    const ImpulseSelection& sel = m_model.Selection();
    // Offered for a selection that is not marked yet, and not while data are being read.
    show->setEnabled(sel.count != 0 && !sel.marksShown && !m_env.viewKernel.IsReadingData());
    return menu;
}

void CGraphWnd::OnRButtonDown(QPoint point)
{
    // During polygon drawing the right button finishes the outline and opens no menu.
    if (IsDrawingPolygon()) {
        ClosePolygon(false);
        return;
    }
    // The selection has to be made before the menu is built, because BuildMenu enables the show
    // entry from its count. Without a band or polygon a highlighted impulse stays selected.
    if (!m_model.Location().View().smoothed &&
        (IsBandShown() || m_env.services.IsToolOn(IGraphFrameServices::Tool::Polygon)))
        SelectImpulses();
    QMenu* menu = BuildMenu(this);
    QAction* chosen = menu->exec(mapToGlobal(point));
    // The id is read before the menu is deleted, since the action belongs to it. Dismissing the
    // menu gives 0, which runs no command.
    const int id = chosen ? chosen->data().toInt() : 0;
    delete menu;
    if (id != 0)
        OnCommand(id);
}

void CGraphWnd::OnCommand(int id)
{
    // An id that is not listed does nothing, and the scale commands do nothing without their axis.
    switch (id) {
    case ID_PROPERTIES: OnProperties(); break;
    case ID_SHOW_IMPULSES: OnShowImpulses(); break;
    case ID_X_SCALE:
        if (XAxis())
            XAxis()->ToggleScale();
        break;
    case ID_Y_SCALE:
        if (YAxis())
            YAxis()->ToggleScale();
        break;
    case ID_SECOND_Y_SCALE:
        if (SecondYAxis())
            SecondYAxis()->ToggleScale();
        break;
    case ID_EXPORT: ExportText(); break;
    case ID_COPY:
        if (m_frame)
            m_frame->CopyToClipboard();
        break;
    default: break;
    }
}

// Fills one record with the current state, edits a copy and compares the two, so that just the
// changed properties reach their setters. One repaint at the end shows the whole result.
void CGraphWnd::OnProperties()
{
    if (!XAxis() || !YAxis() || !m_frame)
        return;
    GraphParamValues v;
    v.timeWindow = m_frame->IsTimeWindow();
    v.background = BackColor();
    v.points = PlotStyle() == 0;
    v.gridX = GridX();
    v.gridY = GridY();
    v.cellGrid = ClusterGrid();
    v.settings = m_model.GetGraphSettings();
    // With no picture shown, its placement is proposed as the visible range of the axes. A linear
    // graph instead keeps the stored bottom and switches on the fixed proportions.
    if (!v.settings.pictureShown) {
        const AxisState xs = XAxis()->State(), ys = YAxis()->State();
        v.settings.left = xs.minimum;
        v.settings.right = xs.maximum;
        v.settings.top = ys.maximum;
        if (m_model.Kind() == graph_kind::LINEAR)
            v.settings.keepProportions = 1;
        else
            v.settings.bottom = ys.minimum;
    }
    v.xFactor = XAxis()->ValueFactor();
    v.yFactor = YAxis()->ValueFactor();
    v.lineSettings = m_model.Additional().Settings();
    GraphParamValues edited = v;
    GraphParamOwner owner(*this);
    if (!GraphParamEditor::Edit(m_env, owner, this, edited))
        return;
    if (edited.background != v.background)
        SetBackColor(edited.background, false);
    if (edited.points != v.points)
        SetPlotStyle(edited.points ? 0 : 1, false);
    if (edited.gridX != v.gridX || edited.gridY != v.gridY)
        SetGrid(edited.gridX, edited.gridY, false);
    if (edited.cellGrid != v.cellGrid)
        SetClusterGrid(edited.cellGrid, false);
    if (edited.settingsChanged) {
        // The settings go in first, because the picture is loaded for the file and placement they
        // hold.
        m_model.SetGraphSettings(edited.settings);
        m_model.LoadPicture();
    }
    // A line for all windows reaches the others through the main window's default line, which
    // the dialog has just set; this window then takes the dialog's own points.
    if (edited.lineChanged && edited.lineToAll && m_env.dialogHost)
        m_env.dialogHost->UpdateWindowsFromData();
    if (edited.lineChanged)
        m_model.SetAdditionalLine(edited.lineSettings, static_cast<std::uint32_t>(edited.linePoints.size()),
                                  edited.linePoints.data(), edited.lineBottom, edited.lineTop);
    RepaintNow();
}

// Returns false when there is nothing to export, an axis is absent, the user names no file or the
// writing fails. Data and axes are checked first, so no file name is asked for in vain.
bool CGraphWnd::ExportText()
{
    if (!GraphTextExport::HasData(m_model) || !XAxis() || !YAxis())
        return false;
    const auto path = m_env.services.PromptSaveFile(m_env.strings.get(kExportFilter),
                                                    m_env.strings.get(kExportExtension));
    if (!path)
        return false;
    // Copies the axes' scaling into a plain record, so the text export needs no window to work
    // from.
    GraphTextExport::Axes a;
    a.xFactor = XAxis()->ValueFactor();
    a.xDecimals = XAxis()->Decimals();
    a.yFactor = YAxis()->ValueFactor();
    a.yDecimals = YAxis()->Decimals();
    a.timeWindow = m_frame && m_frame->IsTimeWindow();
    a.xTimeFactor = XAxis()->TimeFactor();
    a.normalise = YAxis()->State().normalise != 0;
    a.xRangeWord = m_model.Words().XWord();
    return GraphTextExport::Write(*path, GraphTextExport::Text(m_model, a, m_env.kernel, m_env.strings));
}
