#include "FuzzTargets.h"

#include "main/graphs/files/MetafileReader.h"

#include <cstdlib>
#include <string_view>

namespace fuzz {

namespace {

// Every step's points, object and text lie within the picture's arrays, as the player and
// the accessors rely on.
bool Consistent(const MetafilePicture& p)
{
    using Op = MetafileStep::Op;
    for (const MetafileStep& s : p.steps) {
        const std::size_t points = s.op == Op::Text ? 1 : s.count;
        if (s.first > p.points.size() || points > p.points.size() - s.first)
            return false;
        switch (s.op) {
        case Op::Pen: if (s.value >= p.pens.size()) return false; break;
        case Op::Brush: if (s.value >= p.brushes.size()) return false; break;
        case Op::Font: if (s.value >= p.fonts.size()) return false; break;
        case Op::Text: if (s.value > p.text.size() || s.count > p.text.size() - s.value) return false; break;
        case Op::Polyline:
        case Op::Polygon: if (s.count < 2) return false; break;
        case Op::Rectangle:
        case Op::Ellipse: if (s.count != 2) return false; break;
        case Op::MoveTo:
        case Op::LineTo: if (s.count != 1) return false; break;
        default: break;
        }
    }
    return true;
}

} // namespace

// The input read as a picture file, an enhanced metafile or a placeable Windows metafile, and
// the picture checked for steps that reach outside it.
int MetafileRead(const std::uint8_t* data, std::size_t size)
{
    const std::optional<MetafilePicture> picture =
        MetafileReader::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (picture && !Consistent(*picture))
        std::abort();
    return 0;
}

} // namespace fuzz
