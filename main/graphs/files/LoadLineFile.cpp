/*
 * Converts load-line rows to and from their text file. Save builds the whole text in memory
 * through FormatRow, converts it to UTF-16 in one go and hands the bytes to ReplacingFile. Load
 * pulls lines through readLine, takes a leading "!" line as the name and gives the others to
 * ParseRow. Writing keeps X and Y as typed, while reading formats them anew from their numbers.
 */
#include "main/graphs/files/LoadLineFile.h"

#include "common/ReadDecimal.h"
#include "common/TextLineReader.h"
#include "main/graphs/files/DecimalScale.h"
#include "main/graphs/files/RegularFile.h"
#include "platform/ReplacingFile.h"
#include "platform/Utf.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <memory>

namespace {

constexpr int kLineUnits = 256;
constexpr const char* kSeparators = " ,\t\n";

struct FileCloser {
    // The unique_ptr calls this for a non-null file only, so Load can wrap a failed open and then
    // test it.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string trimRight(std::string text, const char* characters)
{
    const std::size_t end = text.find_last_not_of(characters);
    // When no character is kept, the search gives npos and the whole text goes.
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// The text without a final LF, then without a final CR.
std::string withoutLineEnd(std::string text)
{
    // LF is taken first because it stands last in CR LF; in the other order the CR would stay.
    for (const char end : {'\n', '\r'})
        if (!text.empty() && text.back() == end)
            text.pop_back();
    return text;
}

// A run of separators counts as one, so an empty cell leaves no token: "5\t\tabc" gives "5" and
// "abc". That is why FormatRow writes "-" for an empty X or Y.
std::vector<std::string> tokens(const std::string& line)
{
    std::vector<std::string> result;
    std::size_t at = line.find_first_not_of(kSeparators);
    while (at != std::string::npos) {
        const std::size_t end = line.find_first_of(kSeparators, at);
        result.push_back(line.substr(at, end == std::string::npos ? end : end - at));
        at = end == std::string::npos ? end : line.find_first_not_of(kSeparators, end);
    }
    return result;
}

std::string fixed2(double value)
{
    // The largest double has 309 digits before the point; with sign, point and two decimals that
    // makes 313 characters.
    std::array<char, 400> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string("0.00");
}

std::string blanksForBreaks(std::string text)
{
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// The next line of either form, as UTF-8 with its line end; false at the end of the file.
bool readLine(std::FILE* file, std::string& line)
{
    std::array<char16_t, kLineUnits> buffer{};
    if (!ReadTextLine(file, buffer.data(), kLineUnits))
        return false;
    line = plat::toUtf8(std::u16string(buffer.data()));
    return true;
}

} // namespace

std::string LoadLineFile::FormatRow(const LoadLineRow& row)
{
    const std::string comment = trimRight(row.comment, " ");
    if (row.x.empty() && row.y.empty())
        return comment;
    return (row.x.empty() ? "-" : row.x) + "\t" + (row.y.empty() ? "-" : row.y) + "\t" + comment;
}

bool LoadLineFile::Save(const std::filesystem::path& path, const std::string& name,
                        const std::vector<LoadLineRow>& rows)
{
    std::string text = "!" + name + "\r\n";
    for (const LoadLineRow& row : rows)
        text += FormatRow(row) + "\r\n";
    const std::string bytes = plat::toUtf16LeBytes(text);
    try {
        ReplacingFile::Save(path, bytes.data(), bytes.size());
        return true;
    } catch (const FileError&) {
        return false;
    }
}

std::optional<LoadLineRow> LoadLineFile::ParseRow(const std::string& line)
{
    // Blanks stay here, so a line of blanks alone passes the empty test and ends as None for want
    // of tokens.
    const std::string trimmed = trimRight(line, "\t\n\r");
    if (trimmed.empty())
        return LoadLineRow{};
    const std::vector<std::string> parts = tokens(trimmed);
    if (parts.empty())
        return std::nullopt;
    const std::int32_t x = parts[0] == "-" ? 0 : DecimalScale::ReadLeadingInt(parts[0]);
    double y = 0.0;
    // With a single token the line is the comment-alone form, and the whole trimmed line becomes
    // the comment.
    std::string comment = trimmed;
    if (parts.size() >= 2) {
        y = parts[1] == "-" ? 0.0 : ReadDecimal(parts[1]);
        comment = parts.size() >= 3 ? parts[2] : std::string();
    }
    return LoadLineRow{std::to_string(x), fixed2(y), blanksForBreaks(comment)};
}

std::optional<LoadLineFile::Content> LoadLineFile::Load(const std::filesystem::path& path)
{
    FilePtr file(RegularFile::OpenForReading(path));
    if (!file)
        return std::nullopt;
    Content content;
    std::string line;
    bool first = true;
    // The limit is tested before the read, and the name line doesn't count towards it.
    while (content.rows.size() < kMaxRows && readLine(file.get(), line)) {
        if (first && !line.empty() && line.front() == '!') {
            content.name = withoutLineEnd(line.substr(1));
        } else {
            // A line without tokens still takes an empty row, so the rows after it keep their
            // places.
            content.rows.push_back(ParseRow(line).value_or(LoadLineRow{}));
        }
        first = false;
    }
    return content;
}
