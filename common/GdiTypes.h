#pragma once

#include <cstdint>
#include <string>

// The drawing vocabulary the graph code shares without depending on a widget library: colours
// as the desktop system stores them (0x00BBGGRR), integer points and rectangles, and the pen,
// brush and font descriptions that stored settings and drawing code pass around.

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b)
{
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr unsigned GetRValue(COLORREF c) { return c & 0xFFu; }
constexpr unsigned GetGValue(COLORREF c) { return (c >> 8) & 0xFFu; }
constexpr unsigned GetBValue(COLORREF c) { return (c >> 16) & 0xFFu; }

struct GdiPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const GdiPoint&, const GdiPoint&) = default;
};

struct GdiRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const GdiRect&, const GdiRect&) = default;
};

// Whether two boxes (right and bottom exclusive) share a pixel.
inline bool Overlap(const GdiRect& a, const GdiRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_NULL = 5;

// Brush styles.
inline constexpr int BS_SOLID = 0;
inline constexpr int BS_NULL = 1;

// Mix modes of pen drawing.
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_COPYPEN = 13;

// Background modes of text.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Text alignment at the reference point.
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_TOP = 0;
inline constexpr unsigned TA_RIGHT = 2;
inline constexpr unsigned TA_CENTER = 6;
inline constexpr unsigned TA_BOTTOM = 8;
inline constexpr unsigned TA_BASELINE = 24;

// Mapping modes.
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ANISOTROPIC = 8;

// A pen: width in logical units, 0 for one device pixel whatever the mapping.
struct GdiPen {
    int style = PS_SOLID;
    int width = 0;
    COLORREF color = 0;
    bool isNull() const { return style == PS_NULL; }
    friend bool operator==(const GdiPen&, const GdiPen&) = default;
};

struct GdiBrush {
    int style = BS_SOLID;
    COLORREF color = 0;
    bool isNull() const { return style == BS_NULL; }
    friend bool operator==(const GdiBrush&, const GdiBrush&) = default;
};

// A font as its stored description gives it: a negative height is the characters' height, a
// positive one the cell height, 0 the default size; heights are in logical units.
struct GdiFont {
    std::int32_t height = 0;
    std::int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::string faceName;
    friend bool operator==(const GdiFont&, const GdiFont&) = default;
};
