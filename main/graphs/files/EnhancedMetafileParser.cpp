/*
 * Reads an enhanced metafile record by record and turns the drawing records into steps of a
 * MetafilePicture. Parse checks the header, works out the picture's bounds and then walks the
 * records in file order, passing them to Record, which picks the fields out and calls the builder.
 * The builder carries the state between records, such as the current position, the mapping and the
 * created objects, so the order of the records matters. Reads beyond a record or the file throw
 * OutOfRange, which Parse turns into an empty result.
 */
#include "main/graphs/files/EnhancedMetafileParser.h"

#include "platform/Utf.h"

#include <algorithm>
#include <cmath>

namespace {

// Record types of the enhanced metafile format. A type that Record has no case for is skipped by
// its stated size.
enum : std::uint32_t {
    EMR_HEADER = 1,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYLINETO = 6,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_EOF = 14,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_MOVETOEX = 27,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_LINETO = 54,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_EXTCREATEPEN = 95,
};

// The size of the format's basic header. Later header versions are longer, so the records are
// found by the size the file states, not by this one.
constexpr std::size_t kHeaderSize = 88;
// This bit in a handle marks a stock object rather than one the file created.
constexpr std::uint32_t kStockObject = 0x80000000u;
// Set in an extended pen's style for a geometric pen, clear for a cosmetic one.
constexpr std::uint32_t kPenGeometric = 0x00010000u;
constexpr int kMmIsotropic = 7;

using Op = MetafileStep::Op;
using Object = MetafileBuilder::Object;

Object penObject(int style, int width, COLORREF colour)
{
    return MetafileBuilder::PenObject(style, width, colour);
}

// Hatched and pattern brushes fill with their colour.
Object brushObject(std::uint32_t style, COLORREF colour)
{
    // Style 1 is the null brush, the one style that paints no fill.
    return MetafileBuilder::BrushObject(style == 1, colour);
}

// The numbers are the Windows stock object indexes. 18 and 19, the device context's own brush and
// pen, get their default colours, white and black; 10 to 17 share one font object with default
// fields.
std::optional<Object> stockObject(std::uint32_t index)
{
    switch (index) {
    case 0: return brushObject(0, RGB(255, 255, 255));
    case 1: return brushObject(0, RGB(192, 192, 192));
    case 2: return brushObject(0, RGB(128, 128, 128));
    case 3: return brushObject(0, RGB(64, 64, 64));
    case 4: return brushObject(0, RGB(0, 0, 0));
    case 5: return brushObject(1, 0);
    case 6: return penObject(PS_SOLID, 0, RGB(255, 255, 255));
    case 7: return penObject(PS_SOLID, 0, RGB(0, 0, 0));
    case 8: return penObject(PS_NULL, 0, 0);
    case 18: return brushObject(0, RGB(255, 255, 255));
    case 19: return penObject(PS_SOLID, 0, RGB(0, 0, 0));
    default:
        if (index >= 10 && index <= 17) {
            Object font;
            font.kind = Object::Kind::Font;
            return font;
        }
        return std::nullopt;
    }
}

// Rounds to the nearest whole number, halves away from zero. The divisor must not be 0;
// PictureBounds makes sure of that by testing the device sizes first.
std::int32_t roundDiv(double value, double divisor)
{
    return static_cast<std::int32_t>(std::lround(value / divisor));
}

} // namespace

bool EnhancedMetafileParser::Recognises(std::string_view bytes)
{
    const MetafileBytes file(bytes);
    // The length is tested first, so the reads at 0 and 40 stay within the bytes; this runs
    // outside Parse's try block.
    return file.has(0, kHeaderSize) && file.u32(0) == EMR_HEADER && file.u32(40) == kSignature;
}

