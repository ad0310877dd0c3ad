#pragma once

#include "common/GdiTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One drawing step of a picture read from a metafile, in the picture's own units (the
// recorded mapping already applied): a drawing object or state selected, or a primitive.
// Steps are small and of one size; what varies in length lies in the picture's own arrays:
// - Pen, Brush, Font: `value` indexes the picture's pens, brushes or fonts;
// - TextColor, BkColor, BkMode, TextAlign: `value` is the colour, mode or alignment;
// - MoveTo, LineTo, Polyline, Polygon, Rectangle, Ellipse: `count` points from `first`
//   (rectangles and ellipses as two corners);
// - Text: one point at `first`, and `count` bytes of UTF-8 text from offset `value`.
struct MetafileStep {
    enum class Op : std::uint8_t { Pen, Brush, Font, TextColor, BkColor, BkMode, TextAlign, MoveTo, LineTo,
                                   Polyline, Polygon, Rectangle, Ellipse, Text };
    Op op = Op::MoveTo;
    std::uint32_t value = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};
static_assert(sizeof(MetafileStep) == 16);

// A picture read from an enhanced metafile or a placeable Windows metafile: the rectangle it
// covers (right and bottom exclusive), its drawing steps in order, and the points, objects
// and text they refer to. Each object a file selects is kept once however often it is
// selected.
struct MetafilePicture {
    bool enhanced = false;
    GdiRect bounds;
    std::vector<MetafileStep> steps;
    std::vector<GdiPoint> points;
    std::vector<GdiPen> pens;
    std::vector<GdiBrush> brushes;
    std::vector<GdiFont> fonts;
    std::string text;

    std::span<const GdiPoint> Points(const MetafileStep& step) const
    {
        const std::size_t count = step.op == MetafileStep::Op::Text ? 1 : step.count;
        return std::span<const GdiPoint>(points).subspan(step.first, count);
    }
    std::string_view Text(const MetafileStep& step) const
    {
        return std::string_view(text).substr(step.value, step.count);
    }
};
