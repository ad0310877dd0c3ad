#pragma once

#include "main/graphs/CLengthUnits.h"
#include "main/graphs/CLineLegend.h"
#include "main/graphs/CViewWnd.h"
#include "main/graphs/GraphPicture.h"
#include "main/graphs/model/GraphModel.h"

#include <functional>
#include <memory>
#include <vector>

class CAxisWnd;
class QMenu;

// The plotting window of a graph frame: paints its graph model by kind, lets the operator
// drag thresholds and trigger markers, select impulses in the band or the region polygon,
// read values under the mouse, and export the data as text. New data are drawn at once into
// the backing image (AddValues, new scatter points) without a full repaint.
class CGraphWnd : public CViewWnd, public IImmediateDraw {
    Q_OBJECT
public:
    static constexpr int ID_SHOW_IMPULSES = 32775;
    static constexpr int ID_X_SCALE = 32801;
    static constexpr int ID_Y_SCALE = 32802;
    static constexpr int ID_Z_SCALE = 32796;
    static constexpr int ID_SECOND_Y_SCALE = 32891;
    static constexpr int ID_PROPERTIES = 32803;
    static constexpr int ID_EXPORT = 32949;
    static constexpr int ID_COPY = 32952;
    static constexpr std::uint32_t kThresholdText = 20220;

    CGraphWnd(GraphEnvironment& env, QWidget* parent, IGraphFrame& frame);
    ~CGraphWnd() override;

    GraphModel& Model() { return m_model; }
    const GraphModel& Model() const { return m_model; }
    CLineLegend& Legend() { return m_legend; }
    GraphEnvironment& Env() const { return m_env; }
    CAxisWnd* XAxis() const;
    CAxisWnd* YAxis() const;
    CAxisWnd* SecondYAxis() const;

    // --- layout ----------------------------------------------------------------------------
    void SetEqualScales(bool on);
    // Sets the mapping again for the client area (after the general parameters changed, or
    // after the axis dialog).
    void Relayout();
    void SetPointSize(int pixels) { m_pointSize = pixels; }

    // --- painting --------------------------------------------------------------------------
    void Paint(GdiCanvas& dc, bool print);
    // Draws into a rectangle of another canvas (printing, copying) and maps back.
    void Draw(GdiCanvas& dc, const GdiRect& target, bool print);
    struct PixelSizes {
        int onePixel = 1;
        int pointW = 1, pointH = 1;
        int innerW = 2, innerH = 2;
        int outerW = 4, outerH = 4;
    };
    const PixelSizes& Pixels() const { return m_px; }
    const GdiPen& GraphPen() const { return m_graphPen; }
    GdiCanvas& ScreenCanvas() { return canvas(); }
    // The picture the settings name, read when its file changed; null when none is shown.
    const MetafilePicture* Picture() { return m_picture.Get(m_model.GetGraphSettings()); }
    // Draws the picture Picture() gave, stretched over the target (logical units).
    void DrawPicture(GdiCanvas& dc, const GdiRect& target) { m_picture.Draw(dc, target); }

    // --- new data drawn at once ------------------------------------------------------------
    // n intervals of values, interval after interval with one value per line or bar. A time
    // dependence puts interval k at place at[k] of its time axis (none: after the last one),
    // so that a pause shows as a gap.
    void AddValues(std::uint32_t n, const std::int32_t* values, const std::uint32_t* at = nullptr);
    void DrawNewPoints();
    void DrawNewPoint(int series, bool hasPrevious, double prevX, double prevY, double x,
                      double y) override;
    void DrawCounterText(const std::string& text) override;

    // --- impulses and markers --------------------------------------------------------------
    void SelectImpulses();
    void OnShowImpulses();
    void ShowImpulses(std::uint32_t count, const std::uint32_t* pairs);
    void HideImpulses();
    void MarkImpulsePoints(GdiCanvas& dc);
    void MarkLocatedImpulses(GdiCanvas& dc);
    void MarkImpulseBars(GdiCanvas& dc, bool print);
    void AddTimeMarker(double t);
    void ClearTimeMarkers();
    const std::vector<std::uint32_t>& TimeMarkers() const { return m_timeMarkers; }
    // Whether the item under the mouse is highlighted (for the painter).
    bool HasHighlight() const;
    GdiRect Highlight() const { return m_highlight; }

    // --- commands --------------------------------------------------------------------------
    QMenu* BuildMenu(QWidget* parent);
    void OnCommand(int id);
    void OnProperties();
    // Exports to the file the operator names; false when nothing was written.
    bool ExportText();
    // The oscilloscope window that owns the traces hears of trigger-marker moves.
    using MarkerMoved = std::function<void(std::int32_t channel, std::int32_t shift)>;
    void SetMarkerMovedHandler(MarkerMoved handler) { m_markerMoved = std::move(handler); }
    // The window that owns an oscillogram may replace the third read-out pane with its own.
    using CursorValues = std::function<void(std::string& pane3)>;
    void SetCursorValuesHandler(CursorValues handler) { m_cursorValues = std::move(handler); }
    // The read-out for a point of the client area (what the status panes show).
    void ShowReadout(QPoint point);

    // Conversions through the axes' log scales.
    int AxisToLogical(bool alongX, double v) const;
    int LogToLogicalX(double v) const;
    int LogToLogicalY(double v) const;

protected:
    void SetPixelScale(double kx, double ky) override;
    void EndMouseMode() override;
    void PaintView(GdiCanvas& dc) override;
    void OnSize() override;
    void OnLButtonDown(Qt::KeyboardModifiers mods, QPoint point) override;
    void OnLButtonUp(Qt::KeyboardModifiers mods, QPoint point) override;
    void OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint point) override;
    void OnRButtonDown(QPoint point) override;

private:
    // The range the graph itself needs: for a scheme, its extent with its margins.
    GraphDataRect OwnRange() const;
    void DrawStep(GdiCanvas& dc, const GraphLine& line, std::size_t index, std::uint32_t prevCount,
                  std::uint32_t n);
    bool HoverThreshold(QPoint point);
    bool HoverMarker(QPoint point);
    void DragMarker(QPoint point);
    void DragThreshold(QPoint point);
    void HighlightUnder(QPoint point);
    void ClearHighlight();
    void InvertMarks(GdiCanvas& dc, const std::vector<GdiPoint>& centres);
    bool InsideSelection(double x, double y, const GraphDataRect* band,
                         const std::vector<GdiPoint>* polygon) const;

    GraphModel m_model;
    GraphPicture m_picture;
    CLengthUnits m_lengthUnits;
    CLineLegend m_legend;
    PixelSizes m_px;
    int m_pointSize = 3;
    int m_hoverThreshold = -1;
    bool m_thresholdDrag = false;
    int m_hoverMarker = -1;
    bool m_markerDrag = false;
    int m_dragLast = 0;
    std::vector<std::uint32_t> m_timeMarkers;
    bool m_equalScales = false;
    GdiPen m_graphPen{PS_SOLID, 0, RGB(96, 114, 114)};
    GdiRect m_highlight;
    bool m_cursorSaved = false;
    double m_readoutThreshold = 0;
    MarkerMoved m_markerMoved;
    CursorValues m_cursorValues;
};
