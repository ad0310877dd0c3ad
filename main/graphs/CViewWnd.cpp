/*
 * Maps a data rectangle onto a fixed logical square and turns mouse input into zooming, panning
 * and a region polygon. SetMapping derives the scales and origins that ToLogicalX, ToLogicalY and
 * LogicalToData share, so it has to run before any of them gives useful results. A press, move and
 * release are routed by the active tool and the view's role, and new ranges go out through the
 * frame rather than straight into the view. Invalidate defers the full redraw to the paint event,
 * while RepaintNow does it at once. Band and polygon lines are XOR-drawn, so erasing one means
 * drawing it again with unchanged end points.
 */
#include "main/graphs/CViewWnd.h"

#include "common/RoundToInt.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IGraphFrameServices.h"

#include <QMouseEvent>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

Qt::CursorShape CursorOfKind(int kind)
{
    switch (kind) {
    case 1: return Qt::SplitVCursor;
    case 2:
    case 3: return Qt::SplitHCursor;
    default: return Qt::CrossCursor;
    }
}

// Undoes a log axis, whose positions are a * log10(value) + b: with a = 100 and b = 0, position
// 200 gives 10^2 = 100. A missing or linear axis returns the value unchanged.
std::int32_t FromLog(std::int32_t v, const CAxisWnd* axis)
{
    if (!axis || !axis->IsLog())
        return v;
    const LogCoefficients c = axis->Log();
    return RoundToInt(std::pow(10.0, (v - c.b) / c.a));
}

} // namespace

CViewWnd::CViewWnd(GraphEnvironment& env, QWidget* parent) : CanvasWidget(parent), m_env(env)
{
    // Without tracking, moves arrive only while a button is down, and the polygon's open line
    // could not follow the pointer between clicks.
    setMouseTracking(true);
}

void CViewWnd::Create(const GraphDataRect& data, COLORREF background, COLORREF text, int cursorKind)
{
    m_data = data;
    m_textColor = text;
    m_backColor = background == 0 ? RGB(70, 70, 70) : background;
    setCursor(CursorOfKind(cursorKind));
    canvas().SetBkMode(TRANSPARENT);
    canvas().SetTextColor(text);
    Remap();
}

// --- mapping ---------------------------------------------------------------------------------

void CViewWnd::SetDataRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    m_data = {left, top, right, bottom};
    Remap();
}

void CViewWnd::Remap()
{
    SetMapping(canvas(), m_data, width(), height());
}

void CViewWnd::SetMapping(GdiCanvas& dc, const GraphDataRect& data, int clientWidth, int clientHeight)
{
    // The difference of two 32-bit limits can overflow 32 bits, so it is taken in 64. An empty
    // range or a client area without size keeps the previous mapping, which also avoids dividing
    // by zero below.
    const std::int64_t dx = std::int64_t{data.right} - data.left;
    const std::int64_t dy = std::int64_t{data.bottom} - data.top;
    if (dx == 0 || dy == 0 || clientWidth <= 0 || clientHeight <= 0)
        return;
    // Scales are magnitudes; direction comes from the sign of the viewport extent. With top 1000,
    // bottom 0 and a height of 300, y = 0 gives (0 - 1000) * 2.047 = -2047, and the extent of -300
    // puts it at pixel 300, the lower edge.
    m_xScale = kLogicalExtent / double(std::llabs(dx));
    m_yScale = kLogicalExtent / double(std::llabs(dy));
    m_xOrigin = data.left;
    m_yOrigin = data.top;
    // Passes logical units per pixel, about 4.09 for a width of 500. The hook is pure virtual, so
    // no mapping may be set from this class's constructor.
    SetPixelScale(double(kLogicalExtent) / clientWidth, double(kLogicalExtent) / clientHeight);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(kLogicalExtent, kLogicalExtent);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportExt(data.left > data.right ? -clientWidth : clientWidth,
                      data.top > data.bottom ? -clientHeight : clientHeight);
    dc.SetViewportOrg(0, 0);
    Invalidate();
}

