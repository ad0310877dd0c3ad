#pragma once

#include "common/ui/GdiCanvas.h"
#include "main/graphs/AxisState.h"

#include "main/graphs/model/BufferStore.h"
#include "main/graphs/model/GraphRecords.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGraphWnd;
class GraphModel;
struct GraphAreaLook;

// One paint of a graph window: the common layers in their order, then the graph kind's own
// drawing from the model, then the additional line, the band and the region outline. On
// screen and in print alike; printing draws the legend and area labels in print units.
class LocationLayout;

class GraphPainter {
public:
    static constexpr std::size_t kMaxPolyline = 16383;

    GraphPainter(CGraphWnd& graph, GdiCanvas& dc, bool print);
    void Paint();

    // The boxed label of an area; exposed for the incremental drawing's reuse.
    void BoxedLabel(const std::string& text, COLORREF colour, GdiPoint anchor, int code);
    // Clips a value to the Y range as traces are clipped: below the minimum to the minimum,
    // above the maximum to the maximum + 1.
    static std::int32_t ClipY(std::int32_t v, const AxisState& y);

private:
    void Grid();
    void TimeMarkerLines();
    void Picture();
    void SchemeOutline();
    void CylinderOutline(const LocationLayout& layout);
    void ConeOutline(const LocationLayout& layout);
    void SphereOutline(const LocationLayout& layout);
    void BottomOutline(const LocationLayout& layout);
    // A rectangle and an ellipse of the outline from data corners.
    void OutlineRect(double x1, double y1, double x2, double y2, bool ellipse);
    // A data polygon, mapped to logical points.
    void OutlinePolygon(const std::vector<std::pair<double, double>>& points);
    void CellGrid();
    void ClassGrid();
    void Sensors();
    void SensorLabel(const SensorImage& sensor, GdiPoint centre);
    using TraceDraw = std::function<void(const GraphBuffer&, const std::vector<PointI>&, std::size_t first,
                                         std::size_t last)>;
    // Each shown trace with points, its pen selected and the indexes of its visible points.
    void ForEachTrace(const TraceDraw& draw);
    void Oscillogram();
    void TimeDependence();
    void Bars(bool noise);
    void Scatter();
    void Histogram();
    void Spectrum();
    void Areas();
    void Area(const GraphAreaLook& area, COLORREF& lastColour);
    void LocationBars();
    void LocatedPoints();
    void ClassText();
    // The first row down the right edge where a text meets no sensor's mark or name.
    int FreeRightRow(const std::string& text) const;
    // The indices of the located points from `first` to `count` that a repaint shows, ascending.
    std::vector<std::uint32_t> LastPointAtEachCentre(std::uint32_t first, std::uint32_t count) const;
    void AdditionalLine();
    void TopRightText(const std::string& text, int row);
    // Where TopRightText writes the text's row, right-aligned at its top.
    GdiPoint TopRightAnchor(const std::string& text, int row) const;

    std::int32_t OscValue(std::int32_t stored, std::int32_t channel) const;
    int Lx(double x) const;
    int Ly(double y) const;
    void FlushPolyline(std::vector<GdiPoint>& vertices);
    // Keeps the buffer under the polyline limit: merges columns first, draws only when full.
    void LimitPolyline(std::vector<GdiPoint>& vertices);
    void DrawPolyline(std::vector<GdiPoint>& vertices);
    // Fills the union of many equal point blocks of one brush as row runs; false when the
    // mapping cannot address every device pixel (the caller then draws block by block).
    bool FillBlocks(const std::vector<GdiPoint>& centres);
    void Block(GdiPoint centre);
    // The filled square of a point's block around its centre.
    GdiRect BlockRect(GdiPoint centre) const;

    CGraphWnd& g_;
    const GraphModel& m_;
    GdiCanvas& dc_;
    bool print_;
    AxisState x_;
    AxisState y_;
    bool xLog_ = false;
    bool yLog_ = false;
    // The device boxes of the sensors' marks and names drawn so far, which later texts keep off.
    std::vector<GdiRect> sensorBoxes_;
};
