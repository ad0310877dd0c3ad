/*
 * Builds a data window around one plot and two scales and passes range, zoom, colour and print
 * requests between them. Create makes the three panes and links them; until then, methods that
 * need the plot return early or skip it. Ranges travel both ways: SetRange pushes one to the plot
 * and the scales, SetAxisRange takes a scale's change back to the plot, and m_bRangeGuard stops
 * the echo between the two. All pane geometry goes through LayoutChildren. RenderImage draws the
 * same panes into a picture and then lays the screen out again.
 */
#include "wave/shell/datawnd/CMyWnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>

#include <algorithm>

#include "wave/shell/datawnd/panes/CPlotWnd.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"
#include "wave/shell/datawnd/panes/DataWindowContext.h"

namespace {

// One layout at a time across all data windows: laying out a scale resizes the plot,
// whose resize would lay the frame out again.
bool g_layoutRunning = false;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A picture's canvas as printing and copying draw on it: its texts drawn without a
// background, in the plot's font.
void PreparePrintCanvas(ImageCanvas& canvas, const GdiFont& font)
{
    canvas.SetBkMode(TRANSPARENT);
    canvas.SelectFont(font);
}

} // namespace

CMyWnd::CMyWnd(DataWindowContext* context) : m_pContext(context)
{
    // A scaleBack of 0, which as a colour would be black, counts as not set and gives the light
    // blue default, as does a null context.
    m_crBack = context && context->scaleBack != 0 ? context->scaleBack : RGB(153, 180, 209);
    // The window takes the keyboard when it is activated or clicked anywhere (its plot and
    // scales take none of their own), so that Ctrl+C reaches it.
    setFocusPolicy(Qt::ClickFocus);
}

CMyWnd::~CMyWnd()
{
    // Set first, so that during the teardown LayoutChildren does nothing and eventFilter no longer
    // refuses a close.
    m_bDestroying = true;
    // The scales point at each other; both links are cut here so that neither can reach a partner
    // destroyed before it.
    if (m_pXScale)
        m_pXScale->SetPartner(nullptr);
    if (m_pYScale)
        m_pYScale->SetPartner(nullptr);
}

bool CMyWnd::Create(const std::string& title, QMdiArea* mdi, const GdiRect* range)
{
    if (!mdi)
        return false;
    m_pSub = mdi->addSubWindow(this);
    m_pSub->setAttribute(Qt::WA_DeleteOnClose, false);
    // The subwindow, not this widget, receives the close request, so eventFilter has to watch it
    // there; the greyed menu entry alone would not stop a close that comes another way.
    m_pSub->installEventFilter(this);
    // The user cannot close a data window: its system menu's Close is greyed.
    if (QMenu* menu = m_pSub->systemMenu()) {
        for (QAction* a : menu->actions()) {
            if (a->shortcut() == QKeySequence(QKeySequence::Close) || a->text().contains("Close"))
                a->setEnabled(false);
        }
    }
    SetCaption(title);
    // The rectangle has y pointing up: top holds the larger value, so the Y scale below gets
    // bottom as its minimum and top as its maximum.
    const GdiRect initial = range ? *range : GdiRect{-200, 2048, 200, -2048};
    const COLORREF plotBack = m_pContext ? m_pContext->plotBack : RGB(255, 255, 255);
    const COLORREF scaleText = m_pContext ? m_pContext->scaleText : RGB(0, 0, 0);
    m_pPlot = new CPlotWnd(this);
    m_pXScale = new CWaveAxisWnd(this, true);
    m_pYScale = new CWaveAxisWnd(this, false);
    m_pPlot->SetScales(m_pXScale, m_pYScale, nullptr);
    m_pXScale->SetPartner(m_pYScale);
    m_pYScale->SetPartner(m_pXScale);
    m_pXScale->SetPlot(m_pPlot);
    m_pYScale->SetPlot(m_pPlot);
    const QRect client = rect();
    m_pPlot->Create(&client, &initial, plotBack, RGB(0x00, 0x80, 0x80), CWaveViewWnd::CursorPlot);
    m_pXScale->Create(nullptr, nullptr, m_crBack, scaleText, CWaveViewWnd::CursorX);
    m_pYScale->Create(nullptr, nullptr, m_crBack, scaleText, CWaveViewWnd::CursorY);
    m_pPlot->SetRange(initial.left, initial.top, initial.right, initial.bottom);
    m_pXScale->SetMinMax(initial.left, initial.right);
    m_pYScale->SetMinMax(initial.bottom, initial.top);
    m_pSub->show();
    LayoutChildren(false);
    return true;
}

void CMyWnd::SetCaption(const std::string& text)
{
    setWindowTitle(Q(text));
    if (m_pSub)
        m_pSub->setWindowTitle(Q(text));
}

