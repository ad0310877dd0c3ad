#pragma once

#include "common/GdiTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A drawing surface with the integer mapping and the drawing state the graph code was written
// against: coordinates are logical units mapped to device pixels by a window (origin, extent)
// and a viewport (origin, extent) whose extents may be negative, rounded to whole pixels as the
// desktop system does (nearest, halves away from zero). Graph windows use a 2047 x 2047 window
// over the client area; a negative viewport extent turns an axis round.
//
// The drawing state (pen, brush, font, mix mode, text colours and alignment) is selected as on
// the desktop system and applies to later primitives. Each primitive goes to the subclass as
// one GdiPrimitive with its points in logical units and the state at that moment: ImageCanvas
// draws it into an image, RecordingCanvas keeps it for tests.
class GdiCanvas {
public:
    enum class Shape { Line, Polyline, Polygon, Rectangle, Ellipse, FillRect, InvertRect, Region, Text, Pixel };

    struct Primitive {
        Shape shape;
        std::vector<GdiPoint> points;   // logical; rectangles as two corners
        std::string text;               // UTF-8, for Text
        GdiPen pen;
        GdiBrush brush;
        GdiFont font;
        int rop2 = R2_COPYPEN;
        COLORREF textColor = 0;
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        unsigned textAlign = TA_LEFT | TA_TOP;
    };

    virtual ~GdiCanvas() = default;

    // Mapping.
    int SetMapMode(int mode);
    int GetMapMode() const { return mapMode_; }
    void SetWindowOrg(int x, int y) { windowOrg_ = {x, y}; }
    void SetWindowExt(int cx, int cy);
    void SetViewportOrg(int x, int y) { viewportOrg_ = {x, y}; }
    void SetViewportExt(int cx, int cy);
    GdiPoint GetWindowOrg() const { return windowOrg_; }
    GdiPoint GetWindowExt() const { return windowExt_; }
    GdiPoint GetViewportOrg() const { return viewportOrg_; }
    GdiPoint GetViewportExt() const { return viewportExt_; }
    GdiPoint LPtoDP(GdiPoint p) const;
    GdiPoint DPtoLP(GdiPoint p) const;
    // A logical length along X or Y in whole device pixels (sign dropped).
    int LengthToDevice(int logical, bool alongY) const;

    // State; each returns the previous value.
    GdiPen SelectPen(const GdiPen& pen);
    GdiBrush SelectBrush(const GdiBrush& brush);
    GdiFont SelectFont(const GdiFont& font);
    int SetROP2(int mode);
    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    unsigned SetTextAlign(unsigned align);
    const GdiPen& pen() const { return state_.pen; }
    const GdiBrush& brush() const { return state_.brush; }
    const GdiFont& font() const { return state_.font; }

    // Primitives, in logical units. Lines leave out their last point; rectangles and ellipses
    // cover left..right-1 and top..bottom-1 of the device pixels their corners map to.
    void MoveTo(int x, int y) { current_ = {x, y}; }
    GdiPoint GetCurrentPosition() const { return current_; }
    void LineTo(int x, int y);
    void Polyline(std::span<const GdiPoint> points);
    void Polygon(std::span<const GdiPoint> points);
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    void FillRect(const GdiRect& rect, const GdiBrush& brush);
    // Many rectangles of one brush as one primitive (a FillRect with a corner pair each).
    void FillRects(std::span<const GdiRect> rects, const GdiBrush& brush);
    // Inverts every pixel of the rectangle (a second call restores them).
    void InvertRect(const GdiRect& rect);
    // Fills the polygon region with alternate filling: an area enclosed an even number of
    // times stays as it was.
    void FillPolygonRegion(std::span<const GdiPoint> points, const GdiBrush& brush);
    void TextOut(int x, int y, const std::string& utf8);
    void SetPixel(int x, int y, COLORREF color);

protected:
    virtual void draw(const Primitive& primitive) = 0;

private:
    std::int32_t mapAxis(std::int32_t value, std::int32_t fromOrg, std::int32_t fromExt,
                         std::int32_t toOrg, std::int32_t toExt) const;
    void submit(Shape shape, std::vector<GdiPoint> points, std::string text = {});

    int mapMode_ = MM_TEXT;
    GdiPoint windowOrg_;
    GdiPoint windowExt_{1, 1};
    GdiPoint viewportOrg_;
    GdiPoint viewportExt_{1, 1};
    GdiPoint current_;
    Primitive state_{Shape::Line, {}, {}, {}, {}, {}, R2_COPYPEN, 0, RGB(255, 255, 255), OPAQUE,
                     TA_LEFT | TA_TOP};
};
