/*
 * Turns drawing calls in logical units into Primitive records and does the integer mapping between
 * logical and device coordinates. The selectors change state_ and hand back the old value; a
 * drawing call goes through submit(), which copies state_, adds shape, points and text, and calls
 * the subclass's draw(). Points leave here unmapped, so a subclass that needs pixels maps them
 * itself, with the origins and extents in force at that time. The extents take effect in
 * MM_ANISOTROPIC alone; in other modes they are only stored.
 */
#include "common/ui/GdiCanvas.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// numerator / denominator to the nearest integer, halves away from zero, without floating point.
std::int64_t divideRounded(std::int64_t numerator, std::int64_t denominator)
{
    // Negative extents reach this as a negative denominator. Moving the sign to the numerator lets
    // the rounding below work on magnitudes.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // Adds half the denominator before the truncating division, doubled to stay in integers: 7 / 2
    // gives (14 + 2) / 4 = 4, and -7 / 2 gives -4.
    const std::int64_t magnitude = (2 * std::llabs(numerator) + denominator) / (2 * denominator);
    return numerator < 0 ? -magnitude : magnitude;
}

std::int32_t clampToInt(std::int64_t v)
{
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

} // namespace

int GdiCanvas::SetMapMode(int mode)
{
    const int previous = mapMode_;
    mapMode_ = mode;
    return previous;
}

// A zero extent is refused, as it would make the mapping singular.
void GdiCanvas::SetWindowExt(int cx, int cy)
{
    if (cx != 0 && cy != 0)
        windowExt_ = {cx, cy};
}

void GdiCanvas::SetViewportExt(int cx, int cy)
{
    if (cx != 0 && cy != 0)
        viewportExt_ = {cx, cy};
}

// One co-ordinate from one space to the other: to = toOrg + (from - fromOrg) * toExt / fromExt,
// or a plain shift of origins outside the scaled mapping.
std::int32_t GdiCanvas::mapAxis(std::int32_t value, std::int32_t fromOrg, std::int32_t fromExt,
                                std::int32_t toOrg, std::int32_t toExt) const
{
    const std::int64_t offset = std::int64_t{value} - fromOrg;
    if (mapMode_ != MM_ANISOTROPIC)
        return clampToInt(offset + toOrg);
    // With a window extent of 2047 and a viewport extent of 600, an offset of 1000 gives 600000 /
    // 2047, rounded to 293; an extent of -600 gives -293. The divisor is not zero, because the
    // extents start at 1 and the setters refuse 0.
    return clampToInt(divideRounded(offset * toExt, fromExt) + toOrg);
}

GdiPoint GdiCanvas::LPtoDP(GdiPoint p) const
{
    return {mapAxis(p.x, windowOrg_.x, windowExt_.x, viewportOrg_.x, viewportExt_.x),
            mapAxis(p.y, windowOrg_.y, windowExt_.y, viewportOrg_.y, viewportExt_.y)};
}

// Swaps the two spaces and rounds again, so a round trip need not return the same point: at 2047
// units to 600 pixels, 1001 maps to 293, which maps back to 1000.
GdiPoint GdiCanvas::DPtoLP(GdiPoint p) const
{
    return {mapAxis(p.x, viewportOrg_.x, viewportExt_.x, windowOrg_.x, windowExt_.x),
            mapAxis(p.y, viewportOrg_.y, viewportExt_.y, windowOrg_.y, windowExt_.y)};
}

int GdiCanvas::LengthToDevice(int logical, bool alongY) const
{
    if (mapMode_ != MM_ANISOTROPIC)
        return std::abs(logical);
    const std::int64_t view = alongY ? viewportExt_.y : viewportExt_.x;
    const std::int64_t window = alongY ? windowExt_.y : windowExt_.x;
    // Origins play no part in a length. At 2047 units to 600 pixels, 10 gives 6000 / 2047, rounded
    // to 3; a short length can round to 0.
    return clampToInt(divideRounded(std::llabs(std::int64_t{logical} * view), std::llabs(window)));
}

GdiPen GdiCanvas::SelectPen(const GdiPen& pen)
{
    return std::exchange(state_.pen, pen);
}

