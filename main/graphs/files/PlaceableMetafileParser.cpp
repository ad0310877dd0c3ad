/*
 * Plays a placeable Windows metafile into a MetafileBuilder. Parse checks both headers, sizes the
 * object table, then walks the records by their own lengths while Record acts on each function
 * number. Mapping and object slots change as records are read, so the records must be handled
 * strictly in file order. A read past a record's end throws out of whatever handler is running,
 * and Parse then gives no picture at all.
 */
#include "main/graphs/files/PlaceableMetafileParser.h"

#include "platform/Cp1251.h"
#include "platform/Utf.h"

#include <algorithm>

namespace {

enum : std::uint16_t {
    META_EOF = 0x0000,
    META_SETBKMODE = 0x0102,
    META_SETTEXTALIGN = 0x012E,
    META_SELECTOBJECT = 0x012D,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPALETTE = 0x00F7,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_CREATEREGION = 0x06FF,
    META_EXTTEXTOUT = 0x0A32,
};

constexpr std::size_t kMetaHeaderSize = 18;
constexpr std::uint16_t kEtoOpaqueOrClipped = 0x0006;

using Op = MetafileStep::Op;
using Object = MetafileBuilder::Object;

// The file's 8-bit text is read as code page 1251 whatever character set its font names.
std::string text8(std::string_view bytes)
{
    return plat::toUtf8(plat::Cp1251::toUtf16(bytes));
}

} // namespace

PlaceableMetafileParser::PlaceableMetafileParser(std::size_t objects, const GdiRect& box)
    : builder_(objects), box_(box)
{
    // Playback starts with the window on the bounding box; the file's own window origin and
    // extent then map onto the box.
    builder_.SetWindowOrg(box.left, box.top);
    builder_.SetWindowExt(box.right - box.left, box.bottom - box.top);
    // The records change only the window, so the target stays on the box. Both extents start
    // equal, which is a scale of 1; if the file then sets a window 2000 wide on a box 1000 wide, x
    // is scaled by 0.5.
    builder_.SetTargetOrg(box.left, box.top);
    builder_.SetTargetExt(box.right - box.left, box.bottom - box.top);
    builder_.SetScaling(true);
}

std::optional<MetafilePicture> PlaceableMetafileParser::Parse(std::string_view bytes)
{
    try {
        const MetafileBytes file(bytes);
        // The length test comes first, so the header fields read below are known to be there.
        if (file.size() < kPlaceableSize + kMetaHeaderSize || file.u32(0) != kKey)
            return std::nullopt;
        const GdiRect box{file.i16(6), file.i16(8), file.i16(10), file.i16(12)};
        // A box without width or height is refused, but one with its sides swapped is accepted;
        // its bounds are put in order at the end.
        if (box.right == box.left || box.bottom == box.top)
            return std::nullopt;
        // From here on offsets count from the standard header, which follows the placeable one.
        const MetafileBytes meta = file.part(kPlaceableSize, file.size() - kPlaceableSize);
        const std::uint16_t type = meta.u16(0), headerWords = meta.u16(2), version = meta.u16(4);
        if ((type != 1 && type != 2) || headerWords != kMetaHeaderSize / 2 ||
            (version != 0x0100 && version != 0x0300))
            return std::nullopt;
        // The header's object count sizes the table (the field after it is the largest
        // record's size, which says nothing about objects).
        PlaceableMetafileParser parser(meta.u16(10), box);
        parser.builder_.Reserve(meta.size());
        std::size_t offset = kMetaHeaderSize;
        while (offset < meta.size()) {
            // Records give their size in 16-bit words. Doubling in 64 bits matters: 0x80000000
            // words would wrap to 0 in 32 bits.
            const std::uint64_t size = std::uint64_t{meta.u32(offset)} * 2;
            // The size field and the function number alone take 6 bytes. The test also guarantees
            // that the loop moves forward, as a size of 0 would hold it in place.
            if (size < 6)
                return std::nullopt;
            const MetafileBytes record = meta.part(offset, static_cast<std::size_t>(size));
            // Whatever follows the end record is ignored. A file without one is accepted too, if
            // its last record ends exactly with the data.
            if (!parser.Record(record.u16(4), record))
                break;
            offset += static_cast<std::size_t>(size);
        }
        MetafilePicture picture;
        picture.enhanced = false;
        picture.bounds = GdiRect{std::min(box.left, box.right), std::min(box.top, box.bottom),
                                 std::max(box.left, box.right), std::max(box.top, box.bottom)};
        parser.builder_.TakeInto(picture);
        return picture;
    } catch (const MetafileBytes::OutOfRange&) {
        return std::nullopt;
    }
}

