#pragma once

#include "common/GdiTypes.h"

#include <cstddef>
#include <cstdint>

class QFont;

// A font description as stored in the configuration (92 bytes, little-endian): five of them
// make the fonts block.
#pragma pack(push, 1)
struct LogFontRecord {
    std::int32_t lfHeight;
    std::int32_t lfWidth;
    std::int32_t lfEscapement;
    std::int32_t lfOrientation;
    std::int32_t lfWeight;
    std::uint8_t lfItalic;
    std::uint8_t lfUnderline;
    std::uint8_t lfStrikeOut;
    std::uint8_t lfCharSet;
    std::uint8_t lfOutPrecision;
    std::uint8_t lfClipPrecision;
    std::uint8_t lfQuality;
    std::uint8_t lfPitchAndFamily;
    char16_t lfFaceName[32];
};
#pragma pack(pop)
static_assert(sizeof(LogFontRecord) == 92);
static_assert(offsetof(LogFontRecord, lfWeight) == 16);
static_assert(offsetof(LogFontRecord, lfItalic) == 20);
static_assert(offsetof(LogFontRecord, lfCharSet) == 23);
static_assert(offsetof(LogFontRecord, lfPitchAndFamily) == 27);
static_assert(offsetof(LogFontRecord, lfFaceName) == 28);

inline constexpr std::uint8_t FF_SWISS = 0x20;
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;

// A record with the given face and height, weight 400, family FF_SWISS, everything else 0.
LogFontRecord MakeLogFont(const char16_t* face, std::int32_t height, std::uint8_t charSet = 0);
// The face name as UTF-8, read up to its terminator or the field's end.
std::string LogFontFace(const LogFontRecord& record);
GdiFont ToGdiFont(const LogFontRecord& record);
// Qt fonts in pixels for the dialog that chooses them, and back.
QFont ToQFont(const LogFontRecord& record);
LogFontRecord FromQFont(const QFont& font, const LogFontRecord& previous, int logPixelsY);
