/*
 * Ties a plotting window and two or three axis windows into one frame and keeps their ranges,
 * geometry and page tables in step. The model reaches the frame through Bridge; SetRange then sets
 * the graph first and the axes after it. A change reported by an axis returns through
 * OnAxisRangeChanged and goes to the graph alone, and m_settingRange keeps the two directions from
 * feeding each other. The children hold the live state, so StorePage must copy it into the tables
 * before these are read, and RestorePage puts a page back. The children exist only after Create.
 */
#include "main/graphs/CGraphFrameWnd.h"

#include "common/ui/ImageCanvas.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CLengthUnits.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/GraphPageConfig.h"
#include "main/graphs/IGraphFrameServices.h"
#include "main/graphs/IGraphViewKernel.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

namespace {

// How many of the painter's pixels make one of the screen's that shows the window (at least 1).
double PaperScale(const QPainter& painter, const QWidget& window)
{
    // A 600 dpi printer against a 96 dpi screen gives 6.25. A coarser device, or one without a
    // usable resolution, gives 1, so the page image in Draw is never larger than its target
    // rectangle.
    const QPaintDevice* device = painter.device();
    const int screen = window.logicalDpiY();
    if (device == nullptr || screen <= 0 || device->logicalDpiY() <= 0)
        return 1.0;
    return std::max(1.0, static_cast<double>(device->logicalDpiY()) / screen);
}

// One layout at a time in the whole program: the children's resizing calls back here.
bool g_layoutRunning = false;

QRect ToQRect(const GdiRect& r)
{
    // GdiRect's right and bottom lie just outside the rectangle, while QRect takes a width and a
    // height: left 10 and right 30 give a width of 20.
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace

// What the graph model sees of its frame.
class CGraphFrameWnd::Bridge : public IGraphFrame {
public:
    // Only the reference is stored, because the frame is still being constructed when it makes its
    // bridge. The graph gets the bridge before the axes exist, which is why the methods below test
    // the child pointers.
    explicit Bridge(CGraphFrameWnd& f) : f_(f) {}

    void SetRange(std::int32_t xMin, std::int32_t yMax, std::int32_t xMax, std::int32_t yMin, bool keepX) override
    {
        f_.SetRange(xMin, yMax, xMax, yMin, keepX);
    }
    GraphDataRect DataRect() const override { return f_.m_graph ? f_.m_graph->GetDataRect() : GraphDataRect{}; }
    GraphAxisInfo Axis(GraphAxis which) const override
    {
        // Anything other than X or Y means the second Y axis, which is often absent; the caller
        // then gets a default GraphAxisInfo and not an error.
        const CAxisWnd* a = which == GraphAxis::X ? f_.m_x : which == GraphAxis::Y ? f_.m_y : f_.m_y2;
        GraphAxisInfo info;
        if (!a)
            return info;
        info.minimum = a->State().minimum;
        info.maximum = a->State().maximum;
        info.autoRange = a->State().autoRange != 0;
        info.log = a->IsLog();
        info.normalises = a->State().normalise != 0;
        info.valueFactor = a->ValueFactor();
        info.timeFactor = a->TimeFactor();
        return info;
    }
    void SetScrollBar(std::int32_t range, std::int32_t position, std::int32_t page) override
    {
        // A negative position makes the page as long as the range: range 1000, position -1 and
        // page 200 pass on a page of 1000.
        if (f_.m_x)
            f_.m_x->SetScrollBar(range, position, position >= 0 ? page : range);
    }
    std::int32_t XScrollSize() const override { return f_.m_x ? f_.m_x->State().scrollSize : 60; }
    void SetXScrollSize(std::int32_t size) override
    {
        if (f_.m_x)
            f_.m_x->SetScrollSizeWord(size);
    }
    void SetAutoRange(GraphAxis which, bool on) override
    {
        CAxisWnd* a = which == GraphAxis::X ? f_.m_x : which == GraphAxis::Y ? f_.m_y : f_.m_y2;
        if (a)
            a->SetAutoRange(on);
    }
    void UseChannelLabels() override
    {
        if (f_.m_x)
            f_.m_x->UseChannelLabels();
    }
    bool AddSecondYAxis(int exponent, double factor, const std::string& name) override
    {
        return f_.AddSecondYAxis(exponent, factor, name);
    }
    void RemoveSecondYAxis() override { f_.RemoveSecondYAxis(); }
    void SetSecondYRange(std::int32_t top, std::int32_t bottom) override { f_.SetSecondYRange(top, bottom); }
    bool IsMinimised() const override { return f_.isMinimized(); }
    bool IsSelectionFrame() const override { return f_.m_areaFlag; }
    void Repaint() override
    {
        if (f_.m_graph)
            f_.m_graph->Invalidate();
    }

private:
    CGraphFrameWnd& f_;
};

CGraphFrameWnd::CGraphFrameWnd(GraphEnvironment& env, QWidget* parent)
    : CMyWnd(env.services, parent), m_env(env), m_bridge(std::make_unique<Bridge>(*this))
{
    SetWindowHandlers(env.handlers);
}

CGraphFrameWnd::~CGraphFrameWnd()
{
    // The child widgets are deleted by the base class after this body. The flag turns Layout into
    // a no-op from here on, and clearing the partners stops the X and Y axes from reaching a
    // sibling that is already gone.
    m_destroying = true;
    if (m_x)
        m_x->SetPartners(nullptr, nullptr);
    if (m_y)
        m_y->SetPartners(nullptr, nullptr);
}

IGraphFrame& CGraphFrameWnd::GraphFrame()
{
    return *m_bridge;
}

bool CGraphFrameWnd::Create(const std::string& title, int windowType, const GraphDataRect* range)
{
    if (!CMyWnd::Create(title, windowType))
        return false;
    const COLORREF axisBack = m_env.viewKernel.AxisBackColor();
    const COLORREF axisText = m_env.viewKernel.AxisTextColor();
    m_client = new QWidget(this);
    m_client->setAutoFillBackground(true);
    setWidget(m_client);
    // A kernel colour of 0 counts as not set and gives the frame a light blue. The axes below
    // still receive the kernel's value unchanged.
    SetFrameColor(axisBack != 0 ? axisBack : RGB(153, 180, 209));
    // The order is left, top, right, bottom, and top holds the larger value because data Y grows
    // upwards.
    const GraphDataRect r = range ? *range : GraphDataRect{-200, 2048, 200, -2048};
    m_graph = new CGraphWnd(m_env, m_client, *m_bridge);
    m_x = new CAxisWnd(m_env, m_client, true);
    m_y = new CAxisWnd(m_env, m_client, false);
    // Linking comes before the children's own Create calls, so that frame, partners and graph are
    // already known to them there.
    LinkChildren();
    m_graph->Create(r, m_env.viewKernel.GraphBackColor(), RGB(0, 128, 128), 0);
    // The axes take their limits from the same rectangle as the graph, so both agree before the
    // first layout.
    AxisState xs = m_x->State();
    xs.minimum = r.left;
    xs.maximum = r.right;
    m_x->LoadState(xs);
    AxisState ys = m_y->State();
    ys.minimum = r.bottom;
    ys.maximum = r.top;
    m_y->LoadState(ys);
    m_x->Create({r.left, 0, r.right, 1}, axisBack, axisText, 1);
    m_y->Create({0, r.top, 1, r.bottom}, axisBack, axisText, 2);
    resize(480, 320);
    // Qt may hold back the resize event of a window not yet shown, so the layout is done
    // explicitly. StorePage then gives the current page's table entry this starting state.
    Layout();
    StorePage(m_currentPage);
    return true;
}

void CGraphFrameWnd::LinkChildren()
{
    // Must run again whenever m_y2 appears or goes, since X keeps a pointer to it as a partner. X
    // and Y have to exist; only the second Y axis may be null.
    for (CViewWnd* v : {static_cast<CViewWnd*>(m_graph), static_cast<CViewWnd*>(m_x), static_cast<CViewWnd*>(m_y),
                        static_cast<CViewWnd*>(m_y2)})
        if (v)
            v->SetFrame(this);
    m_x->SetPartners(m_y, m_y2);
    m_y->SetPartners(m_x, nullptr);
    if (m_y2)
        m_y2->SetPartners(m_x, nullptr);
    for (CAxisWnd* a : {m_x, m_y, m_y2})
        if (a)
            a->SetGraph(m_graph);
}

// --- layout ----------------------------------------------------------------------------------

void CGraphFrameWnd::Layout()
{
    // Placing the children can lead back here, so a nested call returns at once and the outer one
    // finishes the job. Every path after the flag is set must reach the line that clears it, or no
    // frame would be laid out again.
    if (m_destroying || g_layoutRunning || !m_graph || !m_client)
        return;
    g_layoutRunning = true;
    QRect g = m_client->rect();
    const bool xShown = m_x->IsShown(), yShown = m_y->IsShown();
    const bool y2Shown = m_y2 && m_y2->IsShown();
    const bool xSide = m_x->State().side != 0;
    // First the graph's rectangle is shrunk by each visible band; the axes are then placed in the
    // space cut off. For a Y axis a side other than 0 means left, for the X axis it means below.
    if (yShown)
        (m_y->State().side ? g.setLeft(g.left() + m_y->BandWidth()) : g.setRight(g.right() - m_y->BandWidth()));
    if (y2Shown)
        (m_y2->State().side ? g.setLeft(g.left() + m_y2->BandWidth()) : g.setRight(g.right() - m_y2->BandWidth()));
    if (xShown)
        (xSide ? g.setBottom(g.bottom() - m_x->BandHeight()) : g.setTop(g.top() + m_x->BandHeight()));
    // Works outwards from the graph, so with both Y axes on one side the first sits next to the
    // graph. With two left bands of 50, the graph starts at 100, the first axis at 50 and the
    // second at 0. The + 1 is needed because QRect's right edge is its last pixel.
    const auto placeY = [&](CAxisWnd* axis, int& leftEdge, int& rightEdge) {
        const int w = axis->BandWidth();
        if (axis->State().side) {
            axis->setGeometry(leftEdge - w, g.top(), w, g.height());
            leftEdge -= w;
        } else {
            axis->setGeometry(rightEdge + 1, g.top(), w, g.height());
            rightEdge += w;
        }
    };
    int leftEdge = g.left(), rightEdge = g.right();
    if (yShown)
        placeY(m_y, leftEdge, rightEdge);
    if (y2Shown)
        placeY(m_y2, leftEdge, rightEdge);
    if (xShown)
        m_x->setGeometry(g.left(), xSide ? g.bottom() + 1 : g.top() - m_x->BandHeight(), g.width(),
                         m_x->BandHeight());
    m_x->setVisible(xShown);
    m_y->setVisible(yShown);
    if (m_y2)
        m_y2->setVisible(y2Shown);
    m_graph->setGeometry(g);
    // The axes are recalculated and the graph remapped only now, because both depend on the final
    // geometry.
    for (CAxisWnd* a : {m_x, m_y, m_y2})
        if (a)
            a->Recalc();
    m_graph->Remap();
    m_graph->Invalidate();
    g_layoutRunning = false;
}

void CGraphFrameWnd::resizeEvent(QResizeEvent* event)
{
    CMyWnd::resizeEvent(event);
    Layout();
}

// --- ranges ----------------------------------------------------------------------------------

bool CGraphFrameWnd::SetRange(std::int32_t xMin, std::int32_t yMax, std::int32_t xMax, std::int32_t yMin, bool keepX)
{
    if (!m_graph)
        return false;
    // While the flag is set, OnAxisRangeChanged ignores reports from the axes; without it, setting
    // X could write a half-updated range back into the graph.
    m_settingRange = true;
    // A logarithmic axis cannot show 0 or less, so the lower limit is raised to 1, for the graph
    // as well as for the axis.
    if (m_x->IsLog() && xMin < 1)
        xMin = 1;
    if (m_y->IsLog() && yMin < 1)
        yMin = 1;
    m_graph->SetDataRect(xMin, yMax, xMax, yMin);
    int result = 1;
    // Equal limits span nothing, so that axis keeps its old range. With keepX the X axis is left
    // alone although the graph still gets the new X limits.
    if (!keepX && xMin != xMax) {
        AxisState s = m_x->GetState(false);
        s.minimum = xMin;
        s.maximum = xMax;
        result = m_x->SetState(&s, false);
    }
    if (yMin != yMax) {
        AxisState s = m_y->GetState(false);
        s.minimum = yMin;
        s.maximum = yMax;
        result = m_y->SetState(&s, false);
    }
    m_settingRange = false;
    return result != 0;
}

void CGraphFrameWnd::OnAxisRangeChanged(bool horizontal, std::int32_t minimum, std::int32_t maximum)
{
    if (!m_settingRange)
        SetAxisRange(horizontal, minimum, maximum);
}

void CGraphFrameWnd::SetAxisRange(bool horizontal, std::int32_t minimum, std::int32_t maximum)
{
    if (!m_graph)
        return;
    // Reads the whole rectangle and replaces one direction only, so the other keeps its limits.
    GraphDataRect d = m_graph->GetDataRect();
    if (horizontal) {
        d.left = minimum;
        d.right = maximum;
    } else {
        d.bottom = minimum;
        d.top = maximum;
    }
    m_graph->SetDataRect(d.left, d.top, d.right, d.bottom);
}

void CGraphFrameWnd::SetSecondYRange(std::int32_t maximum, std::int32_t minimum)
{
    if (!m_y2 || maximum == minimum)
        return;
    // The graph's own rectangle is not touched here. The flag matters because a report from this
    // vertical axis would otherwise be taken for the main Y range.
    m_settingRange = true;
    AxisState s = m_y2->GetState(false);
    s.minimum = minimum;
    s.maximum = maximum;
    m_y2->SetState(&s, false);
    m_settingRange = false;
}

void CGraphFrameWnd::SetScrollMode(bool on)
{
    // The tables of all pages are changed along with the live axis, so that restoring another page
    // does not bring the old mode back.
    for (AxisState& s : m_xStates)
        s.scrolling = on;
    if (m_x)
        m_x->SetScrolling(on);
}

void CGraphFrameWnd::SetFrameColor(COLORREF colour)
{
    // The colour is kept even when there is no client widget yet; AddSecondYAxis later uses it as
    // the new axis's background.
    m_frameColor = colour;
    if (!m_client)
        return;
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, ImageCanvas::toQColor(colour));
    m_client->setPalette(palette);
    m_client->update();
}

// --- zoom ------------------------------------------------------------------------------------

void CGraphFrameWnd::ZoomIn(bool x, bool y)
{
    if (m_graph)
        m_graph->ZoomToBand(x, y);
}

void CGraphFrameWnd::ZoomOut()
{
    if (m_graph)
        m_graph->ZoomBack();
}

void CGraphFrameWnd::ResetZoom()
{
    if (!m_graph)
        return;
    // The history goes first, so a later ZoomOut cannot return to a range from before the reset. X
    // is refitted before Y, and Layout comes last to use the band sizes that result.
    m_graph->ClearZoomHistory();
    m_x->SetAutoRange(true);
    m_x->SetDivisions(m_x->DefaultDivisions());
    m_graph->Model().Refit(false, true);
    m_y->SetAutoRange(true);
    m_y->SetDivisions(m_y->DefaultDivisions());
    m_graph->Model().Refit(true, true);
    Layout();
}

void CGraphFrameWnd::EndMouseMode()
{
    if (!m_graph)
        return;
    m_graph->DropBand();
    if (m_graph->IsDrawingPolygon())
        m_graph->ClosePolygon(false);
    // Selected points survive the end of the mode only while their marks are shown.
    if (!m_graph->Model().Selection().marksShown)
        m_graph->Model().Selection().count = 0;
}

bool CGraphFrameWnd::IsRegionSelected() const
{
    return m_graph && m_graph->IsPolygonClosed();
}

GraphDataRect CGraphFrameWnd::GetSelectedArea() const
{
    if (m_areaFlag && m_graph && m_graph->IsBandShown())
        return m_graph->GetZoomRect();
    // An all-zero rectangle means that nothing is selected; callers get it also when the frame is
    // not an area frame.
    return {0, 0, 0, 0};
}

// --- second Y axis ---------------------------------------------------------------------------

bool CGraphFrameWnd::AddSecondYAxis(int decimals, double valueFactor, const std::string& name)
{
    // A second call changes nothing and reports true because the axis is there; without a client
    // widget the result is false.
    if (m_y2 || !m_client)
        return m_y2 != nullptr;
    const std::string title = TitleText();
    const std::size_t slash = title.rfind('/');
    // The name goes in before the last slash: "Spectrum/File" with the name "Rate" becomes
    // "Spectrum/ Rate/File". A title without a slash stays as it is.
    if (slash != std::string::npos)
        SetTitleText(title.substr(0, slash + 1) + " " + name + "/" + title.substr(slash + 1));
    m_y2 = new CAxisWnd(m_env, m_client, false);
    AxisState s = m_y2->State();
    s.side = 0;
    s.SetName(name);
    m_y2->LoadState(s);
    m_y2->SetValueFactor(valueFactor);
    m_y2->SetDecimals(decimals);
    LinkChildren();
    m_y2->Create({0, s.maximum, 1, s.minimum}, m_frameColor, m_env.viewKernel.AxisTextColor(), 3);
    m_y2->show();
    Layout();
    return true;
}

void CGraphFrameWnd::RemoveSecondYAxis()
{
    if (!m_y2)
        return;
    const std::string title = TitleText();
    const std::size_t first = title.find('/');
    const std::size_t last = title.rfind('/');
    // Undoes the insertion by joining the text before the first slash to the text from the last
    // one: "Spectrum/ Rate/File" becomes "Spectrum/File" again.
    if (first != std::string::npos)
        SetTitleText(title.substr(0, first) + title.substr(last));
    delete m_y2;
    // The pointer must be null before LinkChildren and Layout run, since both use m_y2 whenever it
    // is set.
    m_y2 = nullptr;
    LinkChildren();
    Layout();
}

// --- pages -----------------------------------------------------------------------------------

GraphPageState CGraphFrameWnd::LiveGraphState() const
{
    GraphPageState s{};
    s.background = m_graph->BackColor();
    s.lines = m_graph->PlotStyle();
    s.gridX = m_graph->GridX();
    s.gridY = m_graph->GridY();
    s.cellGrid = m_graph->ClusterGrid();
    return s;
}

void CGraphFrameWnd::ApplyGraphState(const GraphPageState& s)
{
    // A page that was never stored has background 0 from ResizePageTables and gets dark grey
    // instead of black.
    m_graph->SetBackColor(s.background == 0 ? RGB(70, 70, 70) : s.background, false);
    m_graph->SetPlotStyle(s.lines, false);
    m_graph->SetGrid(s.gridX != 0, s.gridY != 0, false);
    m_graph->SetClusterGrid(s.cellGrid != 0, false);
    m_graph->Invalidate();
}

void CGraphFrameWnd::ResizePageTables(int count)
{
    // Drops the contents of every page, so pages to be kept have to pass through SavePageTables
    // first and CopyPageTables afterwards.
    m_xStates.assign(static_cast<std::size_t>(count), AxisState{});
    m_yStates.assign(static_cast<std::size_t>(count), AxisState{});
    m_graphStates.assign(static_cast<std::size_t>(count), GraphPageState{});
}

void CGraphFrameWnd::SavePageTables()
{
    m_savedX = m_xStates;
    m_savedY = m_yStates;
    m_savedGraph = m_graphStates;
}

void CGraphFrameWnd::CopyPageTables(const std::vector<std::pair<int, int>>& pairs)
{
    for (const auto& [from, to] : pairs) {
        // The source index is checked against the saved tables and the target against the present
        // page count, as the two can differ after a resize. Pairs out of range are skipped and the
        // rest still copied.
        if (from < 0 || std::size_t(from) >= m_savedX.size() || to < 0 || to >= PageCount())
            continue;
        m_xStates[to] = m_savedX[from];
        m_yStates[to] = m_savedY[from];
        m_graphStates[to] = m_savedGraph[from];
    }
}

bool CGraphFrameWnd::SetPageConfig(const void* record, std::size_t size, int page, bool minimizeAllowed)
{
    if (!record || size < kPageConfigSize || page < 0 || page >= PageCount())
        return false;
    GraphPageConfig c;
    // Copied bytewise because the caller's buffer need not be aligned for the structure. Only the
    // tables change; the windows follow when RestorePage is called.
    std::memcpy(&c, record, sizeof c);
    m_xStates[page] = c.x;
    m_yStates[page] = c.y;
    m_graphStates[page] = c.graph;
    m_pages[page].normal = {c.normal[0], c.normal[1], c.normal[2], c.normal[3]};
    m_pages[page].showCmd = ShowCmdOf(c.show, minimizeAllowed);
    return true;
}

bool CGraphFrameWnd::GetPageConfig(void* record, std::size_t size, int page)
{
    // The current page's entry may lag behind the live children, so it is refreshed before any
    // page is read out.
    StorePage(m_currentPage);
    if (!record || size < kPageConfigSize || page < 0 || page >= PageCount())
        return false;
    GraphPageConfig c;
    c.x = m_xStates[page];
    c.y = m_yStates[page];
    c.graph = m_graphStates[page];
    const GdiRect& n = m_pages[page].normal;
    c.normal[0] = n.left;
    c.normal[1] = n.top;
    c.normal[2] = n.right;
    c.normal[3] = n.bottom;
    c.show = ShowByteOf(m_pages[page].showCmd);
    std::memcpy(record, &c, sizeof c);
    return true;
}

bool CGraphFrameWnd::SetGraphConfig(const void* record, std::size_t size)
{
    if (!record || size < kGraphConfigSize || !m_graph)
        return false;
    GraphSettings s;
    std::memcpy(&s, record, sizeof s);
    m_graph->Model().SetGraphSettings(s);
    return true;
}

bool CGraphFrameWnd::GetGraphConfig(void* record, std::size_t size) const
{
    if (!record || size < kGraphConfigSize || !m_graph)
        return false;
    const GraphSettings s = m_graph->Model().GetGraphSettings();
    std::memcpy(record, &s, sizeof s);
    return true;
}

void CGraphFrameWnd::RestorePage(int page)
{
    if (page < 0 || page >= PageCount() || !m_graph)
        return;
    // A hidden page returns before its axis and graph states are applied, so the children keep
    // what they showed before.
    if (m_pages[page].showCmd == show_cmd::HIDE) {
        hide();
        return;
    }
    m_x->SetState(&m_xStates[page], false);
    m_y->SetState(&m_yStates[page], false);
    ApplyGraphState(m_graphStates[page]);
    ApplyPlacement(page);
}

bool CGraphFrameWnd::StorePage(int page)
{
    if (page < 0 || page >= PageCount() || !m_graph)
        return false;
    m_xStates[page] = m_x->GetState(false);
    m_yStates[page] = m_y->GetState(false);
    m_graphStates[page] = LiveGraphState();
    return StorePlacement(page);
}

// --- drawing and copying ---------------------------------------------------------------------

bool CGraphFrameWnd::Draw(QPainter& painter, const QRect& rect, bool print)
{
    if (!m_graph || rect.width() <= 0 || rect.height() <= 0)
        return false;
    // Raster mixes are not available on every painter (PDF): the page is drawn into an image.
    // On paper the texts keep the size they have on screen: the image has the screen's pixels
    // for the rectangle's size and is stretched onto the sheet's finer ones.
    const double scale = print ? PaperScale(painter, *this) : 1.0;
    // At a scale of 6.25 a sheet rectangle 4000 wide becomes an image 640 wide. The lower limit of
    // 1 keeps the image valid for tiny rectangles.
    const QSize size(std::max(1, static_cast<int>(rect.width() / scale)),
                     std::max(1, static_cast<int>(rect.height() / scale)));
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    // The bands come from the font and not from the axes' on-screen sizes. The arrangement is
    // fixed too: Y left, second Y right and X below, whatever side they have in the window.
    const int xBand = m_x->IsShown() ? 3 * metrics.height() : 0;
    const int yBand = m_y->IsShown() ? 8 * metrics.averageCharWidth() : 0;
    const int y2Band = m_y2 && m_y2->IsShown() ? 8 * metrics.averageCharWidth() : 0;
    // The Y scales' end labels stand centred on their ticks at the graph's top and bottom edges:
    // half a text height of room above the graph (below it the X band leaves the corners free).
    const int labelRoom = yBand || y2Band ? metrics.height() / 2 : 0;
    // A rectangle too small for the graph between its axes stays blank.
    if (size.width() <= yBand + y2Band || size.height() <= xBand + 3 + metrics.height() + labelRoom) {
        // With a text height of 15 and both main axes shown, 45 + 3 + 15 + 7 = 70 pixels are
        // taken, so a height of 70 or less ends here. The blank page still counts as drawn.
        painter.drawImage(rect, page);
        return true;
    }
    QPainter onPage(&page);
    onPage.setFont(font);
    onPage.setPen(Qt::black);
    int top = 3;
    onPage.drawText(QRect(0, top, size.width(), metrics.height()), Qt::AlignHCenter | Qt::TextSingleLine,
                    windowTitle());
    top += metrics.height() + labelRoom;
    const GdiRect graph{yBand, top, size.width() - y2Band, size.height() - xBand};
    // Each part is painted on a canvas of its own with its origin at 0, 0, which clips it to its
    // rectangle before it is placed on the page.
    const auto drawPart = [&](const GdiRect& r, const auto& paint) {
        if (r.right <= r.left || r.bottom <= r.top)
            return;
        ImageCanvas canvas(QSize(r.right - r.left, r.bottom - r.top), RGB(255, 255, 255));
        paint(canvas, GdiRect{0, 0, r.right - r.left, r.bottom - r.top});
        onPage.drawImage(ToQRect(r).topLeft(), canvas.image());
    };
    drawPart(graph, [&](ImageCanvas& c, const GdiRect& t) { m_graph->Draw(c, t, print); });
    if (xBand)
        drawPart({graph.left, graph.bottom, graph.right, size.height()},
                 [&](ImageCanvas& c, const GdiRect& t) { m_x->DrawTo(c, t); });
    // Without an X band the graph reaches the image's bottom edge, so this becomes 0 and the Y
    // scales get no extra room there.
    const int below = std::min(labelRoom, size.height() - graph.bottom);
    if (yBand)
        drawPart({0, graph.top - labelRoom, yBand, graph.bottom + below},
                 [&](ImageCanvas& c, const GdiRect& t) { m_y->DrawTo(c, t, labelRoom, below); });
    if (y2Band)
        drawPart({graph.right, graph.top - labelRoom, size.width(), graph.bottom + below},
                 [&](ImageCanvas& c, const GdiRect& t) { m_y2->DrawTo(c, t, labelRoom, below); });
    // Painting on the image has to end before the image serves as the source for the caller's
    // painter.
    onPage.end();
    painter.drawImage(rect, page);
    // The children were just drawn at the page's size; this recalculates and remaps them for their
    // windows.
    Layout();
    return true;
}

QImage CGraphFrameWnd::ClientImage()
{
    const QSize client = m_client ? m_client->size() : QSize(1, 1);
    // A client width of 401 gives (401 + 3) / 4 * 4 = 404. Draw fills only the client's 401
    // columns, and the other three stay white.
    const int width = (std::max(client.width(), 1) + 3) / 4 * 4;
    QImage image(width, std::max(client.height(), 1), QImage::Format_RGB16);
    image.fill(Qt::white);
    QPainter painter(&image);
    Draw(painter, QRect(0, 0, client.width(), client.height()), false);
    return image;
}

void CGraphFrameWnd::CopyToClipboard()
{
    QApplication::clipboard()->setImage(ClientImage());
}

// --- application-wide settings --------------------------------------------------------------

void CGraphFrameWnd::OnUpdateGraphSettings(long lParam)
{
    if (!m_graph)
        return;
    const AppAxisValues v = m_services.SharedAxisValues();
    // Only the X case looks at lParam. In a time window the setting concerns the second Y axis,
    // and nothing happens while there is none.
    if (v.alongX)
        m_x->ApplyAppRange(lParam != 0);
    else if (IsTimeWindow())
        (m_y2 ? m_y2->ApplyAppScale(true) : void());
    else
        m_y->ApplyAppScale(false);
}

void CGraphFrameWnd::OnUpdateGraphStyle()
{
    if (!m_x)
        return;
    m_x->SetTimeFormat(m_services.SharedAxisValues().unit);
    m_x->SetTimeTitle();
    // Recalc follows the new format and title so that it works with both.
    m_x->Recalc();
}

void CGraphFrameWnd::UpdateLengthUnit()
{
    const CLengthUnits units(m_env.strings, [this] { return m_env.LengthUnitKind(); });
    SetTitleText(units.ApplyUnits(TitleText()));
    for (CAxisWnd* axis : {m_x, m_y, m_y2}) {
        if (axis == nullptr)
            continue;
        axis->Recalc();
        axis->Invalidate();
    }
}

// --- keys ------------------------------------------------------------------------------------

void CGraphFrameWnd::keyPressEvent(QKeyEvent* event)
{
    // A held key can arrive as one event with a count above 1, which scrolls that many steps. The
    // event goes on to the base class in every case, also after a copy.
    if (m_x)
        m_x->ScrollByKey(event->key(), std::max(event->count(), 1));
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier))
        CopyToClipboard();
    CMyWnd::keyPressEvent(event);
}

void CGraphFrameWnd::wheelEvent(QWheelEvent* event)
{
    // The direction alone counts: -120 scrolls one page down, and 120 or 240 one page up.
    // Accepting the event keeps Qt from passing it on to the parent widget.
    if (m_x)
        m_x->ScrollByKey(event->angleDelta().y() <= 0 ? Qt::Key_PageDown : Qt::Key_PageUp, 1);
    event->accept();
}