// Overwrites the same scales and origins the screen uses but leaves m_data alone, so Remap must
// run after printing to bring the screen mapping back.
void CViewWnd::SetPrintMapping(GdiCanvas& dc, const GraphDataRect& data, const GdiRect& target,
                               bool printScale)
{
    const int w = target.right - target.left;
    const int h = target.bottom - target.top;
    const std::int64_t dx = std::int64_t{data.right} - data.left;
    const std::int64_t dy = std::int64_t{data.bottom} - data.top;
    if (dx == 0 || dy == 0 || w <= 0 || h <= 0)
        return;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(kLogicalExtent, kLogicalExtent);
    dc.SetWindowOrg(0, 0);
    m_xScale = kLogicalExtent / double(std::llabs(dx));
    m_yScale = kLogicalExtent / double(std::llabs(dy));
    m_xOrigin = data.left;
    m_yOrigin = data.top;
    // Changes only the units per pixel handed to the hook: a target 1000 wide gives 6.0 with
    // printScale and 2.047 without. The mapping itself stays at 2047 units.
    const double numerator = printScale ? 6000.0 : double(kLogicalExtent);
    SetPixelScale(numerator / w, numerator / h);
    dc.SetViewportExt(data.left > data.right ? -w : w, data.top > data.bottom ? -h : h);
    dc.SetViewportOrg(target.left, target.top);
}

int CViewWnd::ToLogicalX(std::int32_t x, bool relative) const
{
    // A relative value is a position measured from the origin, otherwise it is a plain length. A Y
    // axis view has no origin subtracted for X even when relative is asked for.
    if (relative && m_role != ROLE_Y_AXIS)
        return RoundToInt((double(x) - m_xOrigin) * m_xScale);
    return RoundToInt(x * m_xScale);
}

int CViewWnd::ToLogicalY(std::int32_t y, bool relative) const
{
    if (relative)
        return RoundToInt((double(y) - m_yOrigin) * m_yScale);
    return RoundToInt(y * m_yScale);
}

GdiPoint CViewWnd::LogicalToData(GdiPoint logical) const
{
    // The value is rounded on the axis scale first and only then taken out of the logarithm.
    // Without a frame the axis position itself is returned.
    GdiPoint p{RoundToInt(logical.x / m_xScale + m_xOrigin), RoundToInt(logical.y / m_yScale + m_yOrigin)};
    if (m_frame) {
        p.x = FromLog(p.x, m_frame->XAxis());
        p.y = FromLog(p.y, m_frame->YAxis());
    }
    return p;
}

GdiPoint CViewWnd::DeviceToLogical(QPoint point)
{
    return canvas().DPtoLP({point.x(), point.y()});
}

// --- display settings ------------------------------------------------------------------------

void CViewWnd::SetBackColor(COLORREF color, bool repaint)
{
    m_backColor = color;
    if (repaint)
        RepaintNow();
}

void CViewWnd::SetTextColor(COLORREF color, bool repaint)
{
    m_textColor = color;
    canvas().SetTextColor(color);
    if (repaint)
        RepaintNow();
}

void CViewWnd::SetPlotStyle(int style, bool repaint)
{
    m_plotStyle = style;
    if (repaint)
        RepaintNow();
}

void CViewWnd::SetGrid(bool x, bool y, bool repaint)
{
    m_gridX = x;
    m_gridY = y;
    if (repaint)
        RepaintNow();
}

void CViewWnd::SetClusterGrid(bool on, bool repaint)
{
    m_clusterGrid = on;
    if (repaint)
        RepaintNow();
}

// --- painting --------------------------------------------------------------------------------

void CViewWnd::Invalidate()
{
    // Only raises a flag, so several changes before the next paint event cost one PaintView.
    m_needsPaint = true;
    update();
}

void CViewWnd::RepaintNow()
{
    // The flag is cleared before drawing, so the paint event that update() brings does not draw
    // everything again, and an Invalidate made from within PaintView still counts.
    m_needsPaint = false;
    canvas().clear(m_backColor);
    PaintView(canvas());
    update();
}

