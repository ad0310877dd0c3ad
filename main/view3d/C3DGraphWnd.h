#pragma once

#include "common/GdiTypes.h"
#include "main/graphs/CLengthUnits.h"
#include "main/location/TagLocElements.h"
#include "main/view3d/C3DBaseWnd.h"
#include "main/view3d/I3DAxisOwner.h"
#include "main/view3d/SceneContent.h"
#include "main/view3d/SceneRenderer.h"
#include "main/view3d/model/View3DPageState.h"
#include "main/view3d/model/ViewGestures.h"

#include <QImage>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class C3DAxis;
class QMenu;
class QScrollBar;
class QTimer;
class QToolButton;

// The OpenGL view every 3-D window shows: one of five models (vessel, sphere, box, bottom,
// cone) with its sensors, located events and counting cells, or the data box with dependence
// points or histogram bars, on scaled axes, with an imported mesh and the marks of location
// areas. The operator turns it with two scroll bars (0..360, wrapping), an automatic rotation
// (the corner button), the mouse (rubber band zoom, grab and turn) and reads the point under
// the cursor in the status bar. It copies, prints and exports itself.
//
// The 3-D window that owns it sets the model kind, the three axes and the data; the view draws
// nothing while its kind is 0 or before its model or lines exist.
class C3DGraphWnd : public C3DBaseWnd, public I3DAxisOwner, public ILineAxes {
    Q_OBJECT
public:
    enum Command : int {
        ID_ROTATE = 1,
        ID_SHOW_IMPULSES = 32775,
        ID_Z_SCALE = 32796,
        ID_X_SCALE = 32801,
        ID_Y_SCALE = 32802,
        ID_PROPERTIES = 32803,
        ID_SECOND_Y = 32891,
        ID_EXPORT = 32949,
        ID_COPY = 32952,
    };
    static constexpr COLORREF kDefaultBackground = 0x464646;
    static constexpr COLORREF kDefaultModel = 0x787878;
    static constexpr COLORREF kPictureModel = 0x242424;
    // The drawing's lower edge in printed and page images.
    static constexpr int kDrawingEdge = 15;

    C3DGraphWnd(GraphEnvironment& env, QWidget* parent = nullptr);
    ~C3DGraphWnd() override;

    // --- set-up ------------------------------------------------------------------------------
    void SetModelKind(int kind, int flag);
    // Places the view over `rect` (or 0, 0, 20, 20) with its background (0: dark grey).
    bool Create(const QRect* rect, COLORREF background);
    void SetAxes(C3DAxis* x, C3DAxis* y, C3DAxis* z);
    // The 3-D window's permission to clear and restore the shown events.
    void SetClearAllowed(bool allowed) { m_clearAllowed = allowed; }
    // Fills the parent and lays out the GL area, the scroll bars and the corner button; 0 when
    // there is nothing to lay out yet.
    int UpdateLayout();
    View3DPageState GetPageState() const;
    void SetPageState(const View3DPageState& state);
    void SetBackgroundColour(COLORREF colour);
    // True for the models; false for the data box, whose axes carry scales.
    bool IsModelView() const;
    void OnGeneralParamsChanged();

    // --- model, sensors, located events (location model windows) -----------------------------
    void ResetLocatedPoints(int mode);
    bool PreparePixel(std::uint32_t L, std::uint32_t W, std::uint32_t H, std::uint32_t sensorCount,
                      const TAG_LOC_SENSOR* sensors2D, const TAG_LOC_SENSOR3D* sensors3D, std::int32_t imageSize,
                      std::int32_t* originShift, std::int32_t schemeYMin, std::int32_t schemeXMin, std::uint32_t g,
                      std::uint32_t h, COLORREF pictureBackground);
    void AddVolumePoint(std::int32_t x, std::int32_t y, std::int32_t z);
    void AddSchemePoint(std::int32_t x, std::int32_t y, bool newEvent);
    void AddMark(const ModelMark* mark);
    // Removes every occurrence of the mark, or every mark when given none.
    void RemoveMark(const ModelMark* mark);
    bool ClearPoints();
    void RestorePoints();
    bool Cleared() const { return m_cleared; }
    void RedrawIfChanged();
    void UpdateSensorColours();

    // --- data lines (dependence and histogram windows) ---------------------------------------
    bool CreateLinesDiff(std::uint32_t lines, std::uint32_t capacity);
    bool CreateFullLines(std::uint32_t lines, std::int32_t binX, std::int32_t binY, bool cumulative, bool allChannels);
    void AddHistogramValue(std::uint32_t line, double x, double y);
    bool AddDependencePoint(std::uint32_t line, double x, double y, double z);
    void UpdateAutoRange();
    void UpdateShownChannels();
    void SetAxisRange(int axis, bool recompute, std::int32_t minimum, std::int32_t maximum) override;
    void ClearOrRestoreData(bool clear);
    // Draws only the points added since the last drawing, over the image kept.
    void DrawNewPoints();

