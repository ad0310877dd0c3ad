/*
 * Draws a located-event model or a box of data lines with OpenGL, and lets the mouse, two scroll
 * bars and a timer turn and zoom it. Data comes in through PreparePixel and the Add calls, or
 * through CreateLinesDiff and CreateFullLines. Changes set a pending flag and call update; paintGL
 * then draws the whole scene or just the new points. Content gathers the members into one scene
 * for the window and for RenderImage, which serves the clipboard and printing. The angles live in
 * m_view, and m_hPos and m_vPos follow them for the bars. ResetLocatedPoints comes before
 * PreparePixel, which uses its point mode.
 */
#include "main/view3d/C3DGraphWnd.h"

#include "common/CfgText.h"
#include "common/ui/DialogRunner.h"
#include "main/graphs/CGraphParamDlg.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/GraphTextExport.h"
#include "main/graphs/IGraphDrawObjects.h"
#include "main/graphs/IGraphFrameServices.h"
#include "main/graphs/IGraphViewKernel.h"
#include "main/graphs/IParamChannelKernel.h"
#include "main/graphs/model/IGraphHost.h"
#include "main/graphs/model/IGraphKernel.h"
#include "main/view3d/C3DAxis.h"
#include "main/view3d/Graph3DParamOwner.h"
#include "main/view3d/RendererHeap.h"
#include "main/view3d/OffscreenRenderer.h"
#include "main/view3d/model/ImageSizes.h"
#include "main/view3d/model/LabelLayout.h"
#include "main/view3d/model/ModelKind.h"
#include "main/view3d/model/ModelPicking.h"
#include "main/view3d/model/PointExport.h"
#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QResizeEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using namespace model_kind;

constexpr std::uint32_t kContextFailed = 20022;
constexpr std::uint32_t kBottomTitles[3] = {20025, 20026, 20027};
constexpr std::uint32_t kLinesHeader = 20028;
constexpr std::uint32_t kCellsHeader = 20029;
constexpr std::uint32_t kExportExtension = 10650;
constexpr std::uint32_t kExportFilter = 10651;
constexpr int kTextField = 260;
constexpr double kDiagonal319 = 552.5246; // sqrt(3) x 319: the data box's model size

struct MenuItem {
    int id;
    std::uint32_t text;
};
// The order here is the menu's order; BuildMenu leaves out the scales for a model and disables
// some of the other entries.
constexpr MenuItem kMenu[] = {
    {C3DGraphWnd::ID_PROPERTIES, 27001}, {C3DGraphWnd::ID_SHOW_IMPULSES, 27002}, {C3DGraphWnd::ID_X_SCALE, 27003},
    {C3DGraphWnd::ID_Y_SCALE, 27004},    {C3DGraphWnd::ID_Z_SCALE, 27005},       {C3DGraphWnd::ID_SECOND_Y, 27006},
    {C3DGraphWnd::ID_EXPORT, 27007},     {C3DGraphWnd::ID_COPY, 27008},
};

QColor ToColor(COLORREF c)
{
    // A COLORREF has red in its lowest byte: 0x0000FF is red, not blue as in a QRgb.
    return QColor(int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c)));
}

QSurfaceFormat ViewFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    return format;
}

} // namespace

// env is held by reference, in the length unit callback as well, so it must outlive the view.
C3DGraphWnd::C3DGraphWnd(GraphEnvironment& env, QWidget* parent)
    : C3DBaseWnd(env, parent), m_lengthUnits(env.strings, [&env] { return env.LengthUnitKind(); })
{
    setObjectName("C3DGraphWnd");
    RendererHeap::KeepFrameMemory();
    // Qt reads the format when it makes the context, so it is set before the widget is shown.
    setFormat(ViewFormat());
    // The framebuffer keeps its image between drawings, so new points can be drawn over it.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    m_hBar = new QScrollBar(Qt::Horizontal, this);
    m_vBar = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {m_hBar, m_vBar}) {
        bar->setRange(0, 360);
        bar->setSingleStep(1);
        bar->setPageStep(10);
        // Arrows and pages wrap round, which the bar itself cannot: every action is ours.
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) { OnScroll(bar == m_hBar, action); });
        connect(bar, &QScrollBar::sliderReleased, this, [this, bar] { ApplyPending(bar == m_hBar); });
    }
    m_corner = new QToolButton(this);
    m_corner->setText(">");
    m_corner->setCheckable(true);
    connect(m_corner, &QToolButton::clicked, this, [this] { OnCommand(ID_ROTATE); });
    m_timer = new QTimer(this);
    m_timer->setInterval(5);
    connect(m_timer, &QTimer::timeout, this, &C3DGraphWnd::OnTimer);
    // Lines can be created without PreparePixel, so the box has extents from the start;
    // CreateLinesDiff and CreateFullLines hand them on to m_lines.
    m_view.boxX = m_view.boxY = m_view.boxZ = 319.0;
    PlaceBars();
}

// The axes are the 3-D window's; it destroys them after the view.
C3DGraphWnd::~C3DGraphWnd()
{
    m_timer->stop();
}

// --- set-up --------------------------------------------------------------------------------

void C3DGraphWnd::SetModelKind(int kind, int flag)
{
    m_view.SetModelKind(kind, flag);
    if (kind == BOX && flag != 0)
        m_modelColour = kPictureModel;
}

// Takes the model colour from the kind, so SetModelKind has to be called before. A background of 0
// is replaced by the default, so black cannot be set here; SetBackgroundColour takes it as it is.
bool C3DGraphWnd::Create(const QRect* rect, COLORREF background)
{
    setGeometry(rect ? *rect : QRect(0, 0, 20, 20));
    m_hBar->setValue(m_hPos);
    m_vBar->setValue(m_vPos);
    m_background = background != 0 ? background : kDefaultBackground;
    m_modelColour = m_view.Kind() == BOX && m_view.Flag() != 0 ? kPictureModel : kDefaultModel;
    show();
    return true;
}