void CViewWnd::paintEvent(QPaintEvent* event)
{
    if (m_needsPaint) {
        m_needsPaint = false;
        canvas().clear(m_backColor);
        PaintView(canvas());
        canvas().takeDirty();
    }
    CanvasWidget::paintEvent(event);
}

void CViewWnd::resizeEvent(QResizeEvent* event)
{
    CanvasWidget::resizeEvent(event);
    OnSize();
    Remap();
    // Needed besides Remap, which returns without invalidating when the data range is empty.
    Invalidate();
}

// --- rubber band -----------------------------------------------------------------------------

void CViewWnd::DrawRubberBand(GdiCanvas& dc)
{
    if (!m_bandShown)
        return;
    // XOR with white inverts the pixels under the outline, so a second pass over the same corners
    // restores them.
    const int oldRop = dc.SetROP2(R2_XORPEN);
    const GdiPen oldPen = dc.SelectPen({PS_SOLID, 0, RGB(255, 255, 255)});
    const GdiPoint outline[] = {m_band1, {m_band1.x, m_band2.y}, m_band2, {m_band2.x, m_band1.y}, m_band1};
    dc.Polyline(outline);
    dc.SelectPen(oldPen);
    dc.SetROP2(oldRop);
}

void CViewWnd::DrawRubberBand()
{
    DrawRubberBand(canvas());
    drawNow();
}

void CViewWnd::DropBand()
{
    if (m_bandShown) {
        // Has to come before the flag is cleared, because drawing does nothing once the band
        // counts as hidden. The corners are kept, and ZoomToBand reads them after the drop.
        DrawRubberBand();
        m_bandShown = false;
    }
}

void CViewWnd::StartOrMoveBand(QPoint point)
{
    if (!m_bandShown) {
        m_band1 = DeviceToLogical(point);
        // The second corner starts one pixel away so that the new band is not a single point.
        m_band2 = DeviceToLogical(point + QPoint(1, 1));
        m_bandShown = true;
    } else {
        // Erases the band at its old corner; if m_band2 changed first, the old outline would stay
        // in the image.
        DrawRubberBand();
        m_band2 = DeviceToLogical(point);
    }
    DrawRubberBand();
}

// Converts the band to pixels and spreads these linearly over the axis ranges, so a frame must be
// set. Pixel rows count downwards, hence Y is taken from the maximum: at height 200 and range 0 to
// 1000, rows 50 to 150 give 1000 - 750 = 250 up to 1000 - 250 = 750.
GraphDataRect CViewWnd::GetZoomRect() const
{
    const GdiPoint a = const_cast<CViewWnd*>(this)->canvas().LPtoDP(m_band1);
    const GdiPoint b = const_cast<CViewWnd*>(this)->canvas().LPtoDP(m_band2);
    const int xmin = std::min(a.x, b.x), xmax = std::max(a.x, b.x);
    const int ymin = std::min(a.y, b.y), ymax = std::max(a.y, b.y);
    const AxisState xs = m_frame->XAxis()->State();
    const AxisState ys = m_frame->YAxis()->State();
    const double kx = double(xs.maximum - xs.minimum) / std::max(width(), 1);
    const double ky = double(ys.maximum - ys.minimum) / std::max(height(), 1);
    std::int32_t x1 = FromLog(RoundToInt(xmin * kx + xs.minimum), m_frame->XAxis());
    std::int32_t x2 = FromLog(RoundToInt(xmax * kx + xs.minimum), m_frame->XAxis());
    std::int32_t ylow = FromLog(RoundToInt(ys.maximum - ymax * ky), m_frame->YAxis());
    std::int32_t yhigh = FromLog(RoundToInt(ys.maximum - ymin * ky), m_frame->YAxis());
    x1 = std::max(x1, xs.minimum);
    x2 = std::min(x2, xs.maximum);
    ylow = std::max(ylow, ys.minimum);
    yhigh = std::min(yhigh, ys.maximum);
    // A band that collapses to one value is widened by one, since SetMapping ignores an empty
    // range.
    if (x1 == x2)
        ++x2;
    if (ylow == yhigh)
        ++yhigh;
    return {x1, yhigh, x2, ylow};
}