GdiBrush GdiCanvas::SelectBrush(const GdiBrush& brush)
{
    return std::exchange(state_.brush, brush);
}

GdiFont GdiCanvas::SelectFont(const GdiFont& font)
{
    return std::exchange(state_.font, font);
}

int GdiCanvas::SetROP2(int mode)
{
    return std::exchange(state_.rop2, mode);
}

COLORREF GdiCanvas::SetTextColor(COLORREF color)
{
    return std::exchange(state_.textColor, color);
}

COLORREF GdiCanvas::SetBkColor(COLORREF color)
{
    return std::exchange(state_.bkColor, color);
}

int GdiCanvas::SetBkMode(int mode)
{
    return std::exchange(state_.bkMode, mode);
}

unsigned GdiCanvas::SetTextAlign(unsigned align)
{
    return std::exchange(state_.textAlign, align);
}

void GdiCanvas::submit(Shape shape, std::vector<GdiPoint> points, std::string text)
{
    // Works on a copy, so state_ keeps its empty points and text and holds nothing but the
    // selected state between calls.
    Primitive primitive = state_;
    primitive.shape = shape;
    primitive.points = std::move(points);
    primitive.text = std::move(text);
    draw(primitive);
}

void GdiCanvas::LineTo(int x, int y)
{
    submit(Shape::Line, {current_, {x, y}});
    // The end becomes the next start, so successive calls join up. Polyline() leaves the current
    // position alone.
    current_ = {x, y};
}

void GdiCanvas::Polyline(std::span<const GdiPoint> points)
{
    if (points.size() >= 2)
        submit(Shape::Polyline, {points.begin(), points.end()});
}

void GdiCanvas::Polygon(std::span<const GdiPoint> points)
{
    if (points.size() >= 2)
        submit(Shape::Polygon, {points.begin(), points.end()});
}

void GdiCanvas::Rectangle(int left, int top, int right, int bottom)
{
    submit(Shape::Rectangle, {{left, top}, {right, bottom}});
}

void GdiCanvas::Ellipse(int left, int top, int right, int bottom)
{
    submit(Shape::Ellipse, {{left, top}, {right, bottom}});
}

void GdiCanvas::FillRect(const GdiRect& rect, const GdiBrush& brush)
{
    // The brush travels in state_, so it is selected for this one primitive and the caller's own
    // is put back afterwards.
    const GdiBrush selected = SelectBrush(brush);
    submit(Shape::FillRect, {{rect.left, rect.top}, {rect.right, rect.bottom}});
    SelectBrush(selected);
}

void GdiCanvas::FillRects(std::span<const GdiRect> rects, const GdiBrush& brush)
{
    if (rects.empty())
        return;
    std::vector<GdiPoint> corners;
    corners.reserve(rects.size() * 2);
    for (const GdiRect& r : rects) {
        corners.push_back({r.left, r.top});
        corners.push_back({r.right, r.bottom});
    }
    const GdiBrush selected = SelectBrush(brush);
    submit(Shape::FillRect, std::move(corners));
    SelectBrush(selected);
}

void GdiCanvas::InvertRect(const GdiRect& rect)
{
    submit(Shape::InvertRect, {{rect.left, rect.top}, {rect.right, rect.bottom}});
}

void GdiCanvas::FillPolygonRegion(std::span<const GdiPoint> points, const GdiBrush& brush)
{
    // Fewer than three points enclose no area, so nothing is submitted.
    if (points.size() < 3)
        return;
    const GdiBrush selected = SelectBrush(brush);
    submit(Shape::Region, {points.begin(), points.end()});
    SelectBrush(selected);
}

void GdiCanvas::TextOut(int x, int y, const std::string& utf8)
{
    submit(Shape::Text, {{x, y}}, utf8);
}

void GdiCanvas::SetPixel(int x, int y, COLORREF color)
{
    // The pixel's colour travels as the pen colour, which is where draw() has to look for it.
    const GdiPen selected = SelectPen({PS_SOLID, 0, color});
    submit(Shape::Pixel, {{x, y}});
    SelectPen(selected);
}
