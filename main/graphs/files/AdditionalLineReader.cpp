/*
 * Turns a text file of 16-bit units into a named line of integer points. Read loads the bytes and
 * hands them to Parse, which cuts them into lines, feeds them one by one to AddLine, then sorts
 * the points and finds their Y range. The scale k is shared by the whole line and only grows, so
 * the points already stored are rescaled whenever it does.
 */
#include "main/graphs/files/AdditionalLineReader.h"

#include "common/ReadDecimal.h"
#include "main/graphs/files/DecimalScale.h"
#include "main/graphs/files/RegularFile.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstdio>

namespace {

bool isSeparator(char16_t c)
{
    return c == u' ' || c == u',' || c == u'\t' || c == u'\n';
}

// A run of separators counts as one, so "5, 7" gives two tokens and no empty one between them.
std::vector<std::string> tokens(const std::u16string& text)
{
    std::vector<std::string> result;
    std::u16string current;
    for (const char16_t c : text) {
        if (!isSeparator(c)) {
            current.push_back(c);
            continue;
        }
        if (!current.empty())
            result.push_back(plat::toUtf8(current));
        current.clear();
    }
    if (!current.empty())
        result.push_back(plat::toUtf8(current));
    return result;
}

// The file's 16-bit units, cut after each line feed and every kReadUnits units.
std::vector<std::u16string> reads(const std::string& bytes)
{
    std::vector<std::u16string> result;
    std::u16string current;
    // Units are little-endian, low byte first; an odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                static_cast<unsigned char>(bytes[i + 1]) << 8);
        current.push_back(unit);
        if (unit == u'\n' || current.size() == AdditionalLineReader::kReadUnits) {
            result.push_back(std::move(current));
            // A moved-from string has unspecified contents, so it is cleared before reuse.
            current.clear();
        }
    }
    if (!current.empty())
        result.push_back(std::move(current));
    return result;
}

// The feed goes first, then the return before it, so "\r\n" is removed whole.
std::u16string withoutLineEnd(std::u16string text)
{
    for (const char16_t end : {u'\n', u'\r'})
        if (!text.empty() && text.back() == end)
            text.pop_back();
    return text;
}

} // namespace

// "1.25.3" gives 2, while ".5.1" gives 3 because the leading point takes the first branch.
int AdditionalLineReader::CountDecimals(const std::string& token)
{
    if (!token.empty() && token.front() == '.')
        return static_cast<int>(token.size()) - 1;
    const std::size_t first = token.find('.');
    if (first == std::string::npos)
        return 0;
    const std::size_t second = token.find('.', first + 1);
    const std::size_t end = second == std::string::npos ? token.size() : second;
    return static_cast<int>(end - first - 1);
}

void AdditionalLineReader::AddLine(Line& line, int& k, const std::u16string& text)
{
    // A later "!" line replaces the name.
    if (!text.empty() && text.front() == u'!') {
        line.name = plat::toUtf8(withoutLineEnd(text.substr(1)));
        return;
    }
    const std::vector<std::string> parts = tokens(text);
    if (parts.empty())
        return;
    PointI point;
    point.x = DecimalScale::ReadLeadingInt(parts[0]);
    if (parts.size() >= 2) {
        const double v = ReadDecimal(parts[1]);
        // A zero value never raises k, however many decimals it is written with.
        if (v != 0.0) {
            const int d = DecimalScale::CapDecimals(CountDecimals(parts[1]));
            // With k at 1, 1.5 is stored as 15; when "2.25" arrives, d is 2, the factor is 10, 15
            // becomes 150 and the new point is stored as 225.
            if (d > k) {
                const std::int64_t factor = DecimalScale::Pow10(d - k);
                for (PointI& earlier : line.points)
                    earlier.y = DecimalScale::ScaleInt32(earlier.y, factor);
                k = d;
            }
        }
        point.y = DecimalScale::TruncToInt32(v * static_cast<double>(DecimalScale::Pow10(k)));
    }
    if (point.x != 0 || point.y != 0)
        line.points.push_back(point);
}

AdditionalLineReader::Line AdditionalLineReader::Parse(const std::string& bytes)
{
    Line line;
    int k = 0;
    for (const std::u16string& text : reads(bytes))
        AddLine(line, k, text);
    // The stable sort keeps points with equal X in file order.
    std::stable_sort(line.points.begin(), line.points.end(),
                     [](const PointI& a, const PointI& b) { return a.x < b.x; });
    for (const PointI& point : line.points) {
        line.minY = std::min(line.minY, point.y);
        line.maxY = std::max(line.maxY, point.y);
    }
    line.exponent = k;
    return line;
}

std::optional<AdditionalLineReader::Line> AdditionalLineReader::Read(const std::filesystem::path& path)
{
    std::FILE* file = RegularFile::OpenForReading(path);
    if (!file)
        return std::nullopt;
    std::string bytes;
    char chunk[4096];
    std::size_t got = 0;
    // The min trims the last chunk so that the total stops exactly at the limit. A read error ends
    // the loop like the end of the file, and what was read is parsed.
    while (bytes.size() < kMaxFileBytes && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, std::min(got, kMaxFileBytes - bytes.size()));
    std::fclose(file);
    return Parse(bytes);
}