// Passes on limits converted by the axis's value factor, for microvolt axes only: a limit of 100
// with factor 0.5 is shown as 50. The frame must be set.
void CViewWnd::ApplyShownLimits(std::int32_t bottom, std::int32_t top)
{
    CAxisWnd* y = m_frame->YAxis();
    if (y->State().unit == axis_unit::MICROVOLTS)
        y->SetShownLimits(float(bottom * y->ValueFactor()), float(top * y->ValueFactor()));
}

void CViewWnd::ZoomToBand(bool zoomX, bool zoomY)
{
    if (!m_bandShown || !m_frame)
        return;
    DropBand();
    const GraphDataRect r = GetZoomRect();
    EndMouseMode();
    CAxisWnd* x = m_frame->XAxis();
    CAxisWnd* y = m_frame->YAxis();
    if (zoomX) {
        // Auto range goes off only in the zoomed directions, so that the axis keeps the limits
        // picked with the band; the other direction is given its present limits again below.
        x->SetAutoRange(false);
        x->SetScrolling(false);
    }
    if (zoomY)
        y->SetAutoRange(false);
    const AxisState xs = x->State();
    const AxisState ys = y->State();
    m_zoomHistory.push_back(r);
    m_frame->SetRange(zoomX ? r.left : xs.minimum, zoomY ? r.top : ys.maximum,
                      zoomX ? r.right : xs.maximum, zoomY ? r.bottom : ys.minimum, false);
    if (zoomY)
        ApplyShownLimits(r.bottom, r.top);
}

void CViewWnd::ZoomBack()
{
    if (!m_frame)
        return;
    if (m_zoomHistory.size() < 2) {
        m_frame->ResetZoom();
    } else {
        // The last entry is the zoom now shown, so the one before it is the target: after zooms A,
        // B and C this restores B and removes C. With fewer than two entries there is nothing
        // earlier to return to, and the frame resets.
        const GraphDataRect r = m_zoomHistory[m_zoomHistory.size() - 2];
        m_frame->SetRange(r.left, r.top, r.right, r.bottom, false);
        m_zoomHistory.pop_back();
        m_frame->XAxis()->TakeBackState();
        m_frame->YAxis()->TakeBackState();
    }
    Invalidate();
}

// --- mouse -----------------------------------------------------------------------------------

void CViewWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->modifiers(), event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(event->position().toPoint());
}

void CViewWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->modifiers(), event->position().toPoint());
}

void CViewWnd::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
}

void CViewWnd::OnLButtonDown(Qt::KeyboardModifiers, QPoint point)
{
    // Any left press removes a band left standing, in axis views too, before the role is checked.
    DropBand();
    if (m_role != ROLE_GRAPH)
        return;
    IGraphFrameServices& services = m_env.services;
    if (services.IsToolOn(IGraphFrameServices::Tool::Polygon)) {
        PolygonButtonDown(point);
    } else if (services.IsToolOn(IGraphFrameServices::Tool::Shift)) {
        m_mouse = DeviceToLogical(point);
        m_panning = true;
    }
}

