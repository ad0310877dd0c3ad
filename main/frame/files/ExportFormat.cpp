/*
 * Numbers are written by std::to_chars into stack buffers; Int and Fixed then pad them through
 * Right, while General returns them unpadded. AppendUtf16 works apart from these and appends to
 * the caller's string.
 */
#include "main/frame/files/ExportFormat.h"

#include "platform/Utf.h"

#include <charconv>
#include <cmath>

namespace export_format {

std::string Right(std::string_view text, int width)
{
    std::string out;
    // Text wider than the field is kept whole, and the signed comparison lets a zero or negative
    // width mean no padding.
    if (static_cast<int>(text.size()) < width)
        out.assign(static_cast<std::size_t>(width) - text.size(), ' ');
    out += text;
    return out;
}

std::string Int(std::int64_t value, int width)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return Right(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)), width);
}

std::string Fixed(double value, int precision, int width)
{
    if (!std::isfinite(value))
        return Right(std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf"), width);
    // The largest double has 309 digits before the point, so with sign and point 89 decimals still
    // fit; where a result does not fit, the field shows "?".
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (result.ec != std::errc())
        return Right("?", width);
    return Right(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)), width);
}

std::string General(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

void AppendUtf16(std::string& out, std::string_view utf8)
{
    bool ascii = true;
    for (const char c : utf8)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        for (const char c : utf8) {
            out.push_back(c);
            out.push_back('\0');
        }
        return;
    }
    for (const char16_t c : plat::toUtf16(utf8)) {
        // Splitting by shifts puts the low byte first whatever the byte order of the machine.
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
}

} // namespace export_format
