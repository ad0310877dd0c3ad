/*
 * Builds the fixed-size font record and converts it to GdiFont and to and from QFont. The face
 * name is the delicate part: it is a 32-unit array whose reader stops at the first zero, so both
 * writers fill at most 31 units.
 */
#include "main/graphs/LogFontRecord.h"

#include "platform/Utf.h"

#include <QFont>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

LogFontRecord MakeLogFont(const char16_t* face, std::int32_t height, std::uint8_t charSet)
{
    LogFontRecord record{};
    record.lfHeight = height;
    record.lfWeight = 400;
    record.lfCharSet = charSet;
    record.lfPitchAndFamily = FF_SWISS;
    // Stops after 31 units; the zeroed record supplies the terminator.
    for (std::size_t i = 0; i + 1 < std::size(record.lfFaceName) && face[i] != 0; ++i)
        record.lfFaceName[i] = face[i];
    return record;
}

std::string LogFontFace(const LogFontRecord& record)
{
    std::u16string face;
    for (char16_t c : record.lfFaceName) {
        if (c == 0)
            break;
        face.push_back(c);
    }
    return plat::toUtf8(face);
}

GdiFont ToGdiFont(const LogFontRecord& record)
{
    GdiFont font;
    font.height = record.lfHeight;
    font.weight = record.lfWeight;
    font.italic = record.lfItalic != 0;
    font.underline = record.lfUnderline != 0;
    font.strikeOut = record.lfStrikeOut != 0;
    font.faceName = LogFontFace(record);
    return font;
}

QFont ToQFont(const LogFontRecord& record)
{
    QFont font(QString::fromStdString(LogFontFace(record)));
    // The sign is dropped, so -16 and 16 both give 16 pixels; 0 leaves Qt's default size.
    if (record.lfHeight != 0)
        font.setPixelSize(std::max(1, std::abs(record.lfHeight)));
    font.setWeight(record.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(record.lfItalic != 0);
    font.setUnderline(record.lfUnderline != 0);
    font.setStrikeOut(record.lfStrikeOut != 0);
    return font;
}

LogFontRecord FromQFont(const QFont& font, const LogFontRecord& previous, int logPixelsY)
{
    // Starting from the previous record keeps the fields a QFont does not set here, such as
    // lfCharSet and lfWidth.
    LogFontRecord record = previous;
    // Heights are written negative. Points go through logPixelsY: 12 points at 96 give 12 * 96 /
    // 72 = 16, stored as -16. With neither size set, the previous height stays.
    if (font.pixelSize() > 0)
        record.lfHeight = -font.pixelSize();
    else if (font.pointSizeF() > 0)
        record.lfHeight = -static_cast<std::int32_t>(std::lround(font.pointSizeF() * logPixelsY / 72.0));
    record.lfWeight = font.bold() ? 700 : 400;
    record.lfItalic = font.italic() ? 1 : 0;
    record.lfUnderline = font.underline() ? 1 : 0;
    record.lfStrikeOut = font.strikeOut() ? 1 : 0;
    std::fill(std::begin(record.lfFaceName), std::end(record.lfFaceName), u'\0');
    const std::u16string face = font.family().left(31).toStdU16String();
    std::copy(face.begin(), face.end(), record.lfFaceName);
    return record;
}
