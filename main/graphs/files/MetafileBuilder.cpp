#include "main/graphs/files/MetafileBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Picture co-ordinates stay well inside 32 bits, so later scaling onto a canvas can't wrap.
constexpr double kCoordinateLimit = 1 << 28;

std::int32_t clampRound(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<std::int32_t>(std::lround(std::clamp(value, -kCoordinateLimit, kCoordinateLimit)));
}

} // namespace

MetafileBuilder::MetafileBuilder(std::size_t slots) : objects_(std::min(slots, kMaxObjects)) {}

MetafileBuilder::Object MetafileBuilder::PenObject(int style, std::int32_t width, COLORREF colour)
{
    Object object;
    object.kind = Object::Kind::Pen;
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
    const std::int64_t magnitude = std::min<std::int64_t>(std::abs(std::int64_t{height}),
                                                          std::numeric_limits<std::int32_t>::max());
    object.font.height = (height < 0 ? -1 : 1) * MapLength(static_cast<std::int32_t>(magnitude), true);
    object.font.weight = weight;
    object.font.italic = italic;
    object.font.underline = underline;
    object.font.strikeOut = strikeOut;
    object.font.faceName = std::move(faceName);
    return object;
}

void MetafileBuilder::Create(std::size_t index, const Object& object)
{
    if (index < objects_.size())
        objects_[index] = object;
}

std::optional<std::size_t> MetafileBuilder::CreateInFreeSlot(const Object& object)
{
    const auto free = std::find_if(objects_.begin(), objects_.end(),
                                   [](const std::optional<Object>& slot) { return !slot; });
    if (free == objects_.end())
        return std::nullopt;
    *free = object;
    return static_cast<std::size_t>(free - objects_.begin());
}

void MetafileBuilder::Select(std::size_t index)
{
    if (index < objects_.size() && objects_[index])
        SelectObject(*objects_[index]);
}

void MetafileBuilder::SelectObject(const Object& object)
{
    MetafileCommand command;
    switch (object.kind) {
    case Object::Kind::Pen:
        command.op = MetafileCommand::Op::Pen;
        command.pen = object.pen;
        break;
    case Object::Kind::Brush:
        command.op = MetafileCommand::Op::Brush;
        command.brush = object.brush;
        break;
    case Object::Kind::Font:
        command.op = MetafileCommand::Op::Font;
        command.font = object.font;
        break;
    case Object::Kind::Other:
        return;
    }
    commands_.push_back(std::move(command));
}

void MetafileBuilder::Delete(std::size_t index)
{
    if (index < objects_.size())
        objects_[index].reset();
}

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
    return {clampRound(targetOrg_.x + (static_cast<double>(x) - windowOrg_.x) * Scale(false)),
            clampRound(targetOrg_.y + (static_cast<double>(y) - windowOrg_.y) * Scale(true))};
}

std::int32_t MetafileBuilder::MapLength(std::int32_t length, bool alongY) const
{
    return clampRound(length * std::fabs(Scale(alongY)));
}

void MetafileBuilder::SetValue(MetafileCommand::Op op, std::uint32_t value)
{
    MetafileCommand command;
    command.op = op;
    command.value = value;
    commands_.push_back(std::move(command));
}

void MetafileBuilder::Point(MetafileCommand::Op op, std::int32_t x, std::int32_t y)
{
    current_ = {x, y};
    MetafileCommand command;
    command.op = op;
    command.points = {Map(x, y)};
    commands_.push_back(std::move(command));
}

void MetafileBuilder::MoveTo(std::int32_t x, std::int32_t y)
{
    Point(MetafileCommand::Op::MoveTo, x, y);
}

void MetafileBuilder::LineTo(std::int32_t x, std::int32_t y)
{
    Point(MetafileCommand::Op::LineTo, x, y);
}

void MetafileBuilder::Shape(MetafileCommand::Op op, const std::vector<GdiPoint>& logical)
{
    MetafileCommand command;
    command.op = op;
    command.points.reserve(logical.size());
    for (const GdiPoint& p : logical)
        command.points.push_back(Map(p.x, p.y));
    commands_.push_back(std::move(command));
}

void MetafileBuilder::Box(MetafileCommand::Op op, std::int32_t left, std::int32_t top,
                          std::int32_t right, std::int32_t bottom)
{
    Shape(op, {{left, top}, {right, bottom}});
}

void MetafileBuilder::Text(std::int32_t x, std::int32_t y, std::string utf8)
{
    MetafileCommand command;
    command.op = MetafileCommand::Op::Text;
    command.points = {Map(x, y)};
    command.text = std::move(utf8);
    commands_.push_back(std::move(command));
}