std::string CMyWnd::CaptionText() const
{
    return windowTitle().toStdString();
}

// Only the oscillogram switches captions by units (COscWnd); the other windows keep theirs.
void CMyWnd::ShowUnitsCaption(bool) {}

void CMyWnd::SetRange(int xMin, int yMax, int xMax, int yMin, bool keepXScale)
{
    // While this is set SetAxisRange returns at once; otherwise a scale reporting the range it has
    // just been given would write it back to the plot.
    m_bRangeGuard = true;
    if (m_pPlot)
        m_pPlot->SetRange(xMin, yMax, xMax, yMin);
    // Equal bounds leave the scale as it was, though the plot has already taken them. The state is
    // copied and only its bounds are changed, so the scale's other settings survive.
    if (!keepXScale && xMin != xMax && m_pXScale) {
        WaveAxisState s = m_pXScale->GetState();
        s.minimum = xMin;
        s.maximum = xMax;
        m_pXScale->ApplyState(&s, false);
    }
    if (yMax != yMin && m_pYScale) {
        WaveAxisState s = m_pYScale->GetState();
        s.minimum = yMin;
        s.maximum = yMax;
        m_pYScale->ApplyState(&s, false);
    }
    m_bRangeGuard = false;
}

void CMyWnd::SetAxisRange(bool isX, int low, int high)
{
    if (m_bRangeGuard || !m_pPlot)
        return;
    // The plot's present range supplies the bounds of the other axis, so a change on X leaves Y
    // alone.
    GdiRect r = m_pPlot->Range();
    if (isX) {
        r.left = low;
        r.right = high;
    } else {
        r.bottom = low;
        r.top = high;
    }
    m_pPlot->SetRange(r.left, r.top, r.right, r.bottom);
}

void CMyWnd::ZoomToSelection(bool x, bool y)
{
    for (CWaveAxisWnd* s : {m_pXScale, m_pYScale}) {
        // Only a scale still on auto range stores its divisions. Zooming again once auto range is
        // off therefore keeps the count stored earlier, which ResetScale brings back.
        if (s && s->AutoRange())
            s->SetSavedDivisions(s->GetState().divisions);
    }
    if (m_pPlot)
        m_pPlot->ApplyDragZoom(x, y);
}

void CMyWnd::ResetScale(bool x, bool y)
{
    const auto reset = [this](CWaveAxisWnd* s, bool isX) {
        if (!s)
            return;
        s->SetAutoRange(true);
        s->SetDivisions(s->SavedDivisions());
        if (m_pPlot)
            m_pPlot->FitRange(!isX, isX);
    };
    if (x)
        reset(m_pXScale, true);
    if (y)
        reset(m_pYScale, false);
    LayoutChildren(false);
    if (m_pPlot)
        m_pPlot->update();
}

// Splits the client area: Y strip on the left, X strip below, the plot in the rest. In a 400 by
// 300 window with a 50 pixel Y strip and a 20 pixel X strip the plot is 350 by 280 at (50, 0) and
// the X scale starts at y = 280. A hidden scale counts as 0, so its room goes to the plot. With
// plotOnly the scales are left untouched.
void CMyWnd::LayoutChildren(bool plotOnly)
{
    // A call arriving while another layout runs is dropped, not queued.
    if (m_bDestroying || g_layoutRunning || !m_pPlot)
        return;
    g_layoutRunning = true;
    const QRect client = rect();
    const bool xShown = m_pXScale && m_pXScale->IsShown();
    const bool yShown = m_pYScale && m_pYScale->IsShown();
    const int xh = xShown ? m_pXScale->StripSize() : 0;
    const int yw = yShown ? m_pYScale->StripSize() : 0;
    // The plot keeps at least one pixel each way, even in a window smaller than its strips.
    const QRect plot(client.left() + yw, client.top(), std::max(1, client.width() - yw),
                     std::max(1, client.height() - xh));
    if (!plotOnly) {
        if (yShown)
            m_pYScale->setGeometry(client.left(), client.top(), yw, plot.height());
        if (xShown)
            m_pXScale->setGeometry(plot.left(), plot.bottom() + 1, plot.width(), xh);
        for (CWaveAxisWnd* s : {m_pXScale, m_pYScale}) {
            s->setVisible(s->IsShown());
            s->BuildTicks();
            s->update();
        }
    }
    m_pPlot->setGeometry(plot);
    m_pPlot->update();
    g_layoutRunning = false;
}

void CMyWnd::SetBkColor(COLORREF colour)
{
    m_crBack = colour;
    repaint();
}

void CMyWnd::ApplyScaleColors()
{
    if (m_pXScale)
        m_pXScale->ApplyColors();
    if (m_pYScale)
        m_pYScale->ApplyColors();
}

