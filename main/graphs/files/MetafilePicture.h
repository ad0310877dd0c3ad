#pragma once

#include "common/GdiTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// One drawing step of a picture read from a metafile, in the picture's own units (the
// recorded mapping already applied): a drawing object or state selected, or a primitive.
struct MetafileCommand {
    enum class Op { Pen, Brush, Font, TextColor, BkColor, BkMode, TextAlign, MoveTo, LineTo,
                    Polyline, Polygon, Rectangle, Ellipse, Text };
    Op op = Op::MoveTo;
    std::vector<GdiPoint> points;  // rectangles and ellipses as two corners
    GdiPen pen;
    GdiBrush brush;
    GdiFont font;
    std::uint32_t value = 0;       // a colour, mode or alignment
    std::string text;              // UTF-8
};

// A picture read from an enhanced metafile or a placeable Windows metafile: the rectangle
// it covers (right and bottom exclusive) and its drawing steps in order.
struct MetafilePicture {
    bool enhanced = false;
    GdiRect bounds;
    std::vector<MetafileCommand> commands;
};
