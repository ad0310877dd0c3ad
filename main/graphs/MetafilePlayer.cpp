/*
 * Plays a picture's steps onto a canvas. Play saves the canvas's state while selecting the
 * defaults, runs the steps in order and puts the state back. Run either changes a drawing object
 * or mode, or checks a shape's indices, maps its points and draws it. Two independent axes carry
 * the scaling from the picture's bounds to the target.
 */
#include "main/graphs/MetafilePlayer.h"

#include "common/ui/GdiCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The canvas's state that a picture changes, kept to be put back.
struct CanvasState {
    GdiPen pen;
    GdiBrush brush;
    GdiFont font;
    int rop2;
    COLORREF textColor;
    COLORREF bkColor;
    int bkMode;
    unsigned textAlign;
};

CanvasState selectDefaults(GdiCanvas& canvas)
{
    // Each call selects a default and returns what it replaced. Braced initialisers run left to
    // right, so the order must match the fields of CanvasState.
    return {canvas.SelectPen(GdiPen{PS_SOLID, 0, RGB(0, 0, 0)}),
            canvas.SelectBrush(GdiBrush{BS_SOLID, RGB(255, 255, 255)}),
            canvas.SelectFont(GdiFont{}),
            canvas.SetROP2(R2_COPYPEN),
            canvas.SetTextColor(RGB(0, 0, 0)),
            canvas.SetBkColor(RGB(255, 255, 255)),
            canvas.SetBkMode(OPAQUE),
            canvas.SetTextAlign(TA_LEFT | TA_TOP)};
}

void restore(GdiCanvas& canvas, const CanvasState& state)
{
    canvas.SelectPen(state.pen);
    canvas.SelectBrush(state.brush);
    canvas.SelectFont(state.font);
    canvas.SetROP2(state.rop2);
    canvas.SetTextColor(state.textColor);
    canvas.SetBkColor(state.bkColor);
    canvas.SetBkMode(state.bkMode);
    canvas.SetTextAlign(state.textAlign);
}

constexpr unsigned kAlignBits = TA_RIGHT | TA_CENTER | TA_BOTTOM | TA_BASELINE;
// The difference of two clamped values is at most 2^29, which still fits 32 bits.
constexpr double kLimit = 1 << 28;

std::int32_t clampRound(double value)
{
    // NaN passes through std::clamp unchanged, and lround has no meaningful result for it, so it
    // is caught first.
    if (std::isnan(value))
        return 0;
    return static_cast<std::int32_t>(std::lround(std::clamp(value, -kLimit, kLimit)));
}

} // namespace

MetafilePlayer::MetafilePlayer(GdiCanvas& canvas, const MetafilePicture& picture, const GdiRect& target)
    : canvas_(canvas), picture_(picture)
{
    const GdiRect& from = picture.bounds;
    // Widened to double before subtracting, since the span of two 32-bit edges can overflow 32
    // bits.
    x_ = {double(from.left), double(from.right) - from.left, double(target.left), double(target.right) - target.left};
    y_ = {double(from.top), double(from.bottom) - from.top, double(target.top), double(target.bottom) - target.top};
}

double MetafilePlayer::Axis::Map(std::int32_t v) const
{
    // With from 100, fromSpan 200, to 0 and toSpan 50, v = 150 gives 0 + 50 / 200 * 50 = 12.5,
    // which Map(GdiPoint) rounds to 13. Spans of opposite sign mirror the axis.
    return to + (v - from) / fromSpan * toSpan;
}

void MetafilePlayer::Play(GdiCanvas& canvas, const MetafilePicture& picture, const GdiRect& target)
{
    // Map and Length divide by these spans, so empty bounds draw nothing; returning here also
    // leaves the canvas's state untouched.
    if (picture.bounds.right == picture.bounds.left || picture.bounds.bottom == picture.bounds.top)
        return;
    const CanvasState saved = selectDefaults(canvas);
    MetafilePlayer player(canvas, picture, target);
    for (const MetafileStep& step : picture.steps)
        player.Run(step);
    restore(canvas, saved);
}

