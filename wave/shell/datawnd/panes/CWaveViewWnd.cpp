/*
 * Base window of the plots and scales: it maps a range of values onto the window, paints into an
 * off-screen canvas and handles the rubber band for zooming. paintEvent calls RenderScreen, which
 * sets up the mapping with PrepareDC, lets Draw add the content and lays the band on top. A drag
 * starts in mouseMoveEvent, and mouseReleaseEvent decides whether it zooms, stays or vanishes.
 * ApplyDragZoom turns the band into values through the scales' current ranges and hands the result
 * to the frame.
 */
#include "wave/shell/datawnd/panes/CWaveViewWnd.h"

#include <QAccessible>
#include <QBitmap>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "common/ui/GdiCanvas.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"
#include "wave/shell/datawnd/panes/DataWindowContext.h"
#include "wave/shell/datawnd/panes/IDataWindowHost.h"
#include "wave/shell/datawnd/panes/PlotRules.h"

namespace {

// The smallest band that zooms, in pixels each way.
constexpr int kMinBand = 10;

// Gives positive spans for the scale factors. The direction of the axes is read from the unordered
// range instead, so that one must be kept as it was given.
GdiRect Ordered(const GdiRect& r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

} // namespace

CWaveViewWnd::CWaveViewWnd(IDataWindowHost* frame) : QWidget(frame ? frame->HostWidget() : nullptr), m_pFrame(frame)
{
    // Qt then skips clearing the background, which is sound because paintEvent covers the whole
    // widget with the canvas.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CWaveViewWnd::~CWaveViewWnd() = default;

bool CWaveViewWnd::Create(const QRect* rect, const GdiRect* range, COLORREF background, COLORREF text,
                          int cursorKind)
{
    // The corner points belong to the rectangle, so the default window is 190 x 190 pixels.
    setGeometry(rect ? *rect : QRect(QPoint(10, 10), QPoint(199, 199)));
    if (range)
        m_rcRange = *range;
    m_crText = text;
    // A background of 0, which is black, stands for the default grey here; SetBkColor does accept
    // black.
    m_crBack = background == 0 ? RGB(70, 70, 70) : background;
    setCursor(MakeCursor(cursorKind));
    show();
    return true;
}

void CWaveViewWnd::SetRange(int x0, int y0, int x1, int y1)
{
    m_rcRange = {x0, y0, x1, y1};
    const GdiRect n = Ordered(m_rcRange);
    // An axis with no span keeps its previous factor, which avoids a division by zero. The spans
    // are taken in double so that extreme int values do not overflow.
    if (n.right > n.left)
        m_dScaleX = double(kExtent) / (double(n.right) - n.left);
    if (n.bottom > n.top)
        m_dScaleY = double(kExtent) / (double(n.bottom) - n.top);
    update();
}

void CWaveViewWnd::GetRange(int* x0, int* y0, int* x1, int* y1) const
{
    *x0 = m_rcRange.left;
    *y0 = m_rcRange.top;
    *x1 = m_rcRange.right;
    *y1 = m_rcRange.bottom;
}

// Maps the range onto the device rectangle and returns false, leaving the canvas untouched, when
// either is empty. The corner (range.left, range.top) always lands on the rectangle's top left.
bool CWaveViewWnd::PrepareDC(GdiCanvas& dc, const GdiRect& range, const QRect& device)
{
    const GdiRect n = Ordered(range);
    if (n.right == n.left || n.bottom == n.top || device.width() <= 0 || device.height() <= 0)
        return false;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(kExtent, kExtent);
    m_dScaleX = double(kExtent) / (double(n.right) - n.left);
    m_dScaleY = double(kExtent) / (double(n.bottom) - n.top);
    dc.SetWindowOrg(static_cast<int>(range.left * m_dScaleX), static_cast<int>(range.top * m_dScaleY));
    // A reversed range turns the viewport extent negative and so flips the axis. With top 100,
    // bottom -100 and a device height of 200, the value 100 is drawn at 0 and the value 0 at 100
    // pixels down.
    dc.SetViewportExt(range.left > range.right ? -device.width() : device.width(),
                      range.top > range.bottom ? -device.height() : device.height());
    dc.SetViewportOrg(device.left(), device.top());
    return true;
}

void CWaveViewWnd::SetBkColor(COLORREF c, bool redraw)
{
    m_crBack = c;
    // repaint draws at once rather than later, so a caller changing several settings passes true
    // only with the last.
    if (redraw)
        repaint();
}

void CWaveViewWnd::SetTextColor(COLORREF c, bool redraw)
{
    m_crText = c;
    if (redraw)
        repaint();
}

void CWaveViewWnd::SetLineColor(COLORREF c, bool redraw)
{
    m_crLine = c;
    if (redraw)
        repaint();
}

void CWaveViewWnd::SetEnvelopeColor(COLORREF c, bool redraw)
{
    m_crEnvelope = c;
    if (redraw)
        repaint();
}

void CWaveViewWnd::SetGrid(bool x, bool y, bool redraw)
{
    m_bGridX = x;
    m_bGridY = y;
    if (redraw)
        repaint();
}

QRect CWaveViewWnd::DragPixels() const
{
    // The band may be dragged in any direction; normalizing puts its corners in order.
    return QRect(m_dragStart, m_dragEnd).normalized();
}

GdiRect CWaveViewWnd::GetDragRect() const
{
    const QRect band = DragPixels();
    // A missing scale leaves a default state, whose limits are then used for that axis.
    WaveAxisState xs, ys;
    if (m_pFrame && m_pFrame->XScale())
        xs = m_pFrame->XScale()->GetState();
    if (m_pFrame && m_pFrame->YScale())
        ys = m_pFrame->YScale()->GetState();
    return PlotRules::DragRect({band.left(), band.top(), band.right(), band.bottom()}, width(), height(), xs.minimum,
                               xs.maximum, ys.minimum, ys.maximum);
}

void CWaveViewWnd::ApplyDragZoom(bool zoomX, bool zoomY)
{
    if (!m_bDragging || !m_pFrame)
        return;
    // The band is converted while the scales still hold the range it was drawn over; after the
    // calls below the same pixels would mean other values.
    const GdiRect r = GetDragRect();
    CancelDrag();
    // Both scales lose their automatic range, even when only one axis is zoomed.
    if (m_pFrame->XScale())
        m_pFrame->XScale()->SetAutoRange(false);
    if (m_pFrame->YScale())
        m_pFrame->YScale()->SetAutoRange(false);
    if (zoomX && zoomY) {
        m_pFrame->SetRange(r.left, r.top, r.right, r.bottom, false);
        CWaveAxisWnd* y = m_pFrame->YScale();
        if (y && y->GetState().units == WaveAxisState::UnitsMicrovolts) {
            // The displayed limits are in microvolts: with a factor of 0.5, a band from -100 to
            // 300 gives -50 to 150.
            y->SetDisplayRange(static_cast<float>(r.bottom * y->UnitsFactor()),
                               static_cast<float>(r.top * y->UnitsFactor()));
        }
    } else if (zoomX) {
        m_pFrame->SetAxisRange(true, r.left, r.right);
    } else if (zoomY) {
        // Amplitudes grow upwards, so the band's bottom is the minimum and its top the maximum.
        m_pFrame->SetAxisRange(false, r.bottom, r.top);
    }
}

void CWaveViewWnd::CancelDrag()
{
    if (m_bDragging) {
        m_bDragging = false;
        update();
    }
}

bool CWaveViewWnd::OutlineModeOn() const
{
    const DataWindowContext* c = m_pFrame ? m_pFrame->Context() : nullptr;
    // The callback may be unset, which counts as the mode being off.
    return c && c->outlineMode && c->outlineMode(m_pFrame->FileIndex());
}

void CWaveViewWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        CancelDrag();
    QWidget::mousePressEvent(event);
}

void CWaveViewWnd::mouseMoveEvent(QMouseEvent* event)
{
    // The left button must be the only one held. The band starts at the first move seen, not at
    // the press, and the extra pixel gives it some size from the beginning.
    if (m_nDragMode == 2 && event->buttons() == Qt::LeftButton && !OutlineModeOn()) {
        const QPoint p = event->position().toPoint();
        if (!m_bDragging) {
            m_dragStart = p;
            m_dragEnd = p + QPoint(1, 1);
            m_bDragging = true;
        } else {
            m_dragEnd = p;
        }
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void CWaveViewWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bDragging && event->button() == Qt::LeftButton) {
        const QRect band = DragPixels();
        // A QRect counts both edge pixels, so 1 is taken off: a drag from 20 to 30 has a width of
        // 11 and just reaches the minimum of 10.
        if (band.width() - 1 >= kMinBand && band.height() - 1 >= kMinBand) {
            const DataWindowContext* c = m_pFrame ? m_pFrame->Context() : nullptr;
            // With zoom mode off, a band that is large enough stays on screen and ApplyDragZoom
            // can still use it later.
            if (c && c->zoomMode && c->zoomMode())
                ApplyDragZoom(true, true);
        } else {
            CancelDrag();
        }
    }
    QWidget::mouseReleaseEvent(event);
}

// The base draws nothing beyond its background and rubber band: the plot and scale windows
// paint through its mapping.
void CWaveViewWnd::Draw(GdiCanvas&, bool) {}

void CWaveViewWnd::RenderScreen(ImageCanvas& canvas)
{
    canvas.resize(size());
    canvas.clear(m_crBack);
    // An empty range skips only Draw; the background and the band still appear.
    if (PrepareDC(canvas, m_rcRange, rect()))
        Draw(canvas, false);
    if (m_bDragging) {
        // The band drawn with XOR in pixels, over whatever the window shows.
        canvas.SetMapMode(MM_TEXT);
        canvas.SetWindowOrg(0, 0);
        canvas.SetViewportOrg(0, 0);
        const QRect b = DragPixels();
        // XOR with white inverts each colour, so the line shows on any but middling tones: the
        // default grey of 70 becomes 255 - 70 = 185.
        const GdiPen old = canvas.SelectPen({PS_SOLID, 0, RGB(255, 255, 255)});
        const int oldRop = canvas.SetROP2(R2_XORPEN);
        // A polyline does not close itself, so the first corner is repeated at the end.
        const GdiPoint corners[5] = {{b.left(), b.top()},
                                     {b.right(), b.top()},
                                     {b.right(), b.bottom()},
                                     {b.left(), b.bottom()},
                                     {b.left(), b.top()}};
        canvas.Polyline(corners);
        // The canvas is a member that lives on between paints, so the drawing mode and pen are put
        // back.
        canvas.SetROP2(oldRop);
        canvas.SelectPen(old);
    }
}

GdiFont CWaveViewWnd::CanvasFont() const
{
    GdiFont f;
    // QFontInfo gives the size in pixels even for a font set in points, for which QFont::pixelSize
    // returns -1.
    f.height = QFontInfo(font()).pixelSize();
    f.faceName = font().family().toStdString();
    return f;
}

void CWaveViewWnd::paintEvent(QPaintEvent*)
{
    // Selected at every paint, so that the canvas follows the widget's font, with which the scales
    // also measure their labels.
    m_canvas.SelectFont(CanvasFont());
    RenderScreen(m_canvas);
    QPainter painter(this);
    painter.drawImage(0, 0, m_canvas.image());
}

// A window draws the same picture enabled or not. A progress window disables the whole frame
// while it stands over it (an average, a conversion, the saving of recognised values), and
// drawing every plot and scale again as it came and as it went cost a loop over frames more
// than its progress: the change is told to assistive tools, and the picture stays as it is.
void CWaveViewWnd::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::EnabledChange) {
        QWidget::changeEvent(event);
        return;
    }
