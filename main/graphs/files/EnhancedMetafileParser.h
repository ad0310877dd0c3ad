#pragma once

#include "main/graphs/files/MetafileBuilder.h"
#include "main/graphs/files/MetafileBytes.h"
#include "main/graphs/files/MetafilePicture.h"

#include <optional>
#include <string_view>

// Reads an enhanced metafile: the header's signature, size and frame, then the records up to
// the end record. Pens, brushes, fonts, the mapping, text colours and modes, lines,
// polylines, polygons, rectangles, ellipses and text become drawing steps; other records are
// passed over. A record whose length or contents reach beyond the file fails the whole file.
class EnhancedMetafileParser {
public:
    static constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"

    // Whether the bytes start with an enhanced metafile's header.
    static bool Recognises(std::string_view bytes);
    // None for a file that is not a sound enhanced metafile.
    static std::optional<MetafilePicture> Parse(std::string_view bytes);

private:
    explicit EnhancedMetafileParser(std::size_t handles) : builder_(handles) {}

    static std::optional<GdiRect> PictureBounds(const MetafileBytes& header);
    // False at the end record.
    bool Record(std::uint32_t type, const MetafileBytes& record);
    void Points(MetafileStep::Op op, const MetafileBytes& record, bool shortPoints, bool fromCurrent);
    void PolyPoints(MetafileStep::Op op, const MetafileBytes& record, bool shortPoints);
    static GdiPoint ReadPoint(const MetafileBytes& points, std::size_t index, bool shortPoint);
    void CreatePen(const MetafileBytes& record, bool extended);
    void CreateBrush(const MetafileBytes& record);
    void CreateFont(const MetafileBytes& record);
    void TextOut(const MetafileBytes& record);
    void SelectObject(std::uint32_t index);
    void SetMapMode(std::uint32_t mode);

    MetafileBuilder builder_;
};
