/*
 * Hosts one 3-D view with its three axes in an MDI sub-window and keeps a display state, a
 * placement and axis states per page. Create makes the client, the view and the axes; many methods
 * return early while m_graph is null. Commands and zooming go on to the view. StorePage copies the
 * live state into m_tables and RestorePage brings it back, while SetPageConfig and GetPageConfig
 * move a page between those tables and a record. When the number of pages changes, SavePageTables,
 * ResizePageTables and CopyPageTables have to run in that order.
 */
#include "main/view3d/C3DFrameWnd.h"

#include "kernel/data/DataManCodes.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/GraphPageConfig.h"
#include "main/graphs/IGraphViewKernel.h"
#include "main/graphs/IWindowHandlers.h"
#include "main/view3d/C3DAxis.h"
#include "main/view3d/C3DGraphWnd.h"
#include "main/view3d/model/ModelKind.h"
#include "main/view3d/model/View3DPageConfig.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>


namespace {

// The view's model kind and flag for a window's model kind and argument; kind NONE for a
// window kind without a model.
std::pair<int, int> ViewKindOf(int modelKind, int argument)
{
    using namespace model_kind;
    // The data box and the picture are both a BOX, told apart by the flag: 0 for data, 1 for a
    // picture. A picture's own argument does not reach the view; Create uses it as the window
    // type.
    switch (modelKind) {
    case C3DFrameWnd::kVessel: return {VESSEL, argument};
    case C3DFrameWnd::kSphere: return {SPHERE, argument};
    case C3DFrameWnd::kBottom: return {BOTTOM, argument};
    case C3DFrameWnd::kDataBox: return {BOX, 0};
    case C3DFrameWnd::kPicture: return {BOX, 1};
    case C3DFrameWnd::kCone: return {CONE, argument};
    default: return {NONE, 0};
    }
}

int AxisOfCommand(int id)
{
    switch (id) {
    case C3DGraphWnd::ID_X_SCALE: return 0;
    case C3DGraphWnd::ID_Y_SCALE: return 1;
    case C3DGraphWnd::ID_Z_SCALE: return 2;
    default: return -1;
    }
}

} // namespace

C3DFrameWnd::C3DFrameWnd(GraphEnvironment& env, QWidget* parent) : CMyWnd(env.services, parent), m_env(env)
{
    setObjectName("C3DFrameWnd");
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                // The signal also comes for minimising and maximising, so only a flip of the
                // active bit counts.
                if (before.testFlag(Qt::WindowActive) != now.testFlag(Qt::WindowActive))
                    OnActivated(now.testFlag(Qt::WindowActive));
            });
}

// The view goes before its axes: it reads them while it is torn down.
C3DFrameWnd::~C3DFrameWnd()
{
    // The sub-window reports its last state change while it is torn down, past this class.
    disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr);
    // Deleting the view by hand also takes it out of m_client's children, so Qt does not delete it
    // again with the client.
    delete m_graph;
    m_graph = nullptr;
}

bool C3DFrameWnd::Create(const std::string& title, int modelKind, int modelArgument, const QRect* rect)
{
    // A second call fails while a view exists, before the base class is touched.
    if (m_graph != nullptr || !CMyWnd::Create(title, modelKind == kPicture ? modelArgument : 0))
        return false;
    m_client = new QWidget(this);
    m_client->setObjectName("C3DFrameClient");
    setWidget(m_client);
    m_client->installEventFilter(this);
    m_graph = new C3DGraphWnd(m_env, m_client);
    for (int i = 0; i < 3; ++i)
        m_axes[std::size_t(i)] = std::make_unique<C3DAxis>(i, m_env);
    m_graph->SetAxes(m_axes[0].get(), m_axes[1].get(), m_axes[2].get());
    const auto [kind, flag] = ViewKindOf(modelKind, modelArgument);
    if (kind != model_kind::NONE)
        m_graph->SetModelKind(kind, flag);
    const QRect whole = m_client->rect();
    if (!m_graph->Create(rect != nullptr ? rect : &whole, m_env.viewKernel.GraphBackColor())) {
        delete m_graph;
        m_graph = nullptr;
        return false;
    }
    // StorePage writes by page index, so the tables must have their size first. The other pages
    // keep default states until a record is set for them or they are stored.
    ResizePageTables(PageCount());
    StorePage(m_currentPage);
    // The main window's broadcasts reach the view through this flag.
    Set3DWindow(true);
    return true;
}

