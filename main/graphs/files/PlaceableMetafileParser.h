#pragma once

#include "main/graphs/files/MetafileBuilder.h"
#include "main/graphs/files/MetafileBytes.h"
#include "main/graphs/files/MetafilePicture.h"

#include <optional>
#include <string_view>

// Reads a Windows metafile behind its 22-byte placeable header: the header's key and
// bounding box, the metafile header, then the records up to the end record. The bounding box
// is the picture's rectangle; a window origin and extent, when the file sets them, map onto
// it. Pens, brushes, fonts, text colours and modes, lines, polylines, polygons, rectangles,
// ellipses and text become drawing steps; other records are passed over (objects they create
// still take their place in the object table). A record whose length or contents reach
// beyond the file fails the whole file.
class PlaceableMetafileParser {
public:
    static constexpr std::uint32_t kKey = 0x9AC6CDD7;
    static constexpr std::size_t kPlaceableSize = 22;

    // None for a file that is not a sound placeable metafile (a plain one among them).
    static std::optional<MetafilePicture> Parse(std::string_view bytes);

private:
    PlaceableMetafileParser(std::size_t objects, const GdiRect& box);

    // False at the end record.
    bool Record(std::uint16_t function, const MetafileBytes& record);
    // `count` points from `offset` of the record as one polyline or polygon.
    void Shape(MetafileStep::Op op, const MetafileBytes& record, std::size_t offset, std::size_t count);
    void Poly(MetafileStep::Op op, const MetafileBytes& record);
    void PolyPolygon(const MetafileBytes& record);
    void CreatePen(const MetafileBytes& record);
    void CreateBrush(const MetafileBytes& record);
    void CreateFont(const MetafileBytes& record);
    void TextOut(const MetafileBytes& record);
    void ExtTextOut(const MetafileBytes& record);
    void Box(MetafileStep::Op op, const MetafileBytes& record);

    MetafileBuilder builder_;
    GdiRect box_;
};