#if QT_CONFIG(accessibility)
    // The state passed along names what has changed, not its new value, so disabled is set both
    // when the window is disabled and when it is enabled again.
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent told(this, changed);
    QAccessible::updateAccessibility(&told);
#endif
}

QCursor CWaveViewWnd::MakeCursor(int kind)
{
    // Dotted arms through the hotspot (15, 15): every other pixel black, the others
    // inverting the screen, the centre left open.
    QImage bits(32, 32, QImage::Format_Mono);
    QImage mask(32, 32, QImage::Format_Mono);
    bits.fill(0);
    mask.fill(0);
    const auto dot = [&](int x, int y) {
        // On the horizontal arm, where y is 15, odd columns are black: x = 13 gives 28, which is
        // even, while x = 14 gives 29 and inverts.
        const bool black = (x + y) % 2 == 0;
        mask.setPixel(x, y, 1);
        bits.setPixel(x, y, black ? 1 : 0);
        // In a Qt bitmap cursor, bit 1 with mask 1 is black, and bit 1 with mask 0 inverts what
        // lies beneath where the platform supports it.
        if (!black)
            mask.setPixel(x, y, 0), bits.setPixel(x, y, 1);
    };
    const bool left = kind == CursorPlot || kind == CursorX || kind == CursorY;
    const bool right = kind == CursorPlot || kind == CursorX || kind == CursorY2;
    const bool up = kind != CursorX;
    for (int i = 0; i < 32; ++i) {
        if (i == 15)
            continue;
        if ((i < 15 && left) || (i > 15 && right))
            dot(i, 15);
        // The arm below the centre belongs to each kind; the one above is missing for CursorX.
        if (i < 15 ? up : true)
            dot(15, i);
    }
    // A kind outside the known range gets the plot's cursor.
    if (kind < CursorPlot || kind > CursorY2)
        return MakeCursor(CursorPlot);
    return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), 15, 15);
}