void C3DFrameWnd::LoadModel(const std::filesystem::path& path)
{
    if (m_graph != nullptr)
        m_graph->ImportAse(path);
}

// Needs the axes that Create makes. SetState checks the new range and passes it to the view; the
// state before it is not kept, so a recalculation cannot be taken back.
void C3DFrameWnd::ApplyAutoRanges(std::int32_t minima[3], const std::int32_t maxima[3])
{
    for (int i = 0; i < 3; ++i) {
        C3DAxis& axis = *m_axes[std::size_t(i)];
        // The minimum is raised before the autoRange test, so the caller sees the change for a
        // fixed logarithmic axis too: a minimum of -5 becomes 1.
        if (axis.State().log != 0 && minima[i] < 1)
            minima[i] = 1;
        if (axis.State().autoRange == 0)
            continue;
        AxisState s;
        axis.GetState(&s, false);
        s.minimum = minima[i];
        s.maximum = maxima[i];
        axis.SetState(&s);
    }
}

// --- commands ----------------------------------------------------------------------------------

void C3DFrameWnd::OnCommand(int id)
{
    if (m_graph == nullptr)
        return;
    if (id == ID_SETUP_WINDOW) {
        m_graph->OnCommand(C3DGraphWnd::ID_PROPERTIES);
        return;
    }
    if (const int axis = AxisOfCommand(id); axis >= 0 && CommandEnabled(id)) {
        m_axes[std::size_t(axis)]->ToggleScale();
        m_graph->RepaintView();
    }
}

// A model has no scales: their commands are off while it is shown.
bool C3DFrameWnd::CommandEnabled(int id) const
{
    if (m_graph == nullptr)
        return false;
    if (id == ID_SETUP_WINDOW)
        return true;
    return AxisOfCommand(id) >= 0 && !m_graph->IsModelView();
}

bool C3DFrameWnd::CommandChecked(int id) const
{
    const int axis = AxisOfCommand(id);
    // The index test comes first because -1 is no axis, and CommandEnabled then ensures that there
    // is a view and with it the axes.
    return axis >= 0 && CommandEnabled(id) && m_axes[std::size_t(axis)]->State().shown != 0;
}

bool C3DFrameWnd::OnWindowCommand(int id)
{
    if (id != ID_SETUP_WINDOW && AxisOfCommand(id) < 0)
        return false;
    // A disabled scale command is ignored by OnCommand but still reported as handled.
    OnCommand(id);
    return true;
}

bool C3DFrameWnd::WindowCommandUi(int id, bool* enabled, bool* checked) const
{
    if (id != ID_SETUP_WINDOW && AxisOfCommand(id) < 0)
        return false;
    *enabled = CommandEnabled(id);
    *checked = CommandChecked(id);
    return true;
}

void C3DFrameWnd::keyPressEvent(QKeyEvent* event)
{
    if (m_graph != nullptr && event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier))
        m_graph->CopyToClipboard();
    CMyWnd::keyPressEvent(event);
}

// The view follows the client area; before it has anything to lay out it still fills it.
bool C3DFrameWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize && m_graph != nullptr)
        if (m_graph->UpdateLayout() == 0)
            m_graph->setGeometry(m_client->rect());
    return CMyWnd::eventFilter(watched, event);
}