// The frame (in hundredths of a millimetre) in the reference device's pixels; the bounds of
// what was drawn when the frame or the device sizes are unusable.
std::optional<GdiRect> EnhancedMetafileParser::PictureBounds(const MetafileBytes& header)
{
    const double deviceX = header.i32(72), deviceY = header.i32(76);
    const double mmX = header.i32(80), mmY = header.i32(84);
    if (deviceX > 0 && deviceY > 0 && mmX > 0 && mmY > 0) {
        // Hundredths of a millimetre per pixel. A device 1920 pixels and 480 mm wide gives 25, so
        // a frame edge at 5000 falls on pixel 200.
        const double perX = mmX * 100 / deviceX, perY = mmY * 100 / deviceY;
        const GdiRect frame{roundDiv(header.i32(24), perX), roundDiv(header.i32(28), perY),
                            roundDiv(header.i32(32), perX), roundDiv(header.i32(36), perY)};
        if (frame.right > frame.left && frame.bottom > frame.top)
            return frame;
    }
    // With no usable frame, inverted bounds leave nothing to size the picture by, and Parse gives
    // up on the file.
    const GdiRect bounds{header.i32(8), header.i32(12), header.i32(16), header.i32(20)};
    if (bounds.right < bounds.left || bounds.bottom < bounds.top)
        return std::nullopt;
    // The bounds are inclusive; at the very end of the range the last unit is given up
    // rather than wrapped round.
    const auto pastEnd = [](std::int32_t v) { return v < INT32_MAX ? v + 1 : v; };
    return GdiRect{bounds.left, bounds.top, pastEnd(bounds.right), pastEnd(bounds.bottom)};
}

std::optional<MetafilePicture> EnhancedMetafileParser::Parse(std::string_view bytes)
{
    if (!Recognises(bytes))
        return std::nullopt;
    try {
        const MetafileBytes file(bytes);
        const std::uint32_t headerSize = file.u32(4);
        const std::uint32_t declared = file.u32(48);
        // The stated size must cover the header and fit in the bytes given. Anything after it is
        // ignored, because the body is cut there.
        if (headerSize < kHeaderSize || declared < headerSize || declared > file.size())
            return std::nullopt;
        const MetafileBytes body = file.part(0, declared);
        MetafilePicture picture;
        picture.enhanced = true;
        const std::optional<GdiRect> bounds = PictureBounds(body.part(0, headerSize));
        if (!bounds)
            return std::nullopt;
        picture.bounds = *bounds;
        // The header's handle count goes to the builder, which keeps the objects the records
        // create.
        EnhancedMetafileParser parser(body.u16(56));
        parser.builder_.Reserve(body.size());
        std::size_t offset = headerSize;
        while (offset < body.size()) {
            const std::uint32_t type = body.u32(offset);
            const std::uint32_t size = body.u32(offset + 4);
            // The type and size fields alone take 8 bytes, so a smaller size is malformed. The
            // test also guarantees that the offset moves on; a size of 0 would loop for ever.
            if (size < 8 || size % 4 != 0)
                return std::nullopt;
            // Taking the part checks the record's length against the body before its contents are
            // read. The end record stops the walk, and a body that runs out exactly at a record's
            // end without one is accepted as well.
            if (!parser.Record(type, body.part(offset, size)))
                break;
            offset += size;
        }
        parser.builder_.TakeInto(picture);
        return picture;
    } catch (const MetafileBytes::OutOfRange&) {
        // A bad offset or count in a record ends up here, and the steps gathered so far are
        // dropped with the parser.
        return std::nullopt;
    }
}

