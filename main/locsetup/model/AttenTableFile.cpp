/*
 * Turns attenuation points into a text file and back. Writing builds the complete byte image in
 * memory before handing it to the file layer. Reading skips the header, then takes a distance and
 * an amplitude in turn while counting lines, so that a refused number can be reported with its
 * place.
 */
#include "main/locsetup/model/AttenTableFile.h"

#include "common/ReadDecimal.h"
#include "common/TextLineReader.h"
#include "platform/ReplacingFile.h"
#include "platform/FileError.h"
#include "platform/Utf.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

namespace {

constexpr int kLineUnits = 256; // 255 characters and the terminator

// A number with two decimals and a decimal point, whatever the process's locale.
std::string Fixed2(float value)
{
    // Large enough for any finite float: at most 39 digits before the point, plus a sign, the
    // point and two decimals, 43 characters in all.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), double(value),
                                      std::chars_format::fixed, 2);
    return std::string(buffer.data(), result.ptr);
}

// Writes the low byte first whatever the machine's byte order: "A" becomes 41 00 in hexadecimal.
void AppendUnits(std::vector<std::uint8_t>& bytes, const std::u16string& text)
{
    for (char16_t unit : text) {
        bytes.push_back(std::uint8_t(unit & 0xFF));
        bytes.push_back(std::uint8_t(unit >> 8));
    }
}

// The number as a float; the line is refused when a float cannot hold it.
float ReadNumber(const char16_t* text, std::size_t line)
{
    const double value = ReadDecimal(plat::toUtf8(text));
    // Written as a negated "<=" because comparisons with NaN are false: this form refuses NaN
    // along with infinities and values too large, where a plain ">" would let NaN pass.
    if (!(std::fabs(value) <= double(std::numeric_limits<float>::max())))
        throw AttenTableFile::BadLine(line);
    return float(value);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

AttenTableFile::BadLine::BadLine(std::size_t number)
    : std::runtime_error("line " + std::to_string(number) + " holds a number out of range"), line(number)
{
}

// A point of 1.5 and 40 becomes the line "1.50 | 40.00". Further decimals are lost, so a table
// read back can differ slightly from the one saved.
std::vector<std::uint8_t> AttenTableFile::Build(const std::string& header, const std::vector<AttenPoint>& points)
{
    std::vector<std::uint8_t> bytes;
    AppendUnits(bytes, plat::toUtf16(header + "\r\n"));
    for (const AttenPoint& p : points)
        AppendUnits(bytes, plat::toUtf16(Fixed2(p.distanceM) + " | " + Fixed2(p.amplitudeDb) + "\r\n"));
    return bytes;
}

void AttenTableFile::Write(const std::filesystem::path& path, const std::string& header,
                           const std::vector<AttenPoint>& points)
{
    const std::vector<std::uint8_t> bytes = Build(header, points);
    ReplacingFile::Save(path, bytes.data(), bytes.size());
}

std::vector<AttenPoint> AttenTableFile::Read(const std::filesystem::path& path)
{
    // Cleared so that a failed open does not report an error left by an earlier call.
    errno = 0;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw FileError::FromErrno(errno, path);
    std::vector<AttenPoint> points;
    char16_t distance[kLineUnits];
    char16_t amplitude[kLineUnits];
    // The first line is the header, whatever it holds.
    if (!ReadTextLine(file.get(), distance, kLineUnits))
        return points;
    std::size_t line = 1;
    while (ReadTextToken(file.get(), distance, kLineUnits, u'|')) {
        const std::size_t distanceLine = ++line;
        // A line without "|" is a distance alone: the amplitude is the next line's.
        if (TokenEndsLine(distance))
            ++line;
        // When the file ends after a distance, the amplitude is read from empty text rather than
        // from the previous point's leftovers.
        if (!ReadTextLine(file.get(), amplitude, kLineUnits))
            amplitude[0] = 0;
        // Braces evaluate from left to right, so if both numbers are bad the distance is the one
        // reported.
        points.push_back({ReadNumber(distance, distanceLine), ReadNumber(amplitude, line)});
    }
    // The loop ends in the same way at the end of the file and on a read error; only this check
    // tells them apart.
    if (std::ferror(file.get()))
        throw FileError::FromErrno(errno, path);
    return points;
}