// Leaving the window drops a rubber band the operator had started.
void C3DFrameWnd::OnActivated(bool active)
{
    if (active || m_graph == nullptr || !m_graph->BandActive())
        return;
    m_graph->DrawRubberBand();
    // DrawRubberBand has cleared the band, so this EndZoom has nothing to apply; called the other
    // way round, leaving the window would zoom.
    m_graph->EndZoom();
}

// Both arguments are ignored: the pending band sets the part to zoom onto, and without one nothing
// happens.
void C3DFrameWnd::ZoomIn(bool, bool)
{
    if (m_graph != nullptr)
        m_graph->EndZoom();
}

void C3DFrameWnd::ZoomOut()
{
    if (m_graph != nullptr)
        m_graph->ZoomToSelection(true);
}

void C3DFrameWnd::ResetZoom()
{
    ZoomOut();
}

void C3DFrameWnd::SetClearAllowed(bool on)
{
    CMyWnd::SetClearAllowed(on);
    if (m_graph != nullptr)
        m_graph->SetClearAllowed(on);
}

void C3DFrameWnd::ApplyGeneralParams()
{
    if (m_graph == nullptr)
        return;
    for (auto& axis : m_axes)
        axis->UpdateColours();
    m_graph->OnGeneralParamsChanged();
}

bool C3DFrameWnd::CreateDataWindow(const std::string& title)
{
    if (!Create(title, kDataBox, 0))
        return false;
    SetWindowHandlers(m_env.handlers);
    // The result is that of the registration, so false may also come back with the window already
    // made.
    return RegisterHandler(HLIST_GRAPH, WM_QUERYDATA);
}

void C3DFrameWnd::ResetAxes()
{
    for (auto& axis : m_axes) {
        axis->SetAutoRange(true);
        axis->SetWord10(true);
    }
}

void C3DFrameWnd::PostRefresh(std::uintptr_t code)
{
    if (m_env.handlers != nullptr)
        m_env.handlers->WindowMessenger().post(MessageTarget(), WM_QUERYDATA, code, 0);
}

void C3DFrameWnd::ApplyDisplayCode(std::uintptr_t code)
{
    if (m_graph == nullptr)
        return;
    switch (code) {
    case SHOWCHANNEL: m_graph->UpdateShownChannels(); break;
    // The lines' colours are asked from the kernel during drawing, so a repaint is enough.
    case COLORCHANNEL: m_graph->RepaintView(); break;
    case COLORTOALL:
        for (auto& axis : m_axes)
            axis->UpdateColours();
        break;
    case BACKCOLORTOALL: m_graph->SetBackgroundColour(m_env.viewKernel.GraphBackColor()); break;
    default: break;
    }
}

// --- pages -------------------------------------------------------------------------------------

void C3DFrameWnd::ResizePageTables(int count)
{
    // assign overwrites what was there, so pages to be kept must be in m_saved before.
    m_tables.states.assign(std::size_t(count), View3DPageState{});
    for (auto& axis : m_tables.axes)
        axis.assign(std::size_t(count), AxisState{});
}

void C3DFrameWnd::SavePageTables()
{
    m_saved = m_tables;
}

void C3DFrameWnd::CopyPageTables(const std::vector<std::pair<int, int>>& pairs)
{
    for (const auto& [from, to] : pairs) {
        // The source is tested against the saved tables and the target against the present page
        // count, as the two may differ. A pair (2, 0) puts the old page 2 on page 0.
        if (from < 0 || std::size_t(from) >= m_saved.states.size() || to < 0 || to >= PageCount())
            continue;
        m_tables.states[std::size_t(to)] = m_saved.states[std::size_t(from)];
        for (std::size_t a = 0; a < 3; ++a)
            m_tables.axes[a][std::size_t(to)] = m_saved.axes[a][std::size_t(from)];
    }
    m_saved = {};
}