// Offsets into r count from the start of the record, so the first field after type and size is at
// 8.
bool EnhancedMetafileParser::Record(std::uint32_t type, const MetafileBytes& r)
{
    switch (type) {
    case EMR_EOF: return false;
    case EMR_POLYGON: Points(Op::Polygon, r, false, false); break;
    case EMR_POLYLINE: Points(Op::Polyline, r, false, false); break;
    case EMR_POLYLINETO: Points(Op::Polyline, r, false, true); break;
    case EMR_POLYPOLYLINE: PolyPoints(Op::Polyline, r, false); break;
    case EMR_POLYPOLYGON: PolyPoints(Op::Polygon, r, false); break;
    case EMR_POLYGON16: Points(Op::Polygon, r, true, false); break;
    case EMR_POLYLINE16: Points(Op::Polyline, r, true, false); break;
    case EMR_POLYLINETO16: Points(Op::Polyline, r, true, true); break;
    case EMR_POLYPOLYLINE16: PolyPoints(Op::Polyline, r, true); break;
    case EMR_POLYPOLYGON16: PolyPoints(Op::Polygon, r, true); break;
    case EMR_SETWINDOWEXTEX: builder_.SetWindowExt(r.i32(8), r.i32(12)); break;
    case EMR_SETWINDOWORGEX: builder_.SetWindowOrg(r.i32(8), r.i32(12)); break;
    case EMR_SETVIEWPORTEXTEX: builder_.SetTargetExt(r.i32(8), r.i32(12)); break;
    case EMR_SETVIEWPORTORGEX: builder_.SetTargetOrg(r.i32(8), r.i32(12)); break;
    case EMR_SETMAPMODE: SetMapMode(r.u32(8)); break;
    case EMR_SETBKMODE: builder_.SetValue(Op::BkMode, r.u32(8)); break;
    case EMR_SETTEXTALIGN: builder_.SetValue(Op::TextAlign, r.u32(8)); break;
    // Drops the top byte, which is no part of the red, green and blue values.
    case EMR_SETTEXTCOLOR: builder_.SetValue(Op::TextColor, r.u32(8) & 0xFFFFFFu); break;
    case EMR_SETBKCOLOR: builder_.SetValue(Op::BkColor, r.u32(8) & 0xFFFFFFu); break;
    case EMR_MOVETOEX: builder_.MoveTo(r.i32(8), r.i32(12)); break;
    case EMR_LINETO: builder_.LineTo(r.i32(8), r.i32(12)); break;
    case EMR_SELECTOBJECT: SelectObject(r.u32(8)); break;
    case EMR_DELETEOBJECT: builder_.Delete(r.u32(8)); break;
    case EMR_CREATEPEN: CreatePen(r, false); break;
    case EMR_EXTCREATEPEN: CreatePen(r, true); break;
    case EMR_CREATEBRUSHINDIRECT: CreateBrush(r); break;
    case EMR_EXTCREATEFONTINDIRECTW: CreateFont(r); break;
    case EMR_RECTANGLE: builder_.Box(Op::Rectangle, r.i32(8), r.i32(12), r.i32(16), r.i32(20)); break;
    case EMR_ELLIPSE: builder_.Box(Op::Ellipse, r.i32(8), r.i32(12), r.i32(16), r.i32(20)); break;
    case EMR_EXTTEXTOUTW: TextOut(r); break;
    default: break;
    }
    return true;
}

void EnhancedMetafileParser::SetMapMode(std::uint32_t mode)
{
    // Only these two mapping modes let the window and viewport extents set the scale, so any other
    // mode turns scaling off.
    builder_.SetScaling(mode == kMmIsotropic || mode == MM_ANISOTROPIC);
}

// Polygons and polylines: bounds, a count, then points of 32 or 16 bits; a polyline from the
// current position starts there and moves it to its last point.
void EnhancedMetafileParser::Points(Op op, const MetafileBytes& r, bool shortPoints, bool fromCurrent)
{
    // The count follows 8 bytes of type and size and 16 of bounds. The whole point array is then
    // checked against the record before a point is added.
    const std::uint32_t count = r.u32(24);
    const std::size_t pointSize = shortPoints ? 4 : 8;
    const MetafileBytes points = r.part(28, static_cast<std::size_t>(count) * pointSize);
    GdiPoint last = builder_.Current();
    // The current position becomes the first point, so a record with 3 points draws a polyline of
    // 4.
    if (fromCurrent)
        builder_.AddPoint(last.x, last.y);
    for (std::size_t i = 0; i < count; ++i) {
        last = ReadPoint(points, i, shortPoints);
        builder_.AddPoint(last.x, last.y);
    }
    builder_.EndShape(op);
    // With no points the position stays where it was; shapes that don't start from it never move
    // it.
    if (fromCurrent && count != 0)
        builder_.MoveTo(last.x, last.y);
}

GdiPoint EnhancedMetafileParser::ReadPoint(const MetafileBytes& points, std::size_t index, bool shortPoint)
{
    // Point 3 is read at bytes 12 and 14 in the short form and at 24 and 28 in the long one. Both
    // forms are signed.
    return shortPoint ? GdiPoint{points.i16(4 * index), points.i16(4 * index + 2)}
                      : GdiPoint{points.i32(8 * index), points.i32(8 * index + 4)};
}