// The view reads the axes and they repaint through it, so the link is made both ways.
void C3DGraphWnd::SetAxes(C3DAxis* x, C3DAxis* y, C3DAxis* z)
{
    m_axes = {x, y, z};
    for (C3DAxis* axis : m_axes)
        if (axis)
            axis->SetGraph(this);
}

int C3DGraphWnd::BarWidth() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void C3DGraphWnd::PlaceBars()
{
    const int b = BarWidth();
    // With a view of 800 by 600 and bars of 17 pixels, 783 by 583 is left: the horizontal bar lies
    // at y 583, the upright one at x 783, and the corner button where they meet. A view smaller
    // than a bar gives 0, not a negative size.
    const int w = std::max(width() - b, 0), h = std::max(height() - b, 0);
    m_hBar->setGeometry(0, h, w, b);
    m_vBar->setGeometry(w, 0, b, h);
    m_corner->setGeometry(w, h, b, b);
    m_view.SetControlSize(width(), height(), b);
}

int C3DGraphWnd::UpdateLayout()
{
    // 0 tells the caller that there is nothing to lay out yet; C3DFrameWnd then sizes the view
    // itself.
    if (!m_geometryReady && !m_lines.Exist())
        return 0;
    if (QWidget* parent = parentWidget()) {
        m_controlRect = parent->rect();
        if (geometry() != m_controlRect)
            setGeometry(m_controlRect);
    }
    // setGeometry places the bars through resizeEvent when the size changes; this call covers the
    // case where it stays the same.
    PlaceBars();
    RequestRepaint();
    return 1;
}

void C3DGraphWnd::resizeEvent(QResizeEvent* event)
{
    // The old drawing size is read before PlaceBars gives m_view the new one.
    const int oldWidth = m_view.GlWidth(), oldHeight = m_view.GlHeight();
    const QPointF oldCentre(event->oldSize().width() / 2.0, event->oldSize().height() / 2.0);
    C3DBaseWnd::resizeEvent(event);
    PlaceBars();
    // A pending band stays over the same part of the model.
    const bool byHeight = m_view.HeightReference() || m_view.Kind() == SPHERE;
    // The band is scaled by the reference side alone: a width of 800 grown to 1000 gives a ratio
    // of 1.25, whatever the height does.
    const int before = byHeight ? oldHeight : oldWidth, after = byHeight ? m_view.GlHeight() : m_view.GlWidth();
    if (before > 0 && after > 0)
        ScaleBand(double(after) / before, oldCentre);
    m_fullPending = true;
}

// Angles, zoom and the mesh are not part of the page state, so SetPageState leaves them alone.
View3DPageState C3DGraphWnd::GetPageState() const
{
    View3DPageState s;
    s.background = m_background;
    s.gridX = m_gridStyle[0];
    s.gridY = m_gridStyle[1];
    s.cellGrid = m_cellGrid ? 1 : 0;
    s.modelColour = m_modelColour;
    s.gridZ = m_gridStyle[2];
    return s;
}

void C3DGraphWnd::SetPageState(const View3DPageState& s)
{
    bool changed = false;
    // take notes whether a value differs, so a page with equal settings asks for no new drawing
    // here.
    const auto take = [&changed](auto& member, auto value) {
        if (member != value) {
            member = value;
            changed = true;
        }
    };
    take(m_background, s.background);
    take(m_gridStyle[0], s.gridX);
    take(m_gridStyle[1], s.gridY);
    take(m_cellGrid, s.cellGrid != 0);
    take(m_modelColour, s.modelColour);
    take(m_gridStyle[2], s.gridZ);
    if (changed)
        RequestRepaint();
}

void C3DGraphWnd::SetBackgroundColour(COLORREF colour)
{
    m_background = colour;
    RequestRepaint();
}

void C3DGraphWnd::SetModelColour(COLORREF colour)
{
    m_modelColour = colour;
    RequestRepaint();
}

void C3DGraphWnd::SetGridStyle(int axis, int style)
{
    if (axis >= 0 && axis < 3)
        m_gridStyle[axis] = style;
    RequestRepaint();
}

void C3DGraphWnd::SetCellGrid(bool on)
{
    m_cellGrid = on;
    RequestRepaint();
}

bool C3DGraphWnd::IsModelView() const
{
    // Just the BOX with flag 0 shows data; a view whose kind is NONE counts as a model too.
    return !(m_view.Kind() == BOX && m_view.Flag() == 0);
}

void C3DGraphWnd::OnGeneralParamsChanged()
{
    // Lengths in the labels are written with these units, so they are refreshed before the drawing
    // is asked for.
    m_lengthUnits.Refresh();
    RequestRepaint();
}

// --- model, sensors, located events --------------------------------------------------------

void C3DGraphWnd::ResetLocatedPoints(int mode)
{
    // PreparePixel hands this mode to the geometry, so the reset comes first. Sensors and geometry
    // stay as they are, and the marks are just forgotten, not deleted.
    m_pointMode = mode;
    m_events.Reset(mode);
    m_marks.clear();
    m_cleared = false;
    if (m_view.Kind() == BOX && mode == 0 && m_view.Flag() == 0)
        m_occupancy.Clear();
}

