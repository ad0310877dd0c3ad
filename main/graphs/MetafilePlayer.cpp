#include "main/graphs/MetafilePlayer.h"

#include "common/ui/GdiCanvas.h"

#include <cmath>
#include <cstdlib>
#include <vector>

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

} // namespace

MetafilePlayer::MetafilePlayer(GdiCanvas& canvas, const GdiRect& bounds, const GdiRect& target)
    : canvas_(canvas), bounds_(bounds), target_(target)
{
}

void MetafilePlayer::Play(GdiCanvas& canvas, const MetafilePicture& picture, const GdiRect& target)
{
    if (picture.bounds.right == picture.bounds.left || picture.bounds.bottom == picture.bounds.top)
        return;
    const CanvasState saved = selectDefaults(canvas);
    MetafilePlayer player(canvas, picture.bounds, target);
    for (const MetafileCommand& command : picture.commands)
        player.Run(command);
    restore(canvas, saved);
}

GdiPoint MetafilePlayer::Map(GdiPoint p) const
{
    const auto axis = [](std::int32_t v, std::int32_t from0, std::int32_t from1, std::int32_t to0,
                         std::int32_t to1) {
        const double t = (static_cast<double>(v) - from0) / (static_cast<double>(from1) - from0);
        return static_cast<std::int32_t>(std::lround(to0 + t * (static_cast<double>(to1) - to0)));
    };
    return {axis(p.x, bounds_.left, bounds_.right, target_.left, target_.right),
            axis(p.y, bounds_.top, bounds_.bottom, target_.top, target_.bottom)};
}

std::int32_t MetafilePlayer::Length(std::int32_t length, bool alongY) const
{
    const double from = alongY ? bounds_.bottom - bounds_.top : bounds_.right - bounds_.left;
    const double to = alongY ? target_.bottom - target_.top : target_.right - target_.left;
    return static_cast<std::int32_t>(std::lround(std::fabs(length * to / from)));
}

void MetafilePlayer::Run(const MetafileCommand& c)
{
    using Op = MetafileCommand::Op;
    const bool box = c.op == Op::Rectangle || c.op == Op::Ellipse;
    const bool point = c.op == Op::MoveTo || c.op == Op::LineTo || c.op == Op::Text;
    if (c.points.size() < (box ? 2u : point ? 1u : 0u))
        return;
    std::vector<GdiPoint> points;
    points.reserve(c.points.size());
    for (const GdiPoint& p : c.points)
        points.push_back(Map(p));
    switch (c.op) {
    case Op::Pen: {
        GdiPen pen = c.pen;
        pen.width = Length(pen.width, false);
        canvas_.SelectPen(pen);
        break;
    }
    case Op::Brush: canvas_.SelectBrush(c.brush); break;
    case Op::Font: {
        GdiFont font = c.font;
        font.height = (font.height < 0 ? -1 : 1) * Length(std::abs(font.height), true);
        canvas_.SelectFont(font);
        break;
    }
    case Op::TextColor: canvas_.SetTextColor(c.value); break;
    case Op::BkColor: canvas_.SetBkColor(c.value); break;
    case Op::BkMode: canvas_.SetBkMode(c.value == TRANSPARENT ? TRANSPARENT : OPAQUE); break;
    case Op::TextAlign: canvas_.SetTextAlign(c.value & kAlignBits); break;
    case Op::MoveTo: canvas_.MoveTo(points[0].x, points[0].y); break;
    case Op::LineTo: canvas_.LineTo(points[0].x, points[0].y); break;
    case Op::Polyline: canvas_.Polyline(points); break;
    case Op::Polygon: canvas_.Polygon(points); break;
    case Op::Rectangle: canvas_.Rectangle(points[0].x, points[0].y, points[1].x, points[1].y); break;
    case Op::Ellipse: canvas_.Ellipse(points[0].x, points[0].y, points[1].x, points[1].y); break;
    case Op::Text: canvas_.TextOut(points[0].x, points[0].y, c.text); break;
    }
}