// A record is a 32-bit size, a 16-bit function number and, from byte 6, its parameters. False
// means the end record; functions without a case are skipped and the walk goes on.
bool PlaceableMetafileParser::Record(std::uint16_t function, const MetafileBytes& r)
{
    switch (function) {
    case META_EOF: return false;
    case META_SETBKMODE: builder_.SetValue(Op::BkMode, r.u16(6)); break;
    case META_SETTEXTALIGN: builder_.SetValue(Op::TextAlign, r.u16(6)); break;
    case META_SETBKCOLOR: builder_.SetValue(Op::BkColor, r.u32(6) & 0xFFFFFFu); break;
    case META_SETTEXTCOLOR: builder_.SetValue(Op::TextColor, r.u32(6) & 0xFFFFFFu); break;
    // Parameters are stored last to first, so y lies at 6 and x at 8 here and in the records below
    // that carry one point.
    case META_SETWINDOWORG: builder_.SetWindowOrg(r.i16(8), r.i16(6)); break;
    case META_SETWINDOWEXT: builder_.SetWindowExt(r.i16(8), r.i16(6)); break;
    case META_MOVETO: builder_.MoveTo(r.i16(8), r.i16(6)); break;
    case META_LINETO: builder_.LineTo(r.i16(8), r.i16(6)); break;
    case META_RECTANGLE: Box(Op::Rectangle, r); break;
    case META_ELLIPSE: Box(Op::Ellipse, r); break;
    case META_POLYGON: Poly(Op::Polygon, r); break;
    case META_POLYLINE: Poly(Op::Polyline, r); break;
    case META_POLYPOLYGON: PolyPolygon(r); break;
    case META_TEXTOUT: TextOut(r); break;
    case META_EXTTEXTOUT: ExtTextOut(r); break;
    case META_SELECTOBJECT: builder_.Select(r.u16(6)); break;
    case META_DELETEOBJECT: builder_.Delete(r.u16(6)); break;
    case META_CREATEPENINDIRECT: CreatePen(r); break;
    case META_CREATEBRUSHINDIRECT: CreateBrush(r); break;
    case META_CREATEFONTINDIRECT: CreateFont(r); break;
    case META_CREATEPALETTE:
    case META_CREATEPATTERNBRUSH:
    case META_DIBCREATEPATTERNBRUSH:
    // These objects are never drawn with, yet each must take a slot: later records name objects by
    // slot number, and leaving one out would shift the numbers of those created after it.
    case META_CREATEREGION: builder_.CreateInFreeSlot(Object{}); break;
    default: break;
    }
    return true;
}

void PlaceableMetafileParser::Shape(Op op, const MetafileBytes& r, std::size_t offset, std::size_t count)
{
    // The whole range is checked before the first point is added; a point is two 16-bit values, x
    // then y.
    const MetafileBytes points = r.part(offset, count * 4);
    for (std::size_t i = 0; i < count; ++i)
        builder_.AddPoint(points.i16(4 * i), points.i16(4 * i + 2));
    builder_.EndShape(op);
}

void PlaceableMetafileParser::Poly(Op op, const MetafileBytes& r)
{
    Shape(op, r, 8, r.u16(6));
}

void PlaceableMetafileParser::PolyPolygon(const MetafileBytes& r)
{
    const std::size_t polys = r.u16(6);
    // The points of all polygons follow the list of counts without gaps. With two polygons of 3
    // and 4 points, the points start at 12 and the second polygon at 24.
    std::size_t offset = 8 + polys * 2;
    for (std::size_t p = 0; p < polys; ++p) {
        const std::size_t count = r.u16(8 + 2 * p);
        Shape(Op::Polygon, r, offset, count);
        offset += count * 4;
    }
}

void PlaceableMetafileParser::Box(Op op, const MetafileBytes& r)
{
    // Stored last to first as well: bottom, right, top, left.
    builder_.Box(op, r.i16(12), r.i16(10), r.i16(8), r.i16(6));
}

void PlaceableMetafileParser::CreatePen(const MetafileBytes& r)
{
    // The low four bits hold the line style; the bits above describe caps and joins. The width is
    // mapped by the x scale in force at creation: 3 at 0.5 is 1.5, rounded to 2. It is stored as a
    // point whose y is unused, so the colour lies at 12.
    builder_.CreateInFreeSlot(MetafileBuilder::PenObject(
        r.u16(6) & 0xF, builder_.MapLength(std::max<std::int32_t>(r.i16(8), 0), false), r.u32(12)));
}

void PlaceableMetafileParser::CreateBrush(const MetafileBytes& r)
{
    // Style 1 is the null brush; every other style, hatched ones included, becomes solid in the
    // record's colour.
    builder_.CreateInFreeSlot(MetafileBuilder::BrushObject(r.u16(6) == 1, r.u32(8)));
}

void PlaceableMetafileParser::CreateFont(const MetafileBytes& r)
{
    std::string face;
    // The name ends at a zero byte, after 32 bytes or at the end of the record, whichever comes
    // first. Testing has() lets a record cut short after its name pass without an exception.
    for (std::size_t i = 24; i < 24 + 32 && r.has(i, 1) && r.u8(i) != 0; ++i)
        face.push_back(static_cast<char>(r.u8(i)));
    builder_.CreateInFreeSlot(builder_.FontObject(r.i16(6), r.i16(14), r.u8(16) != 0, r.u8(17) != 0,
                                                  r.u8(18) != 0, text8(face)));
}

void PlaceableMetafileParser::TextOut(const MetafileBytes& r)
{
    const std::size_t count = r.u16(6);
    // The string is padded to an even length, and y and x come after it. For 5 characters the
    // padded length is 6, so y lies at 14 and x at 16.
    const std::size_t padded = count + (count & 1);
    const std::string_view bytes = r.raw(8, count);
    builder_.Text(r.i16(8 + padded + 2), r.i16(8 + padded), text8(bytes));
}

void PlaceableMetafileParser::ExtTextOut(const MetafileBytes& r)
{
    const std::size_t count = r.u16(10);
    // With either flag set, a rectangle of four 16-bit values stands before the string and moves
    // it from 14 to 22. The rectangle itself is not used, nor is anything after the string.
    const std::size_t at = (r.u16(12) & kEtoOpaqueOrClipped) ? 22 : 14;
    builder_.Text(r.i16(8), r.i16(6), text8(r.raw(at, count)));
}
