/*
 * Turns the calls of a metafile parser into the steps and arrays of a picture. Coordinates are
 * mapped as they arrive, so a later change of mapping leaves earlier points alone. All points
 * share one array, and shapeStart_ marks where the open shape begins in it; since single points
 * and texts move that mark, the AddPoint calls of a shape must run unbroken up to EndShape.
 * Objects wait in the slot table and reach the picture when first selected. TakeInto comes last.
 */
#include "main/graphs/files/MetafileBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using Op = MetafileStep::Op;

// Picture co-ordinates stay well inside 32 bits, so later scaling onto a canvas can't wrap.
constexpr double kCoordinateLimit = 1 << 28;

std::int32_t clampRound(double value)
{
    // std::clamp lets NaN through, and lround has no defined result for it. Infinities become the
    // limit. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (std::isnan(value))
        return 0;
    return static_cast<std::int32_t>(std::lround(std::clamp(value, -kCoordinateLimit, kCoordinateLimit)));
}

} // namespace

MetafileBuilder::MetafileBuilder(std::size_t slots) : objects_(std::min(slots, kMaxObjects))
{
    // The array has no initial value of its own, and SelectStock relies on kNotKept to tell a key
    // not seen yet.
    stockKept_.fill(kNotKept);
}

MetafileBuilder::Object MetafileBuilder::PenObject(int style, std::int32_t width, COLORREF colour)
{
    Object object;
    object.kind = Object::Kind::Pen;
    // A negative width becomes 0, and the mask keeps the three colour bytes, dropping the flag
    // byte of a COLORREF.
    object.pen = GdiPen{style >= 0 && style <= PS_NULL ? style : PS_SOLID, std::max(width, 0), colour & 0xFFFFFFu};
    return object;
}

MetafileBuilder::Object MetafileBuilder::BrushObject(bool null, COLORREF colour)
{
    Object object;
    object.kind = Object::Kind::Brush;
    object.brush = GdiBrush{null ? BS_NULL : BS_SOLID, colour & 0xFFFFFFu};
    return object;
}

MetafileBuilder::Object MetafileBuilder::FontObject(std::int32_t height, std::int32_t weight, bool italic,
                                                    bool underline, bool strikeOut, std::string faceName) const
{
    Object object;
    object.kind = Object::Kind::Font;
    // Widened to 64 bits first, because the magnitude of the smallest 32-bit height doesn't fit in
    // 32 bits.
    const std::int64_t magnitude = std::min<std::int64_t>(std::abs(std::int64_t{height}),
                                                          std::numeric_limits<std::int32_t>::max());
    // The sign is set aside and put back because GDI gives it a meaning: negative is character
    // height, positive is cell height. At a scale of 0.5, -20 becomes -10.
    object.font.height = (height < 0 ? -1 : 1) * MapLength(static_cast<std::int32_t>(magnitude), true);
    object.font.weight = weight;
    object.font.italic = italic;
    object.font.underline = underline;
    object.font.strikeOut = strikeOut;
    object.font.faceName = std::move(faceName);
    return object;
}

void MetafileBuilder::Create(std::size_t index, Object object)
{
    // A new Slot starts as not kept, so an object put in a used slot gets its own entry in the
    // picture when selected.
    objects_.Put(index, Slot{std::move(object)});
}

std::optional<std::size_t> MetafileBuilder::CreateInFreeSlot(Object object)
{
    return objects_.PutInLowestEmpty(Slot{std::move(object)});
}

// Selecting an empty slot, an index outside the table or an object of kind Other makes no step, so
// the previous selection stays in force.
void MetafileBuilder::Select(std::size_t index)
{
    Slot* slot = objects_.Find(index);
    if (!slot || slot->object.kind == Object::Kind::Other)
        return;
    if (slot->kept == kNotKept)
        slot->kept = Keep(slot->object);
    SelectKept(slot->object.kind, slot->kept);
}

// The key alone identifies the object: once a key is kept, the object passed with it later is not
// looked at beyond its kind. A caller must therefore use one key per object.
void MetafileBuilder::SelectStock(std::size_t key, const Object& object)
{
    if (key >= kStockKeys || object.kind == Object::Kind::Other)
        return;
    if (stockKept_[key] == kNotKept)
        stockKept_[key] = Keep(object);
    SelectKept(object.kind, stockKept_[key]);
}

std::uint32_t MetafileBuilder::Keep(const Object& object)
{
    switch (object.kind) {
    case Object::Kind::Pen:
        picture_.pens.push_back(object.pen);
        return static_cast<std::uint32_t>(picture_.pens.size() - 1);
    case Object::Kind::Brush:
        picture_.brushes.push_back(object.brush);
        return static_cast<std::uint32_t>(picture_.brushes.size() - 1);
    case Object::Kind::Font:
        picture_.fonts.push_back(object.font);
        return static_cast<std::uint32_t>(picture_.fonts.size() - 1);
    case Object::Kind::Other:
        break;
    }
    return kNotKept;
}