void CViewWnd::OnLButtonUp(Qt::KeyboardModifiers mods, QPoint point)
{
    // The order matters: a release first ends a pan, then belongs to an open polygon, and only
    // then can it finish a band.
    if (m_panning) {
        m_panning = false;
        return;
    }
    if (m_polyDrawing) {
        std::vector<GdiPoint>& polygon = m_env.services.RegionPolygon();
        const GdiPoint p = DeviceToLogical(point);
        // With more than two vertices, a release within 20 logical units of the first one closes
        // the polygon; in a view 500 pixels wide that is about 5 pixels.
        if (polygon.size() > 2 && std::abs(p.x - polygon.front().x) <= 20 &&
            std::abs(p.y - polygon.front().y) <= 20) {
            m_polyDrawing = false;
            m_polyClosed = true;
            StorePolygonMapping();
            RepaintNow();
        }
        return;
    }
    if (!m_bandShown)
        return;
    const GdiPoint a = m_band1, b = m_band2;
    // A band under 10 units in either direction counts as a click and is dropped. When the zoom
    // tool is off, a larger band stays visible until the next press.
    if (std::abs(a.x - b.x) < kMinBand || std::abs(a.y - b.y) < kMinBand) {
        DropBand();
        return;
    }
    if (m_env.services.IsToolOn(IGraphFrameServices::Tool::Zoom)) {
        const bool ctrl = mods & Qt::ControlModifier;
        const bool shift = mods & Qt::ShiftModifier;
        // Ctrl alone zooms X and Shift alone zooms Y; both together or neither zoom both
        // directions.
        if (!ctrl && !shift)
            ZoomToBand(true, true);
        else
            ZoomToBand(ctrl, shift);
    }
}

void CViewWnd::OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint point)
{
    // Comes before the button test because the polygon's open line follows the pointer with no
    // button held.
    if (m_polyDrawing) {
        PolygonMouseMove(buttons, mods, point);
        return;
    }
    if (!(buttons & Qt::LeftButton))
        return;
    if (m_panning) {
        PanTo(point);
        return;
    }
    if (m_role == ROLE_GRAPH && !m_env.services.IsToolOn(IGraphFrameServices::Tool::Polygon))
        StartOrMoveBand(point);
}

void CViewWnd::PanTo(QPoint point)
{
    if (!m_frame)
        return;
    const GdiPoint now = DeviceToLogical(point);
    // Both points are converted under the old mapping, before SetRange moves it. Dragging from 300
    // to 340 gives dx = -40, so a range of 0 to 1000 becomes -40 to 960 and the grabbed value
    // stays under the pointer.
    const GdiPoint p = LogicalToData(m_mouse);
    const GdiPoint n = LogicalToData(now);
    const std::int32_t dx = p.x - n.x, dy = p.y - n.y;
    // A copy, because the shown limits below are computed from the old range after SetRange has
    // been called.
    const GraphDataRect d = m_data;
    m_frame->SetRange(d.left + dx, d.top + dy, d.right + dx, d.bottom + dy, false);
    ApplyShownLimits(d.bottom + dy, d.top + dy);
    m_frame->XAxis()->SetAutoRange(false);
    m_frame->YAxis()->SetAutoRange(false);
    // Logical points are tied to pixels, not data, so this one still marks the pointer after the
    // range has shifted.
    m_mouse = now;
}

// --- region polygon --------------------------------------------------------------------------

void CViewWnd::PolygonButtonDown(QPoint point)
{
    std::vector<GdiPoint>& polygon = m_env.services.RegionPolygon();
    m_mouse = DeviceToLogical(point);
    if (!m_polyDrawing) {
        // The first press after a closed polygon discards it and repaints, which wipes its outline
        // before the new one starts.
        if (m_polyClosed) {
            m_polyClosed = false;
            polygon.clear();
            RepaintNow();
        }
        polygon.clear();
        m_polyDrawing = true;
    }
    // The line last drawn to the pointer is left in the image as the edge to this vertex. The
    // zero-length line drawn next is what the following move erases.
    polygon.push_back(m_mouse);
    DrawRubberLine();
}

void CViewWnd::PolygonMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint point)
{
    // Erases the line to the old pointer position, so it must precede the change of m_mouse; the
    // second call draws the new one.
    DrawRubberLine();
    m_mouse = DeviceToLogical(point);
    DrawRubberLine();
    // Dragging with the left button and no modifier adds a vertex on every move, which gives a
    // freehand outline.
    if (buttons == Qt::LeftButton && mods == Qt::NoModifier)
        m_env.services.RegionPolygon().push_back(m_mouse);
}