void CMyWnd::ApplyPlotBkColor()
{
    if (m_pPlot && m_pContext)
        m_pPlot->SetBkColor(m_pContext->plotBack, true);
}

void CMyWnd::ApplyPlotLineColor()
{
    if (m_pPlot && m_pContext && m_pPlot->LineColor() != m_pContext->plotLine)
        m_pPlot->SetLineColor(m_pContext->plotLine, true);
}

bool CMyWnd::RenderImage(QPainter* painter, const QRect* area)
{
    if (!painter || !area || area->width() <= 0 || area->height() <= 0 || !m_pPlot)
        return false;
    // Everything is worked out from (0, 0) on a picture the size of area; only at the end are the
    // picture and the recorded rectangles moved to area's corner.
    ImageCanvas canvas(area->size(), RGB(255, 255, 255));
    PreparePrintCanvas(canvas, m_pPlot->CanvasFont());
    QRect rest(QPoint(0, 0), area->size());
    const QFontMetrics m(font());
    rest.setTop(rest.top() + 3);
    m_lastRender = {};
    m_lastRender.caption = QRect(rest.left(), rest.top(), rest.width(), m.height());
    canvas.SetTextColor(RGB(0, 0, 0));
    canvas.SetTextAlign(TA_CENTER | TA_TOP);
    canvas.TextOut(rest.center().x(), rest.top(), CaptionText());
    rest.setTop(rest.top() + m.height());
    // DrawTo cuts the scale's strip off the rectangle it is given: the X scale from the bottom of
    // a, the Y scale from the left of b. The plot takes its width from b and its height from a.
    // For a 400 by 300 area, a 15 pixel caption, a 20 pixel X strip and a 50 pixel Y strip it
    // covers x 50 to 399 and y 18 to 279.
    QRect a = rest;
    QRect b = rest;
    if (m_pXScale) {
        const QRect before = a;
        m_pXScale->DrawTo(canvas, a);
        m_lastRender.xStrip = QRect(QPoint(before.left(), a.bottom() + 1), before.bottomRight());
    }
    if (m_pYScale) {
        const QRect before = b;
        m_pYScale->DrawTo(canvas, b);
        // The strip ends at a.bottom(), so the X scale has to be drawn before this one.
        m_lastRender.yStrip = QRect(before.topLeft(), QPoint(b.left() - 1, a.bottom()));
    }
    const QRect plot(QPoint(b.left(), a.top()), QPoint(b.right(), a.bottom()));
    m_lastRender.plot = plot;
    // The plot is drawn on a picture of its own size, as though clipped to its rectangle: a
    // curve or an overlay that runs past the range stays off the caption and the scales.
    if (plot.isValid()) {
        ImageCanvas plotCanvas(plot.size(), RGB(255, 255, 255));
        PreparePrintCanvas(plotCanvas, m_pPlot->CanvasFont());
        m_pPlot->Print(plotCanvas, QRect(QPoint(0, 0), plot.size()));
        canvas.drawImage(plot.topLeft(), plotCanvas.image());
    }
    painter->drawImage(area->topLeft(), canvas.image());
    m_lastRender.caption.translate(area->topLeft());
    m_lastRender.xStrip.translate(area->topLeft());
    m_lastRender.yStrip.translate(area->topLeft());
    m_lastRender.plot.translate(area->topLeft());
    // The picture was drawn by the scales that also serve the screen, so their ticks are built
    // again for the window.
    LayoutChildren(false);
    return true;
}

QSize CMyWnd::sizeHint() const
{
    const QMdiArea* mdi = m_pSub ? m_pSub->mdiArea() : nullptr;
    if (!mdi)
        return {400, 300};
    const QSize area = mdi->viewport()->size();
    // A 1200 by 900 viewport gives 800 by 600.
    return {std::max(200, area.width() * 2 / 3), std::max(150, area.height() * 2 / 3)};
}

void CMyWnd::OnToggleScale(bool x)
{
    CWaveAxisWnd* s = x ? m_pXScale : m_pYScale;
    if (s)
        s->ToggleVisible();
    update();
}

void CMyWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Seen only where no pane lies, such as the corner left of the X scale and below the Y scale.
    p.fillRect(rect(), ImageCanvas::toQColor(m_crBack));
}

void CMyWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutChildren(false);
}

void CMyWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy) && m_pPlot) {
        m_pPlot->CopyToClipboard();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CMyWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pSub && event->type() == QEvent::Close && !m_bDestroying) {
        // Ignoring the event tells Qt that the close was refused, and returning true keeps it from
        // the subwindow's own handler.
        event->ignore();
        return true;
    }
    // A drag is dropped when the window loses activation; the event itself still goes on.
    if (watched == m_pSub && event->type() == QEvent::WindowDeactivate && m_pPlot)
        m_pPlot->CancelDrag();
    return QWidget::eventFilter(watched, event);
}