// Prepares the geometry, then the sensors and the counting cells that depend on it, and at the end
// marks the view as ready. When memory runs out it reports the size asked for and returns before
// the view's sizes and m_geometryReady are touched.
bool C3DGraphWnd::PreparePixel(std::uint32_t L, std::uint32_t W, std::uint32_t H, std::uint32_t sensorCount,
                               const TAG_LOC_SENSOR* sensors2D, const TAG_LOC_SENSOR3D* sensors3D,
                               std::int32_t imageSize, std::int32_t* originShift, std::int32_t schemeYMin,
                               std::int32_t schemeXMin, std::uint32_t g, std::uint32_t h, COLORREF pictureBackground)
{
    const int kind = m_view.Kind();
    // The scheme minima come in as Y, X but go into this list as X, Y.
    ModelGeometry::Dimensions d{double(L), double(W), double(H), double(g), double(h),
                                originShift ? originShift[0] : 0, originShift ? originShift[1] : 0,
                                schemeXMin, schemeYMin, imageSize};
    m_geometry.Prepare(kind, m_view.Flag(), m_pointMode, d);
    if (originShift) {
        // Unique points take the vessel's head depths from the shift, which is then spent.
        originShift[0] = m_geometry.originX;
        originShift[1] = m_geometry.originY;
    }
    // The list is built aside, so the old sensors stay if memory fails.
    std::vector<ModelSensor> sensors;
    try {
        sensors.reserve(sensorCount);
    } catch (const std::bad_alloc&) {
        m_env.kernel.MemFailed("C3DGraphWnd::PreparePixel", std::size_t{sensorCount} * sizeof(ModelSensor));
        return false;
    }
    // A box takes the sensors' places in space as they come; the other kinds map scheme
    // coordinates through the geometry prepared above. Without the array for the kind the list
    // stays empty, which is no failure. Channels are stored from 1: channel 0 becomes 1.
    for (std::uint32_t i = 0; i < sensorCount; ++i) {
        ModelSensor s;
        if (kind == BOX) {
            if (!sensors3D)
                break;
            const TAG_LOC_SENSOR3D& r = sensors3D[i];
            s = {r.colour & 0xFFFFFF, {double(r.x), double(r.y), double(r.z)}, r.channel + 1, r.kind};
        } else {
            if (!sensors2D)
                break;
            const TAG_LOC_SENSOR& r = sensors2D[i];
            s = {r.colour & 0xFFFFFF, m_geometry.Map(r.x, r.y), r.channel + 1, r.kind};
        }
        sensors.push_back(s);
    }
    m_sensors = std::move(sensors);
    if (kind == BOX && m_view.Flag() != 0)
        m_background = pictureBackground;
    if (!m_events.SetupCells(m_geometry, m_env.host.ClusterSettings())) {
        m_env.kernel.MemFailed("C3DGraphWnd::PreparePixel",
                               static_cast<std::size_t>(LocatedEvents::kMaxCells) * sizeof(LocatedEvents::Cell));
        return false;
    }
    m_view.modelSize = m_geometry.size;
    m_view.halfExtent = m_geometry.halfExtent;
    if (kind == BOX) {
        m_view.boxX = m_geometry.boxX;
        m_view.boxY = m_geometry.boxY;
        m_view.boxZ = m_geometry.boxZ;
    }
    // Set before UpdateLayout, which would otherwise return at once when there are no lines.
    m_geometryReady = true;
    UpdateLayout();
    return true;
}

void C3DGraphWnd::SetZAxisMaximum()
{
    // The count is unsigned and the axis signed: a count above 2147483647 is cut to that, not
    // turned negative.
    if (m_axes[2])
        m_axes[2]->SetMaximum(static_cast<std::int32_t>(std::min<std::uint32_t>(m_events.Largest(), INT32_MAX)));
}

// Points that come before PreparePixel are dropped. Adding asks for no drawing: that is left to
// RedrawIfChanged or DrawNewPoints.
void C3DGraphWnd::AddVolumePoint(std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (m_geometryReady && m_events.AddVolumePoint(x, y, z))
        SetZAxisMaximum();
}

void C3DGraphWnd::AddSchemePoint(std::int32_t x, std::int32_t y, bool newEvent)
{
    if (m_geometryReady && m_events.AddSchemePoint(x, y, newEvent, m_geometry))
        SetZAxisMaximum();
}

// The pointer is kept, not a copy, so the mark must live until RemoveMark or ResetLocatedPoints
// lets it go.
void C3DGraphWnd::AddMark(const ModelMark* mark)
{
    m_marks.push_back(mark);
}

void C3DGraphWnd::RemoveMark(const ModelMark* mark)
{
    // Null takes the whole list off.
    if (!mark) {
        m_marks.clear();
        return;
    }
    m_marks.erase(std::remove(m_marks.begin(), m_marks.end(), mark), m_marks.end());
}

// Lines take precedence: while they exist, the located events are not touched. m_cleared lets
// RestorePoints bring back what was cleared, once.
bool C3DGraphWnd::ClearPoints()
{
    if (!m_clearAllowed)
        return false;
    if (m_lines.Exist())
        m_lines.ClearOrRestore(true, *this);
    else
        m_events.Clear();
    m_cleared = true;
    RequestRepaint();
    return true;
}

void C3DGraphWnd::RestorePoints()
{
    if (!m_clearAllowed || !m_cleared)
        return;
    if (m_lines.Exist())
        m_lines.ClearOrRestore(false, *this);
    else
        m_events.Restore();
    m_cleared = false;
    RequestRepaint();
}

void C3DGraphWnd::RedrawIfChanged()
{
    if (m_events.TakeRedraw())
        RequestRepaint();
}

void C3DGraphWnd::UpdateSensorColours()
{
    const auto count = static_cast<std::int32_t>(m_sensors.size());
    // Sensors store channels from 1, the kernel counts from 0. With 8 sensors channel 8 asks for
    // 7, while a channel of 12 lies outside and keeps its colour.
    for (ModelSensor& s : m_sensors)
        if (s.channel >= 1 && s.channel <= count)
            s.colour = m_env.kernel.H_GetChannelColor(std::uint32_t(s.channel - 1)) & 0xFFFFFF;
    RequestRepaint();
}

// --- data lines ----------------------------------------------------------------------------