void CViewWnd::DrawRubberLine()
{
    const std::vector<GdiPoint>& polygon = m_env.services.RegionPolygon();
    if (polygon.empty())
        return;
    GdiCanvas& dc = canvas();
    const int oldRop = dc.SetROP2(R2_XORPEN);
    const GdiPen oldPen = dc.SelectPen({PS_SOLID, 0, RGB(255, 255, 255)});
    dc.MoveTo(polygon.back().x, polygon.back().y);
    dc.LineTo(m_mouse.x, m_mouse.y);
    dc.SelectPen(oldPen);
    dc.SetROP2(oldRop);
    drawNow();
}

void CViewWnd::DrawPolygonSegment()
{
    if (m_polyDrawing && m_env.services.IsToolOn(IGraphFrameServices::Tool::Polygon))
        DrawRubberLine();
}

void CViewWnd::DrawPolygon(GdiCanvas& dc)
{
    if (!m_polyDrawing && !m_polyClosed)
        return;
    std::vector<GdiPoint> outline = m_env.services.RegionPolygon();
    if (outline.empty())
        return;
    // An open outline runs on to the pointer, so the next move finds the segment it is going to
    // erase. It is added to a copy, leaving the shared polygon untouched.
    if (!m_polyClosed)
        outline.push_back(m_mouse);
    const int oldRop = dc.SetROP2(R2_XORPEN);
    const GdiPen oldPen = dc.SelectPen({PS_SOLID, 0, RGB(255, 255, 255)});
    dc.Polyline(outline);
    dc.SelectPen(oldPen);
    dc.SetROP2(oldRop);
}

void CViewWnd::FillPolygon(GdiCanvas& dc)
{
    const std::vector<GdiPoint>& polygon = m_env.services.RegionPolygon();
    // Inverts the background's colour and clears the top byte, so RGB(70, 70, 70) is filled with
    // RGB(185, 185, 185).
    if (polygon.size() >= 3 && m_polyClosed)
        dc.FillPolygonRegion(polygon, {BS_SOLID, ~m_backColor & 0xFFFFFFu});
}

void CViewWnd::ClosePolygon(bool cancel)
{
    std::vector<GdiPoint>& polygon = m_env.services.RegionPolygon();
    if (polygon.size() >= 3 && !cancel) {
        // Repeats the first vertex so that the polyline draws the closing edge. Cancelling, or
        // having fewer than three vertices, empties the shared polygon instead.
        polygon.push_back(polygon.front());
        m_mouse = polygon.front();
        m_polyDrawing = false;
        m_polyClosed = true;
        StorePolygonMapping();
    } else {
        m_polyDrawing = false;
        m_polyClosed = false;
        polygon.clear();
    }
    RepaintNow();
}

// The vertices are in logical units, which mean other data after a zoom or pan. Saving scales,
// origins, axis ranges and log coefficients at closing time keeps them convertible. Without a
// frame nothing is stored.
void CViewWnd::StorePolygonMapping()
{
    if (!m_frame)
        return;
    const CAxisWnd* x = m_frame->XAxis();
    const CAxisWnd* y = m_frame->YAxis();
    PolygonMapping m;
    m.xParam = m_xParam;
    m.yParam = m_yParam;
    m.xValueFactor = x->ValueFactor();
    m.yValueFactor = y->ValueFactor();
    m.xScale = m_xScale;
    m.yScale = m_yScale;
    m.xOrigin = m_xOrigin;
    m.yOrigin = m_yOrigin;
    m.xMin = x->State().minimum;
    m.xMax = x->State().maximum;
    m.yMin = y->State().minimum;
    m.yMax = y->State().maximum;
    m.xLog = x->IsLog();
    m.yLog = y->IsLog();
    m.xLogA = x->Log().a;
    m.xLogB = x->Log().b;
    m.yLogA = y->Log().a;
    m.yLogB = y->Log().b;
    m_env.services.StorePolygonMapping(m);
}