// One record holds several shapes: the number of shapes, the total of points, a table of counts
// per shape, then all points in one run. With 2 shapes the counts take bytes 32 to 39 and the
// points start at 40.
void EnhancedMetafileParser::PolyPoints(Op op, const MetafileBytes& r, bool shortPoints)
{
    const std::uint32_t polys = r.u32(24);
    const std::uint32_t total = r.u32(28);
    const MetafileBytes counts = r.part(32, static_cast<std::size_t>(polys) * 4);
    const std::size_t pointSize = shortPoints ? 4 : 8;
    const MetafileBytes points =
        r.part(32 + static_cast<std::size_t>(polys) * 4, static_cast<std::size_t>(total) * pointSize);
    // Runs on across the shapes, since the points of one follow directly on those of the one
    // before.
    std::size_t next = 0;
    for (std::size_t p = 0; p < polys; ++p) {
        const std::uint32_t count = counts.u32(p * 4);
        // Next never passes total, so the subtraction can't wrap. With a total of 7 and a first
        // shape of 4 points, 3 are left, and a second count of 4 fails the file.
        if (count > total - next)
            throw MetafileBytes::OutOfRange();
        for (std::size_t i = 0; i < count; ++i, ++next) {
            const GdiPoint p = ReadPoint(points, next, shortPoints);
            builder_.AddPoint(p.x, p.y);
        }
        builder_.EndShape(op);
    }
}

// The plain and extended records keep style, width and colour at different offsets; only the
// handle at 8 is common to both. The extended width is unsigned and is capped before it becomes a
// signed number.
void EnhancedMetafileParser::CreatePen(const MetafileBytes& r, bool extended)
{
    const std::uint32_t style = extended ? r.u32(28) : r.u32(12);
    // A cosmetic extended pen is one pixel wide whatever its stated width.
    std::int32_t width = extended ? static_cast<std::int32_t>(std::min<std::uint32_t>(r.u32(32), 1u << 20))
                                  : r.i32(16);
    if (extended && !(style & kPenGeometric))
        width = 0;
    const COLORREF colour = extended ? r.u32(40) : r.u32(24);
    // The low four bits hold the line style; the bits for type, end caps and joins are dropped. A
    // negative width counts as 0, and the width is mapped when the pen is created, not when it is
    // selected.
    builder_.Create(r.u32(8), penObject(static_cast<int>(style & 0xF),
                                        builder_.MapLength(std::max(width, 0), false), colour));
}

void EnhancedMetafileParser::CreateBrush(const MetafileBytes& r)
{
    // Handle, style and colour; the hatch field that follows is not read.
    builder_.Create(r.u32(8), brushObject(r.u32(12), r.u32(16)));
}

// The font description starts at byte 12 with the height; the weight is at 28, the italic,
// underline and strike-out flags at 32 to 34, and the face name at 40.
void EnhancedMetafileParser::CreateFont(const MetafileBytes& r)
{
    std::u16string face;
    // The name ends at a zero, after 32 units or at the end of the record, so a record cut short
    // inside the name shortens it instead of failing the file.
    for (std::size_t i = 0; i < 32 && r.has(40 + 2 * i, 2) && r.u16(40 + 2 * i) != 0; ++i)
        face.push_back(static_cast<char16_t>(r.u16(40 + 2 * i)));
    builder_.Create(r.u32(8), builder_.FontObject(r.i32(12), r.i32(28), r.u8(32) != 0, r.u8(33) != 0,
                                                  r.u8(34) != 0, plat::toUtf8(face)));
}

void EnhancedMetafileParser::TextOut(const MetafileBytes& r)
{
    const std::int32_t x = r.i32(36), y = r.i32(40);
    const std::uint32_t chars = r.u32(44);
    // The string's offset counts from the start of the record, and the length is in 16-bit units,
    // hence the doubling. The record's character spacing and clipping rectangle are not read.
    const MetafileBytes string = r.part(r.u32(48), static_cast<std::size_t>(chars) * 2);
    std::u16string text;
    for (std::size_t i = 0; i < chars; ++i)
        text.push_back(static_cast<char16_t>(string.u16(2 * i)));
    builder_.Text(x, y, plat::toUtf8(text));
}

// Handle 0x80000007 selects stock object 7, the black pen. A stock index that stockObject doesn't
// know leaves the current selection as it is.
void EnhancedMetafileParser::SelectObject(std::uint32_t index)
{
    if (index & kStockObject) {
        if (const std::optional<Object> stock = stockObject(index & ~kStockObject))
            builder_.SelectStock(index & ~kStockObject, *stock);
        return;
    }
    builder_.Select(index);
}