void MetafileBuilder::SelectKept(Object::Kind kind, std::uint32_t kept)
{
    // Everything but pens and brushes counts as a font here; both callers turn Other away
    // beforehand.
    const Op op = kind == Object::Kind::Pen ? Op::Pen : kind == Object::Kind::Brush ? Op::Brush : Op::Font;
    Step(op, kept, 0, 0);
}

void MetafileBuilder::Delete(std::size_t index)
{
    // The picture has its own copy of a selected object, so steps already made stay valid, and the
    // slot is free for the next creation.
    objects_.Remove(index);
}

// The sign is kept, so extents of opposite sign mirror the axis. A window extent of 200 on a
// target extent of 100 gives 0.5; a zero window extent gives 1 instead of a division by zero.
double MetafileBuilder::Scale(bool alongY) const
{
    const std::int32_t window = alongY ? windowExt_.y : windowExt_.x;
    const std::int32_t target = alongY ? targetExt_.y : targetExt_.x;
    if (!scaling_ || window == 0)
        return 1.0;
    return static_cast<double>(target) / window;
}

GdiPoint MetafileBuilder::Map(std::int32_t x, std::int32_t y) const
{
    // The subtraction is done in double, where 32-bit values can't overflow. With window origin
    // 10, target origin 100 and scale 0.5, x 30 becomes 110.
    return {clampRound(targetOrg_.x + (static_cast<double>(x) - windowOrg_.x) * Scale(false)),
            clampRound(targetOrg_.y + (static_cast<double>(y) - windowOrg_.y) * Scale(true))};
}

std::int32_t MetafileBuilder::MapLength(std::int32_t length, bool alongY) const
{
    // A mirrored axis must not make a length negative.
    return clampRound(length * std::fabs(Scale(alongY)));
}

void MetafileBuilder::Step(Op op, std::uint32_t value, std::size_t first, std::size_t count)
{
    picture_.steps.push_back(
        MetafileStep{op, value, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(count)});
}

void MetafileBuilder::SetValue(Op op, std::uint32_t value)
{
    Step(op, value, 0, 0);
}

void MetafileBuilder::Point(Op op, std::int32_t x, std::int32_t y)
{
    // The current position is kept in logical units, while the picture gets the mapped point.
    current_ = {x, y};
    picture_.points.push_back(Map(x, y));
    Step(op, 0, picture_.points.size() - 1, 1);
    // Moves the mark past this point, or the next shape would count it as its own.
    shapeStart_ = picture_.points.size();
}

void MetafileBuilder::MoveTo(std::int32_t x, std::int32_t y)
{
    Point(Op::MoveTo, x, y);
}

void MetafileBuilder::LineTo(std::int32_t x, std::int32_t y)
{
    Point(Op::LineTo, x, y);
}

void MetafileBuilder::AddPoint(std::int32_t x, std::int32_t y)
{
    picture_.points.push_back(Map(x, y));
}

void MetafileBuilder::EndShape(Op op)
{
    // With the mark at 7 and 8 points in the array the count is 1: the array is cut back to 7 and
    // no step is made.
    const std::size_t count = picture_.points.size() - shapeStart_;
    if (count < 2)
        picture_.points.resize(shapeStart_);
    else
        Step(op, 0, shapeStart_, count);
    shapeStart_ = picture_.points.size();
}

void MetafileBuilder::Box(Op op, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    AddPoint(left, top);
    AddPoint(right, bottom);
    EndShape(op);
}

void MetafileBuilder::Text(std::int32_t x, std::int32_t y, std::string_view utf8)
{
    picture_.points.push_back(Map(x, y));
    // The text's offset is the length before the append, so the step has to come first.
    Step(Op::Text, static_cast<std::uint32_t>(picture_.text.size()), picture_.points.size() - 1, utf8.size());
    picture_.text += utf8;
    shapeStart_ = picture_.points.size();
}

void MetafileBuilder::Reserve(std::size_t fileBytes)
{
    // A record that makes a step takes 8 bytes or more, and a point 4 bytes or more.
    picture_.steps.reserve(fileBytes / 8);
    picture_.points.reserve(fileBytes / 4);
}

void MetafileBuilder::TakeInto(MetafilePicture& picture)
{
    // A moved vector takes its capacity along, and Reserve asked for the worst case, so the
    // trimming comes before the moves.
    picture_.steps.shrink_to_fit();
    picture_.points.shrink_to_fit();
    picture_.pens.shrink_to_fit();
    picture_.brushes.shrink_to_fit();
    picture_.fonts.shrink_to_fit();
    picture_.text.shrink_to_fit();
    picture.steps = std::move(picture_.steps);
    picture.points = std::move(picture_.points);
    picture.pens = std::move(picture_.pens);
    picture.brushes = std::move(picture_.brushes);
    picture.fonts = std::move(picture_.fonts);
    picture.text = std::move(picture_.text);
    // Only the arrays are handed over; the bounds and the enhanced flag are the caller's to set.
    // The slots still hold indexes into the arrays that have left, so no selection may follow.
    picture_ = MetafilePicture{};
    shapeStart_ = 0;
}