bool C3DGraphWnd::CreateLinesDiff(std::uint32_t lines, std::uint32_t capacity)
{
    // Both callbacks capture this and go to the kernel: one asks whether a channel is shown, the
    // other reports a failed allocation.
    const auto shown = [this](int i) { return m_env.kernel.H_IsShowedChannel(i); };
    const auto failed = [this](const std::string& label, std::size_t bytes) { m_env.kernel.MemFailed(label, bytes); };
    m_lines.SetExtents(m_view.boxX, m_view.boxY, m_view.boxZ);
    if (!m_lines.CreateDiff(lines, capacity, *this, shown, failed))
        return false;
    // From here the view is sized for the data box instead of a prepared model, and the sensor
    // radius becomes 0.006 * 552.5246, about 3.3. A failed creation has returned before and leaves
    // both as they were.
    m_view.modelSize = kDiagonal319;
    m_geometry.sensorRadius = 0.006 * m_view.modelSize;
    UpdateLayout();
    return true;
}

// Follows the same steps as CreateLinesDiff; a change to the model size or the radius there
// belongs here too.
bool C3DGraphWnd::CreateFullLines(std::uint32_t lines, std::int32_t binX, std::int32_t binY, bool cumulative,
                                  bool allChannels)
{
    const auto shown = [this](int i) { return m_env.kernel.H_IsShowedChannel(i); };
    const auto failed = [this](const std::string& label, std::size_t bytes) { m_env.kernel.MemFailed(label, bytes); };
    m_lines.SetExtents(m_view.boxX, m_view.boxY, m_view.boxZ);
    if (!m_lines.CreateFull(lines, binX, binY, cumulative, allChannels, *this, shown, failed))
        return false;
    m_view.modelSize = kDiagonal319;
    m_geometry.sensorRadius = 0.006 * m_view.modelSize;
    UpdateLayout();
    return true;
}

void C3DGraphWnd::AddHistogramValue(std::uint32_t line, double x, double y)
{
    m_lines.AddHistogramValue(line, x, y, *this);
}

bool C3DGraphWnd::AddDependencePoint(std::uint32_t line, double x, double y, double z)
{
    return m_lines.AddDependencePoint(line, x, y, z, *this);
}

void C3DGraphWnd::UpdateAutoRange()
{
    if (m_view.Kind() != BOTTOM)
        m_lines.UpdateAutoRange(*this);
}

void C3DGraphWnd::UpdateShownChannels()
{
    const auto shown = [this](int i) { return m_env.kernel.H_IsShowedChannel(i); };
    if (m_view.Kind() != BOTTOM)
        m_lines.UpdateShown(shown, *this);
    RequestRepaint();
}

void C3DGraphWnd::SetAxisRange(int axis, bool recompute, std::int32_t minimum, std::int32_t maximum)
{
    // No repaint is asked for here, because C3DAxis::SetState repaints right after it has passed
    // the range on.
    m_lines.SetAxisRange(axis, recompute, minimum, maximum, *this);
}

void C3DGraphWnd::ClearOrRestoreData(bool clear)
{
    m_lines.ClearOrRestore(clear, *this);
    RequestRepaint();
}

void C3DGraphWnd::DrawNewPoints()
{
    // If a full drawing is pending too, paintGL does that one instead and clears both flags.
    m_incrementalPending = true;
    update();
}

// An axis that is not set gives a default reading, so a scene can be put together without axes.
AxisReading C3DGraphWnd::Reading(int axis) const
{
    return axis >= 0 && axis < 3 && m_axes[axis] ? m_axes[axis]->Reading() : AxisReading{};
}

void C3DGraphWnd::SetBounds(int axis, std::int32_t minimum, std::int32_t maximum)
{
    if (axis < 0 || axis > 2 || !m_axes[axis])
        return;
    // For a logarithmic axis the first call works with the new minimum and the old maximum; the
    // second puts the coefficients right. Neither value is checked or kept for a take-back.
    m_axes[axis]->SetMinimum(minimum);
    m_axes[axis]->SetMaximum(maximum);
}

// --- drawing -------------------------------------------------------------------------------

SceneContent C3DGraphWnd::Content()
{
    // The scene points into this object and its callbacks capture it, so it is made anew for each
    // drawing and must not outlive the view.
    SceneContent c;
    c.view = &m_view;
    c.geometry = &m_geometry;
    c.geometryReady = m_geometryReady;
    c.events = &m_events;
    c.lines = &m_lines;
    c.mesh = &m_mesh;
    c.meshLoaded = m_meshLoaded;
    c.sensors = &m_sensors;
    c.marks = &m_marks;
    c.occupancy = m_view.Kind() == BOX && m_view.Flag() == 0 ? &m_occupancy : nullptr;
    for (int i = 0; i < 3; ++i) {
        c.axes[i] = Reading(i);
        c.gridStyles[i] = m_gridStyle[i];
    }
    c.cellGrid = m_cellGrid;
    c.background = m_background;
    c.modelColour = m_modelColour;
    c.pointMode = m_pointMode;
    c.lineThickness = m_env.viewKernel.LineThickness();
    // The line summed over all channels has the total pen's colour; the others have their
    // channel's, without the top byte.
    c.lineColour = [this](int line, bool all) {
        return all ? m_env.objects.TotalPen().color : m_env.kernel.H_GetChannelColor(std::uint32_t(line)) & 0xFFFFFF;
    };
    c.channelName = [this](int channel) { return m_env.viewKernel.ChannelName(channel); };
    c.lengthText = [this](double mm) { return m_lengthUnits.FormatConverted(mm, false); };
    for (int i = 0; i < 3; ++i)
        c.bottomTitles[i] = m_env.strings.get(kBottomTitles[i]);
    return c;
}

bool C3DGraphWnd::Drawable() const
{
    return m_view.Kind() != NONE && (m_geometryReady || m_lines.Exist());
}

void C3DGraphWnd::RequestRepaint()
{
    // Without the flag paintGL would keep the old image. Several requests before the next paint
    // end in one drawing, as update merges them.
    m_fullPending = true;
    update();
}

