#pragma once

#include "common/RoundToInt.h"
#include "common/ui/CanvasWidget.h"
#include "main/graphs/model/IGraphFrame.h"

#include <vector>

class CGraphFrameWnd;
struct GraphEnvironment;
class QMouseEvent;

// The base of every 2-D plotting surface (the graph and its axis windows): a fixed logical
// space of 2047 x 2047 units over the client area mapped onto the visible data range, the
// background, the rubber band, zooming into the band and back, shifting the range with the
// mouse and the application's region polygon. Everything is drawn through the widget's
// canvas: a full repaint redraws the backing image, the band and polygon are XOR-drawn into
// it at once.
class CViewWnd : public CanvasWidget {
    Q_OBJECT
public:
    static constexpr int kLogicalExtent = 2047;
    static constexpr int kMinBand = 10;
    static constexpr std::uint32_t kCreateFailedText = 20137;

    enum Role { ROLE_X_AXIS = 0, ROLE_Y_AXIS = 1, ROLE_GRAPH = 2 };

    CViewWnd(GraphEnvironment& env, QWidget* parent);

    // Colours and range of the view; a background of 0 is dark grey.
    void Create(const GraphDataRect& data, COLORREF background, COLORREF text, int cursorKind);
    void SetFrame(CGraphFrameWnd* frame) { m_frame = frame; }
    CGraphFrameWnd* Frame() const { return m_frame; }

    // --- mapping ---------------------------------------------------------------------------
    void SetDataRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    GraphDataRect GetDataRect() const { return m_data; }
    void SetMapping(GdiCanvas& dc, const GraphDataRect& data, int clientWidth, int clientHeight);
    void SetPrintMapping(GdiCanvas& dc, const GraphDataRect& data, const GdiRect& target,
                         bool printScale);
    // Maps the widget's own canvas again for its current size.
    void Remap();
    int ToLogicalX(std::int32_t x, bool relative) const;
    int ToLogicalY(std::int32_t y, bool relative) const;
    // Inline: a scatter maps every one of its points.
    int ToLogicalX(double x) const { return RoundToInt((x - m_xOrigin) * m_xScale); }
    int ToLogicalY(double y) const { return RoundToInt((y - m_yOrigin) * m_yScale); }
    GdiPoint LogicalToData(GdiPoint logical) const;
    double XScale() const { return m_xScale; }
    double YScale() const { return m_yScale; }
    std::int32_t XOrigin() const { return m_xOrigin; }
    std::int32_t YOrigin() const { return m_yOrigin; }

    // --- display settings ------------------------------------------------------------------
    void SetBackColor(COLORREF color, bool repaint);
    void SetTextColor(COLORREF color, bool repaint);
    void SetPlotStyle(int style, bool repaint);
    void SetGrid(bool x, bool y, bool repaint);
    void SetClusterGrid(bool on, bool repaint);
    void SetViewRole(int role) { m_role = role; }
    COLORREF BackColor() const { return m_backColor; }
    COLORREF TextColor() const { return m_textColor; }
    int PlotStyle() const { return m_plotStyle; }
    bool GridX() const { return m_gridX; }
    bool GridY() const { return m_gridY; }
    bool ClusterGrid() const { return m_clusterGrid; }
    void SetParamCodes(std::int32_t x, std::int32_t y) { m_xParam = x, m_yParam = y; }

    // --- rubber band and zoom --------------------------------------------------------------
    bool IsBandShown() const { return m_bandShown; }
    void DrawRubberBand(GdiCanvas& dc);
    void DrawRubberBand();
    void DropBand();
    GraphDataRect GetZoomRect() const;
    void ZoomToBand(bool zoomX, bool zoomY);
    void ZoomBack();
    void ClearZoomHistory() { m_zoomHistory.clear(); }
    std::size_t ZoomHistorySize() const { return m_zoomHistory.size(); }

    // --- region polygon --------------------------------------------------------------------
    bool IsDrawingPolygon() const { return m_polyDrawing; }
    bool IsPolygonClosed() const { return m_polyClosed; }
    void DrawPolygon(GdiCanvas& dc);
    void DrawPolygonSegment();
    void FillPolygon(GdiCanvas& dc);
    void ClosePolygon(bool cancel);
    void StorePolygonMapping();

    // Marks the whole view for a repaint from its data.
    void Invalidate();
    // Repaints at once (the backing image), as an update of the window would.
    void RepaintNow();

protected:
    virtual void SetPixelScale(double kx, double ky) = 0;
    virtual void EndMouseMode() = 0;
    // Draws the whole view into the canvas (the background is already there).
    virtual void PaintView(GdiCanvas& dc) = 0;
    virtual void OnSize() {}

    virtual void OnLButtonDown(Qt::KeyboardModifiers mods, QPoint point);
    virtual void OnLButtonUp(Qt::KeyboardModifiers mods, QPoint point);
    virtual void OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint point);
    // A view without a context menu ignores the right button.
    virtual void OnRButtonDown(QPoint) {}

    bool IsPanning() const { return m_panning; }
    GdiPoint DeviceToLogical(QPoint point);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    GraphEnvironment& m_env;
    CGraphFrameWnd* m_frame = nullptr;
    int m_role = ROLE_GRAPH;

private:
    void StartOrMoveBand(QPoint point);
    void PanTo(QPoint point);
    void PolygonMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint point);
    void PolygonButtonDown(QPoint point);
    void DrawRubberLine();
    void ApplyShownLimits(std::int32_t bottom, std::int32_t top);

    bool m_bandShown = false;
    bool m_polyDrawing = false;
    bool m_polyClosed = false;
    std::int32_t m_xParam = 0;
    std::int32_t m_yParam = 0;
    GraphDataRect m_data;
    GdiPoint m_band1, m_band2;
    GdiPoint m_mouse;
    bool m_panning = false;
    COLORREF m_textColor = 0;
    COLORREF m_backColor = RGB(70, 70, 70);
    int m_plotStyle = 1;
    bool m_gridX = true;
    bool m_gridY = true;
    bool m_clusterGrid = false;
    std::int32_t m_xOrigin = 0;
    std::int32_t m_yOrigin = 0;
    double m_xScale = 1.0;
    double m_yScale = 1.0;
    std::vector<GraphDataRect> m_zoomHistory;
    bool m_needsPaint = true;
};