GdiPoint MetafilePlayer::Map(GdiPoint p) const
{
    return {clampRound(x_.Map(p.x)), clampRound(y_.Map(p.y))};
}

std::int32_t MetafilePlayer::Length(std::int32_t length, bool alongY) const
{
    const Axis& axis = alongY ? y_ : x_;
    // Only the scale applies, not the offset, and a mirrored axis still gives a positive length:
    // 10 over spans 200 to -50 is |-2.5|, rounded to 3.
    return clampRound(std::fabs(length * axis.toSpan / axis.fromSpan));
}

void MetafilePlayer::Run(const MetafileStep& s)
{
    using Op = MetafileStep::Op;
    switch (s.op) {
    case Op::Pen: {
        // An index outside the table leaves the current pen selected; brushes and fonts do the
        // same.
        if (s.value >= picture_.pens.size())
            return;
        GdiPen pen = picture_.pens[s.value];
        // Pen widths follow the X scale alone, even when the two axes stretch differently.
        pen.width = Length(pen.width, false);
        canvas_.SelectPen(pen);
        return;
    }
    case Op::Brush:
        if (s.value < picture_.brushes.size())
            canvas_.SelectBrush(picture_.brushes[s.value]);
        return;
    case Op::Font: {
        if (s.value >= picture_.fonts.size())
            return;
        GdiFont font = picture_.fonts[s.value];
        // Length returns a magnitude, so the sign of the height is put back afterwards; -20 at
        // half scale becomes -10.
        font.height = (font.height < 0 ? -1 : 1) * Length(std::abs(font.height), true);
        canvas_.SelectFont(font);
        return;
    }
    case Op::TextColor: canvas_.SetTextColor(s.value); return;
    case Op::BkColor: canvas_.SetBkColor(s.value); return;
    case Op::BkMode: canvas_.SetBkMode(s.value == TRANSPARENT ? TRANSPARENT : OPAQUE); return;
    // Bits other than the alignment ones are masked off before they reach the canvas.
    case Op::TextAlign: canvas_.SetTextAlign(s.value & kAlignBits); return;
    default: break;
    }
    // Steps come from the parsers, which keep them consistent; a hand-made picture that is
    // not loses the step rather than reaching past its arrays.
    const bool box = s.op == Op::Rectangle || s.op == Op::Ellipse;
    // A box needs two corners and a polyline or polygon may be empty; the remaining shapes need
    // one point.
    const std::size_t needed = box ? 2 : s.op == Op::Polyline || s.op == Op::Polygon ? 0 : 1;
    // For text, s.count is the length of the string in picture_.text and s.value its start, so the
    // number of points is fixed at 1.
    const std::size_t count = s.op == Op::Text ? 1 : s.count;
    // Comparing count with what remains after first avoids a sum that could wrap: with 10 points,
    // first 8 and count 3, 3 exceeds 2 and the step is dropped. The order matters, as the
    // subtraction is valid only once first is known to be within the array.
    if (count < needed || s.first > picture_.points.size() || count > picture_.points.size() - s.first ||
        (s.op == Op::Text && (s.value > picture_.text.size() || s.count > picture_.text.size() - s.value)))
        return;
    // The member vector is reused so that its capacity carries over from step to step.
    mapped_.clear();
    for (const GdiPoint& p : picture_.Points(s))
        mapped_.push_back(Map(p));
    const std::vector<GdiPoint>& points = mapped_;
    switch (s.op) {
    case Op::MoveTo: canvas_.MoveTo(points[0].x, points[0].y); break;
    case Op::LineTo: canvas_.LineTo(points[0].x, points[0].y); break;
    case Op::Polyline: canvas_.Polyline(points); break;
    case Op::Polygon: canvas_.Polygon(points); break;
    case Op::Rectangle: canvas_.Rectangle(points[0].x, points[0].y, points[1].x, points[1].y); break;
    case Op::Ellipse: canvas_.Ellipse(points[0].x, points[0].y, points[1].x, points[1].y); break;
    case Op::Text: canvas_.TextOut(points[0].x, points[0].y, std::string(picture_.Text(s))); break;
    default: break;
    }
}