void C3DGraphWnd::Render(int stepX, int stepY, int stepZ)
{
    m_view.AddSteps(stepX, stepY, stepZ);
    RequestRepaint();
}

void C3DGraphWnd::initializeGL()
{
    const QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context || !context->isValid()) {
        // From here on paintGL returns at once, so the message is not followed by failing
        // drawings.
        m_contextFailed = true;
        m_env.prompt.messageBox(m_env.strings.get(kContextFailed), {}, plat::MB_OK | plat::MB_ICONERROR);
    }
    m_fullPending = true;
}

void C3DGraphWnd::resizeGL(int, int)
{
    // The resized framebuffer no longer holds the old image, so new points cannot just be drawn
    // over it.
    m_fullPending = true;
}

void C3DGraphWnd::paintGL()
{
    // A band forces a full drawing, since its last outline has to go before the next one is drawn.
    const bool full = m_fullPending || BandActive();
    const bool incremental = !full && m_incrementalPending;
    // The flags are cleared before drawing, so a request made meanwhile counts for the next paint.
    m_fullPending = m_incrementalPending = false;
    if (m_contextFailed || (!full && !incremental))
        return; // the framebuffer keeps its image
    if (!Drawable()) {
        m_record = {};
        return;
    }
    SceneContent content = Content();
    QPainter painter(this);
    // The scene uses OpenGL directly under an open QPainter, which needs this pair of calls around
    // it. The labels come after the pair, as the painter itself writes them.
    painter.beginNativePainting();
    const ViewTransform transform = m_view.Screen();
    SceneRenderer::Record record = incremental ? m_renderer.DrawNewPoints(content, transform, height())
                                               : m_renderer.Render(content, transform, height(), false);
    painter.endNativePainting();
    if (!incremental) {
        DrawLabels(painter, record.labels, QRectF(0, 0, m_view.GlWidth(), m_view.GlHeight()));
        PaintBand(painter);
        m_record = std::move(record);
    } else {
        // Labels are not written when new points are added, so the record keeps those of the last
        // full drawing and takes over just these two values.
        m_record.points = record.points;
        m_record.primitives = record.primitives;
    }
}

void C3DGraphWnd::DrawLabels(QPainter& painter, std::vector<SceneRenderer::Label>& labels, const QRectF& area) const
{
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const LabelLayout::Box inside{area.left(), area.top(), area.right(), area.bottom()};
    std::vector<LabelLayout::Box> boxes;
    boxes.reserve(labels.size());
    for (const SceneRenderer::Label& label : labels) {
        const double width = metrics.horizontalAdvance(QString::fromStdString(label.text));
        // A label's y is its baseline. With an ascent of 12 and a descent of 3, y 100 gives a box
        // from 88 to 103, and adding the ascent to the top further down gives 100 back.
        boxes.push_back({label.x, label.y - metrics.ascent(), label.x + width, label.y + metrics.descent(), label.axis});
    }
    // A name moved off its mark takes a side clear of the other texts where one has the room.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i].axis != LabelLayout::kName)
            continue;
        // Names are placed in turn: each is given the new places of the names before it and the
        // first places of those after it.
        std::vector<LabelLayout::Box> others = boxes;
        others.erase(others.begin() + std::ptrdiff_t(i));
        boxes[i] = LabelLayout::PlaceName(boxes[i], {labels[i].markX, labels[i].markY, labels[i].markRadius}, inside,
                                          others);
    }
    LabelLayout::MoveLetters(boxes);
    // What is shown is decided after the moves, on the final boxes.
    const std::vector<bool> shown = LabelLayout::Shown(boxes);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The result goes back into the caller's labels, hidden ones included, so the record of
        // the drawing says where the texts stand and which were written.
        labels[i].x = boxes[i].left;
        labels[i].y = boxes[i].top + metrics.ascent();
        labels[i].written = shown[i];
        if (!shown[i])
            continue;
        const QColor colour = ToColor(labels[i].colour);
        const QString text = QString::fromStdString(labels[i].text);
        const QPointF at(labels[i].x, labels[i].y);
        if (labels[i].axis == LabelLayout::kName) {
            // A name in the model's colour stands on the model as often as beside it: an
            // outline of the opposite lightness keeps it readable on either.
            painter.setPen(qGray(colour.rgb()) > 127 ? Qt::black : Qt::white);
            // Four copies, one unit to each side, make the outline; the text itself goes over them
            // last.
            for (const QPointF d : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
                painter.drawText(at + d, text);
        }
        painter.setPen(colour);
        painter.drawText(at, text);
    }
}

QImage C3DGraphWnd::RenderImage(int w, int h, int lowerEdge)
{
    if (!Drawable())
        return {};
    m_lastImageSize = QSize(w, h);
    SceneContent content = Content();
    // A renderer of its own keeps this drawing apart from m_renderer, which serves the window.
    SceneRenderer renderer;
    SceneRenderer::Record record;
    QImage image = OffscreenRenderer::Render(renderer, content, m_view.Offscreen(w, h, lowerEdge), w, h, &record);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    // Labels are kept out of the strip at the bottom: an image 600 high with a lowerEdge of 17
    // leaves them 583.
    DrawLabels(painter, record.labels, QRectF(0, 0, w, h - lowerEdge));
    // The painter has to let go of the image before it is converted.
    painter.end();
    return image.convertToFormat(QImage::Format_RGB888);
}

// --- gestures ------------------------------------------------------------------------------

void C3DGraphWnd::ZoomToSelection(bool reset)
{
    if (reset) {
        ViewGestures::ResetZoom(m_view);
    } else if (m_geometryReady) {
        // EndZoom has cleared the band's flag but not its corners. They are normalised because the
        // band may have been drawn upwards or to the left.
        const QRect band = BandRect().normalized();
        ViewGestures::ZoomToBand(m_view, m_geometry, {band.left(), band.top(), band.right(), band.bottom()});
    }
    UpdateLayout();
    // The bars take their places from m_view again, in case the gesture has changed the angles.
    SyncScrollPositions();
    RequestRepaint();
}