    // --- drawing and gestures ----------------------------------------------------------------
    // Turns the model by the steps (degrees) and draws it again.
    void Render(int stepX, int stepY, int stepZ);
    void ZoomToSelection(bool reset) override;
    void DragTo(QPoint point) override;
    bool HitTest(QPoint point) override;

    // --- mesh, export, images ----------------------------------------------------------------
    void ImportAse(const std::filesystem::path& path);
    void FreeMesh();
    bool MeshLoaded() const { return m_meshLoaded; }
    const std::filesystem::path& MeshFile() const { return m_meshFile; }
    void CopyToClipboard();
    // Renders the view off-screen and draws it into the destination of any painter (a printer
    // too); false when no off-screen image could be made.
    bool DrawToDC(QPainter& painter, const QRect& destination);
    void ExportPoints();
    // The view rendered off-screen on white, w x h pixels, the drawing starting `lowerEdge`
    // pixels above the image's bottom.
    QImage RenderImage(int w, int h, int lowerEdge);
    // The size of the last off-screen image.
    QSize LastImageSize() const { return m_lastImageSize; }

    // --- commands ----------------------------------------------------------------------------
    void OnCommand(int id);
    // The context menu as the right button shows it (not shown here).
    QMenu* BuildMenu(QWidget* parent);
    void OnProperties();
    void ToggleRotation();
    bool Rotating() const { return m_rotating; }
    int HorizontalPosition() const { return m_hPos; }
    int VerticalPosition() const { return m_vPos; }
    QScrollBar* HorizontalBar() const { return m_hBar; }
    QScrollBar* VerticalBar() const { return m_vBar; }
    QToolButton* CornerButton() const { return m_corner; }

    // --- what the view holds -----------------------------------------------------------------
    const SceneView& View() const { return m_view; }
    SceneView& View() { return m_view; }
    const ModelGeometry& Geometry() const { return m_geometry; }
    const LocatedEvents& Events() const { return m_events; }
    const DataLines& Lines() const { return m_lines; }
    const std::vector<ModelSensor>& Sensors() const { return m_sensors; }
    COLORREF Background() const { return m_background; }
    COLORREF ModelColour() const { return m_modelColour; }
    void SetModelColour(COLORREF colour);
    int GridStyle(int axis) const { return m_gridStyle[axis]; }
    void SetGridStyle(int axis, int style);
    bool CellGrid() const { return m_cellGrid; }
    void SetCellGrid(bool on);
    C3DAxis* Axis(int index) const { return m_axes[index]; }
    // The last drawing's record: primitives, points and the labels written over it.
    const SceneRenderer::Record& LastRecord() const { return m_record; }
    // Everything a drawing reads, as it stands.
    SceneContent Content();

    // ILineAxes and I3DAxisOwner
    AxisReading Reading(int axis) const override;
    void SetBounds(int axis, std::int32_t minimum, std::int32_t maximum) override;
    void RepaintView() override { RequestRepaint(); }
    QWidget* DialogParent() override { return this; }

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void RequestRepaint() override;

private:
    bool Drawable() const;
    void PlaceBars();
    void OnScroll(bool horizontal, int action);
    void ApplyPending(bool horizontal);
    void OnTimer();
    // The scroll positions from the current angles, after a zoom or a grab.
    void SyncScrollPositions();
    void ShowReadout(QPoint point);
    std::string CellText(std::optional<std::uint32_t> cell) const;
    void SetZAxisMaximum();
    // Writes the texts that stand apart (LabelLayout) and marks them written.
    // Writes the labels inside `area` (the part of the drawing the view shows, pixels).
    void DrawLabels(QPainter& painter, std::vector<SceneRenderer::Label>& labels, const QRectF& area) const;
    int BarWidth() const;

    std::array<C3DAxis*, 3> m_axes{};
    SceneView m_view;
    ModelGeometry m_geometry;
    bool m_geometryReady = false;
    LocatedEvents m_events;
    DataLines m_lines;
    AseMesh m_mesh;
    bool m_meshLoaded = false;
    std::filesystem::path m_meshFile;
    std::vector<ModelSensor> m_sensors;
    std::vector<const ModelMark*> m_marks;
    VoxelOccupancy m_occupancy;
    COLORREF m_background = kDefaultBackground;
    COLORREF m_modelColour = kDefaultModel;
    int m_pointMode = 1;
    bool m_cleared = false;
    bool m_clearAllowed = false;
    bool m_rotating = false;
    int m_hPos = 0, m_vPos = 0;
    int m_hPending = 0, m_vPending = 0;
    std::optional<ViewGestures::Anchor> m_grab;
    CLengthUnits m_lengthUnits;
    SceneRenderer m_renderer;
    SceneRenderer::Record m_record;
    bool m_fullPending = true;
    bool m_incrementalPending = false;
    bool m_contextFailed = false;
    QSize m_lastImageSize;
    QScrollBar* m_hBar = nullptr;
    QScrollBar* m_vBar = nullptr;
    QToolButton* m_corner = nullptr;
    QTimer* m_timer = nullptr;
};