bool C3DFrameWnd::StorePage(int page)
{
    if (page < 0 || page >= PageCount() || m_graph == nullptr)
        return false;
    for (std::size_t a = 0; a < 3; ++a)
        m_axes[a]->GetState(&m_tables.axes[a][std::size_t(page)], false);
    m_tables.states[std::size_t(page)] = m_graph->GetPageState();
    return StorePlacement(page);
}

void C3DFrameWnd::RestorePage(int page)
{
    if (page < 0 || page >= PageCount() || m_graph == nullptr)
        return;
    // A hidden page leaves the axes and the view as they are; its tables are applied when it is
    // restored with another show command.
    if (m_pages[std::size_t(page)].showCmd == show_cmd::HIDE) {
        hide();
        return;
    }
    for (std::size_t a = 0; a < 3; ++a)
        m_axes[a]->SetState(&m_tables.axes[a][std::size_t(page)]);
    m_graph->SetPageState(m_tables.states[std::size_t(page)]);
    ApplyPlacement(page);
}

bool C3DFrameWnd::SetPageConfig(const void* record, std::size_t size, int page, bool minimizeAllowed)
{
    // A record that ends where the axes begin is accepted: the page's present axis states are put
    // into c first, so those that Read does not fill survive.
    if (record == nullptr || size < View3DPageConfig::kAxes || page < 0 || page >= PageCount())
        return false;
    const auto at = std::size_t(page);
    View3DPageConfig c;
    for (std::size_t a = 0; a < 3; ++a)
        c.axes[a] = m_tables.axes[a][at];
    c.Read(record, size);
    // Just the tables change here. A record for the current page needs RestorePage before the next
    // GetPageConfig, whose StorePage would otherwise overwrite it with the live state.
    m_tables.states[at] = c.graph;
    m_pages[at].normal = {c.normal[0], c.normal[1], c.normal[2], c.normal[3]};
    m_pages[at].showCmd = ShowCmdOf(c.show, minimizeAllowed);
    for (std::size_t a = 0; a < 3; ++a)
        m_tables.axes[a][at] = c.axes[a];
    return true;
}

bool C3DFrameWnd::GetPageConfig(void* record, std::size_t size, int page)
{
    // The current page's tables may be behind the live window, so they are refreshed first, even
    // if the arguments then prove invalid.
    StorePage(m_currentPage);
    if (record == nullptr || size < kPageConfigSize || page < 0 || page >= PageCount())
        return false;
    const auto at = std::size_t(page);
    View3DPageConfig c;
    c.graph = m_tables.states[at];
    const GdiRect& n = m_pages[at].normal;
    c.normal[0] = n.left;
    c.normal[1] = n.top;
    c.normal[2] = n.right;
    c.normal[3] = n.bottom;
    c.show = ShowByteOf(m_pages[at].showCmd);
    for (std::size_t a = 0; a < 3; ++a)
        c.axes[a] = m_tables.axes[a][at];
    c.Write(record);
    return true;
}

// --- printing ----------------------------------------------------------------------------------

// The title in one line above the view's picture, on any painter (a printer's too).
bool C3DFrameWnd::Draw(QPainter& painter, const QRect& rect, bool print)
{
    if (m_graph == nullptr || !painter.isActive() || rect.width() <= 0 || rect.height() <= 0)
        return false;
    painter.save();
    QFont font = painter.font();
    // A height of 3000 gives 50 pixels; one of 600 would give 10 and gets 12.
    if (print)
        font.setPixelSize(std::max(12, rect.height() / 60));
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font);
    QRect rest = rect.adjusted(0, 3, 0, 0);
    painter.drawText(QRect(rest.left(), rest.top(), rest.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::TextSingleLine, windowTitle());
    rest.setTop(rest.top() + metrics.height());
    bool drawn = false;
    if (rest.height() > 0) {
        // DrawToDC fills the whole device with white; the clip confines that to the part below the
        // title, which would otherwise be wiped out.
        painter.setClipRect(rest);
        drawn = m_graph->DrawToDC(painter, rest);
        painter.setClipping(false);
    }
    painter.restore();
    return drawn;
}