void C3DGraphWnd::DragTo(QPoint point)
{
    // The grab is the one HitTest kept at the press; without it there is nothing to turn by.
    if (!m_grab)
        return;
    if (ViewGestures::DragTo(m_view, m_geometry, *m_grab, point.x(), point.y())) {
        SyncScrollPositions();
        RequestRepaint();
    }
}

bool C3DGraphWnd::HitTest(QPoint point)
{
    // The old grab goes first, so a miss leaves none. A box needs no prepared geometry to be
    // grabbed, as it may hold just lines; the other kinds do.
    m_grab.reset();
    if (!Drawable() || (!m_geometryReady && m_view.Kind() != BOX))
        return false;
    m_grab = ViewGestures::HitTest(m_view, m_geometry, point.x(), point.y());
    return m_grab.has_value();
}

// --- scroll bars and rotation --------------------------------------------------------------

void C3DGraphWnd::OnScroll(bool horizontal, int action)
{
    // Moves the position with a wrap over 0 to 360 and gathers the degrees to turn in pending. Ten
    // on from 355 gives 355 - 350 = 5, ten back from 10 gives 360.
    QScrollBar* bar = horizontal ? m_hBar : m_vBar;
    int& position = horizontal ? m_hPos : m_vPos;
    int& pending = horizontal ? m_hPending : m_vPending;
    int step = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        step = 1;
        position = position >= 360 ? 0 : position + 1;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        step = -1;
        position = position <= 0 ? 360 : position - 1;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        step = 10;
        position = position >= 350 ? position - 350 : position + 10;
        break;
    case QAbstractSlider::SliderPageStepSub:
        step = -10;
        position = position <= 10 ? position + 350 : position - 10;
        break;
    default:
        // A dragged thumb reports where it is, so the step is the distance from the last position:
        // going from 30 to 50 in several moves adds up to 20.
        step = bar->sliderPosition() - position;
        position = bar->sliderPosition();
        break;
    }
    pending += step;
    // Qt takes the bar's value from the slider position once this signal returns, so the wrapped
    // position written here replaces Qt's own, which stops at the ends.
    bar->setSliderPosition(position);
    // A drag of the thumb turns the model when it is let go; every other action at once.
    if (action != QAbstractSlider::SliderMove)
        ApplyPending(horizontal);
}

void C3DGraphWnd::ApplyPending(bool horizontal)
{
    int& pending = horizontal ? m_hPending : m_vPending;
    const int d = pending;
    // Emptied before the turn, so the same degrees are not applied twice.
    pending = 0;
    if (d == 0)
        return;
    // For an axial model with flag 0 the horizontal bar turns about Y and the upright one about Z;
    // otherwise they turn about Z and X. SyncScrollPositions and OnTimer use the same pairs and
    // have to change with it.
    const bool upright = m_view.Axial() && m_view.Flag() == 0;
    if (horizontal)
        upright ? Render(0, d, 0) : Render(0, 0, d);
    else
        upright ? Render(0, 0, d) : Render(d, 0, 0);
}

void C3DGraphWnd::ToggleRotation()
{
    m_rotating = !m_rotating;
    m_corner->setChecked(m_rotating);
    if (m_rotating) {
        m_timer->start();
    } else {
        m_timer->stop();
        // OnTimer moves m_hPos and m_vPos but not the bars, which catch up when the rotation
        // stops.
        m_hBar->setValue(m_hPos);
        m_vBar->setValue(m_vPos);
    }
}

// A tick turns the model by a degree; Qt's timer never piles ticks up behind a slow drawing.
void C3DGraphWnd::OnTimer()
{
    m_hPos = m_hPos >= 359 ? 0 : m_hPos + 1;
    m_vPos = m_vPos >= 359 ? 0 : m_vPos + 1;
    if (m_view.Axial() && m_view.Flag() == 0)
        Render(0, 1, 1);
    else
        Render(1, 0, 1);
}

void C3DGraphWnd::SyncScrollPositions()
{
    const SceneView::Angles& a = m_view.Current();
    const bool upright = m_view.Axial() && m_view.Flag() == 0;
    // Rounding can reach 360: 359.7 becomes 360, and the remainder makes it 0.
    const auto position = [](double angle) { return int(std::lround(SceneView::Wrap(angle))) % 360; };
    m_hPos = position(upright ? a.y : a.z);
    m_vPos = position(upright ? a.z : a.x);
    // setValue does not raise actionTriggered, so this does not come back as a turn through
    // OnScroll.
    m_hBar->setValue(m_hPos);
    m_vBar->setValue(m_vPos);
}

// --- commands and menu ---------------------------------------------------------------------

QMenu* C3DGraphWnd::BuildMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const bool model = IsModelView();
    for (const MenuItem& item : kMenu) {
        const bool scale = item.id == ID_X_SCALE || item.id == ID_Y_SCALE || item.id == ID_Z_SCALE;
        if (scale && model)
            continue;
        QAction* action = menu->addAction(QString::fromStdString(m_env.strings.get(item.text)));
        action->setData(item.id);
        if (scale) {
            const int axis = item.id == ID_X_SCALE ? 0 : item.id == ID_Y_SCALE ? 1 : 2;
            action->setCheckable(true);
            action->setChecked(m_axes[axis] && m_axes[axis]->State().shown != 0);
        }
        // The first two stay disabled for every kind of view; export is disabled for a model,
        // where ExportPoints would return at once.
        if (item.id == ID_SHOW_IMPULSES || item.id == ID_SECOND_Y || (item.id == ID_EXPORT && model))
            action->setEnabled(false);
        // The id is copied into the callback, as the loop's reference is gone when the entry is
        // chosen.
        connect(action, &QAction::triggered, this, [this, id = item.id] { OnCommand(id); });
    }
    return menu;
}

void C3DGraphWnd::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = BuildMenu(this);
    // popup returns with the menu still open, so the menu is on the heap and deletes itself on
    // closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void C3DGraphWnd::OnCommand(int id)
{
    switch (id) {
    case ID_X_SCALE:
    case ID_Y_SCALE:
    case ID_Z_SCALE: {
        const int axis = id == ID_X_SCALE ? 0 : id == ID_Y_SCALE ? 1 : 2;
        if (m_axes[axis])
            m_axes[axis]->ToggleScale();
        RequestRepaint();
        break;
    }
    case ID_PROPERTIES:
        OnProperties();
        break;
    case ID_ROTATE:
        ToggleRotation();
        break;
    case ID_EXPORT:
        ExportPoints();
        break;
    case ID_COPY:
        CopyToClipboard();
        break;
    // The two entries that BuildMenu disables for every view end here without an action.
    default:
        break;
    }
}

void C3DGraphWnd::OnProperties()
{
    if (!m_env.dialogHost || !m_env.paramKernel)
        return;
    // The dialog works with a reference to the owner, so the owner is declared first and destroyed
    // last.
    Graph3DParamOwner owner(*this, m_env);
    CGraphParamDlg dlg(m_env.strings, owner, *m_env.dialogHost, *m_env.paramKernel, &m_env.prompt, this);
    const int kind = m_view.Kind(), flag = m_view.Flag();
    const bool dataBoxOrBottom = (kind == BOX && flag == 0) || kind == BOTTOM;
    dlg.m_nKind = kind;
    dlg.m_n3DValueA = flag;
    dlg.m_n3DValueB = static_cast<int>(m_lines.Lines().size());
    dlg.m_bLinesAllowed = false;
    dlg.m_BackColor = m_background;
    dlg.m_LineColor = m_modelColour;
    // A model's grids are shown as 1, 1, 0 and a picture's as 0, 0, 0. These are not read back:
    // the styles are taken over just for the data box and the bottom.
    int grids[3] = {1, 1, 0};
    if (dataBoxOrBottom)
        grids[0] = m_gridStyle[0], grids[1] = m_gridStyle[1], grids[2] = m_gridStyle[2];
    else if (kind == BOX)
        grids[0] = grids[1] = 0;
    dlg.m_bGridX = grids[0] != 0;
    dlg.m_bGridY = grids[1] != 0;
    dlg.m_bGridZ = grids[2] != 0;
    // The cell grid is not offered while lines exist, and m_cellGrid then keeps its value whatever
    // the dialog returns.
    const bool cellGridOffered = dataBoxOrBottom && !m_lines.Exist();
    dlg.m_bClusterGrid = cellGridOffered && m_cellGrid;
    dlg.m_Picture.pictureShown = m_meshLoaded ? 1 : 0;
    WriteCfgUtf8(m_meshFile.string(), dlg.m_Picture.pictureFile, kTextField);
    if (DialogRunner::run(dlg) != plat::IDOK)
        return;
    m_background = dlg.m_BackColor;
    m_modelColour = dlg.m_LineColor;
    if (dataBoxOrBottom) {
        // A check box says only whether there are grid lines; a style with them stays as it was.
        const int checked[3] = {dlg.m_bGridX, dlg.m_bGridY, dlg.m_bGridZ};
        // A style of 3 stays 3 while its box is checked and becomes 0 when the box is cleared; a
        // style of 0 becomes 1 when the box is checked.
        for (int i = 0; i < 3; ++i)
            if ((m_gridStyle[i] != 0) != (checked[i] != 0))
                m_gridStyle[i] = checked[i] != 0 ? 1 : 0;
    }
    if (cellGridOffered)
        m_cellGrid = dlg.m_bClusterGrid != 0;
    if (dlg.m_Picture.pictureShown != 0) {
        const std::filesystem::path file = ReadCfgUtf8(dlg.m_Picture.pictureFile, kTextField);
        // The same file is not read again while its mesh is loaded.
        if (!m_meshLoaded || file != m_meshFile)
            ImportAse(file);
    } else if (m_meshLoaded) {
        FreeMesh();
    }
    RequestRepaint();
}

// --- mesh, export, images ------------------------------------------------------------------

void C3DGraphWnd::ImportAse(const std::filesystem::path& path)
{
    // Reading goes into a local mesh, so a file that cannot be opened leaves the loaded one in
    // place. After another failure the old mesh is dropped and none takes its place.
    AseMesh mesh;
    int error = 0;
    const AseMesh::Result result = mesh.Read(path, &error);
    if (result == AseMesh::Result::OpenFailed) {
        if (m_env.paramKernel)
            m_env.paramKernel->ShowFileError(path.string(), FileError::FromErrno(error, path));
        return;
    }
    FreeMesh();
    if (result != AseMesh::Result::Loaded)
        return; // a count the file cannot hold: no mesh, as when memory fails
    if (m_geometryReady) {
        mesh.ScaleInto(m_geometry);
    } else {
        // Without a prepared model the mesh is fitted into a temporary box with the view's
        // extents, which the constructor sets to 319 each.
        ModelGeometry box;
        box.Prepare(BOX, 1, 1, {.L = m_view.boxX, .W = m_view.boxY, .H = m_view.boxZ});
        mesh.ScaleInto(box);
    }
    m_mesh = std::move(mesh);
    m_meshLoaded = true;
    // Stored after FreeMesh, which empties m_meshFile; path must therefore not refer to that
    // member.
    m_meshFile = path;
    RequestRepaint();
}

void C3DGraphWnd::FreeMesh()
{
    m_mesh = AseMesh();
    m_meshLoaded = false;
    m_meshFile.clear();
    RequestRepaint();
}

void C3DGraphWnd::CopyToClipboard()
{
    const ImageSizes::Size size = ImageSizes::Copy(width(), height());
    const QImage image = RenderImage(size.width, size.height, BarWidth());
    if (!image.isNull())
        QApplication::clipboard()->setImage(image);
}

bool C3DGraphWnd::DrawToDC(QPainter& painter, const QRect& destination)
{
    if (!painter.device())
        return false;
    const bool byHeight = m_view.Axial() && m_view.Flag() != 0;
    const ImageSizes::Size size = ImageSizes::Drawing(width(), destination.width(), destination.height(), byHeight);
    // The image is made before the device is touched, so a failure leaves the device as it was.
    const QImage image = RenderImage(size.width, size.height, kDrawingEdge);
    if (image.isNull())
        return false;
    // This fills the whole device, not just the destination; a caller that has already painted
    // something must set a clip, as C3DFrameWnd::Draw does for its title.
    painter.fillRect(QRect(0, 0, painter.device()->width(), painter.device()->height()), Qt::white);
    const ImageSizes::Size target =
        ImageSizes::Target(size, destination.width(), destination.bottom(), painter.device()->height());
    painter.drawImage(QRect(destination.topLeft(), QSize(target.width, target.height)), image);
    return true;
}

void C3DGraphWnd::ExportPoints()
{
    if (IsModelView())
        return;
    const auto path = m_env.services.PromptSaveFile(m_env.strings.get(kExportFilter), m_env.strings.get(kExportExtension));
    if (!path)
        return;
    std::array<AxisReading, 3> axes;
    for (int i = 0; i < 3; ++i)
        axes[i] = Reading(i);
    // Lines are exported when they exist, otherwise the counting cells of the located events.
    const std::string text =
        m_lines.Exist()
            ? PointExport::LinesText(m_lines, axes, m_env.strings.get(kLinesHeader),
                                     [this](int line) { return m_env.viewKernel.ChannelName(line); })
            : PointExport::CellsText(m_events, m_env.strings.get(kCellsHeader));
    GraphTextExport::Write(*path, text);
}

// --- read-out ------------------------------------------------------------------------------

void C3DGraphWnd::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking is on, so the read-out follows the cursor without a pressed button as well.
    ShowReadout(event->position().toPoint());
    C3DBaseWnd::mouseMoveEvent(event);
}

// The status bar's panes 1 to 3: the scheme point under the cursor (arc lengths on the
// sphere) and the counting cell of a located event near it.
void C3DGraphWnd::ShowReadout(QPoint point)
{
    const int kind = m_view.Kind();
    // For a box the panes are emptied; a cursor beside another model leaves the last texts
    // standing, as the missing hit returns early.
    if (kind == NONE || kind == BOX || !m_geometryReady) {
        for (int pane = 1; pane <= 3; ++pane)
            m_env.services.SetStatusText(pane, {});
        return;
    }
    const auto hit = ModelPicking::Pick(m_view, m_geometry, point.x(), point.y());
    if (!hit)
        return;
    double x = hit->x, y = hit->y;
    // Pick gives angles on the sphere: 0.5 at a radius of 1000 makes an arc of 500.
    if (kind == SPHERE)
        x = std::round(x * m_geometry.radius), y = std::round(y * m_geometry.radius);
    const std::string unit = m_lengthUnits.GetUnitText();
    m_env.services.SetStatusText(1, "x = " + m_lengthUnits.FormatConverted(x, false) + " " + unit);
    m_env.services.SetStatusText(2, "y = " + m_lengthUnits.FormatConverted(y, false) + " " + unit);
    // An event within the larger cell size counts as the one under the cursor.
    const LocatedEvents::CellRange& r = m_events.Range();
    const double reach = std::max(r.sizeX, r.sizeY);
    std::optional<std::uint32_t> cell;
    if (kind != SPHERE) {
        const auto& points = m_events.SchemePoints();
        // Squares are compared to spare the root: 3 and 4 off with a reach of 6 gives 25 < 36, a
        // hit. The first shown event within reach wins, not the nearest.
        for (std::uint32_t i = m_events.FirstShown(); i < points.size(); ++i) {
            const double dx = points[i].x - x, dy = points[i].y - y;
            if (dx * dx + dy * dy < reach * reach) {
                cell = m_events.EventCell(i);
                break;
            }
        }
    }
    m_env.services.SetStatusText(3, CellText(cell));
}

std::string C3DGraphWnd::CellText(std::optional<std::uint32_t> cell) const
{
    const bool percent = m_events.Settings().relativeMode != 0;
    if (!cell || *cell >= m_events.Cells().size())
        return percent ? "N = 0 (0%)" : "N = 0";
    const LocatedEvents::Cell& c = m_events.Cells()[*cell];
    // In relative mode raw is the count and shown the percentage: 12 and 30 read N = 12 (30%).
    std::string text = percent ? plat::format("N = %u (%u%%)", c.raw, c.shown) : plat::format("N = %u", c.shown);
    const LocatedEvents::CellRange& r = m_events.Range();
    // The divisions below need ny and nz above 0.
    if (m_events.PointMode() == 2 || r.ny == 0 || r.nz == 0)
        return text;
    // iy runs fastest and ix slowest. With ny 10 and nz 1, cell 37 has ix 3 and iy 7; with xMin 0
    // and a cell size of 50 it covers 150 to 200 in x.
    const std::uint32_t ix = *cell / (r.nz * r.ny), iy = *cell % r.ny;
    const double x0 = r.xMin + double(ix) * r.sizeX, y0 = r.yMin + double(iy) * r.sizeY;
    const auto length = [this](double v) { return m_lengthUnits.FormatConverted(v, false); };
    text += plat::format(" (%s-%s)", length(x0), length(x0 + r.sizeX));
    text += plat::format(" x (%s-%s) %s", length(y0), length(y0 + r.sizeY), m_lengthUnits.GetUnitText());
    return text;
}
