/*
 * Turns per-frame byte marks into a text list of frame numbers and reads such a list back into
 * marks. On loading, the content is cut into pieces, ParseLine judges the first token of each, and
 * the result either sets a mark or becomes a warning. Numbers in the text count from 1 while marks
 * are indexed from 0, so both directions shift by one. Nothing is kept between calls.
 */
#include "wave/shell/table/FrameListFile.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/BinaryFile.h"
#include "platform/ReplacingFile.h"

namespace {

// A carriage return is no separator, so Load strips it first; otherwise a blank CR LF line would
// give the token "\r" and count as NotPositive instead of Empty.
constexpr const char* kSeparators = " ,\t\n";
// A line is read in pieces of at most this many bytes; each piece counts as a line.
constexpr std::size_t kPiece = 99;

std::vector<std::string> Tokens(const std::string& line, std::size_t most)
{
    std::vector<std::string> tokens;
    std::size_t pos = 0;
    while (tokens.size() < most) {
        pos = line.find_first_not_of(kSeparators, pos);
        if (pos == std::string::npos)
            break;
        const std::size_t end = line.find_first_of(kSeparators, pos);
        tokens.push_back(line.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        // When the last token reaches the end of the line, pos becomes npos, and the next search
        // from there ends the loop.
        pos = end;
    }
    return tokens;
}

} // namespace

std::string FrameListFile::Text(const std::vector<std::uint8_t>& marks)
{
    std::string text;
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i] == 1)
            text += std::to_string(i + 1) + "\r\n";
    return text;
}

void FrameListFile::Save(const std::filesystem::path& path, const std::vector<std::uint8_t>& marks)
{
    const std::string text = Text(marks);
    ReplacingFile::Save(path, text.data(), text.size());
}

FrameListFile::LineResult FrameListFile::ParseLine(const std::string& line, std::uint32_t frameCount)
{
    LineResult result;
    const auto tokens = Tokens(line, 2);
    if (tokens.empty())
        return result;
    const std::string& token = tokens[0];
    // Rejects signs and words such as "inf" before strtod could read them: "-3" and "+3" both end
    // here.
    if (std::strchr(".0123456789", token[0]) == nullptr) {
        result.kind = LineResult::NotPositive;
        return result;
    }
    // The integer part must be the whole value: 12.0 passes, 12.5 and .5 do not.
    const long long whole = std::strtoll(token.c_str(), nullptr, 10);
    // The two readings also differ for exponents: "1e3" gives 1 and 1000 and is refused.
    const double real = std::strtod(token.c_str(), nullptr);
    if (static_cast<double>(whole) != real) {
        result.kind = LineResult::NotPositive;
        return result;
    }
    // Zero gets this far and is OutOfRange. The check runs in 64 bits, before the value is
    // narrowed.
    if (whole < 1 || whole > static_cast<long long>(frameCount)) {
        result.kind = LineResult::OutOfRange;
        return result;
    }
    result.kind = LineResult::Accepted;
    result.number = static_cast<std::uint32_t>(whole);
    if (tokens.size() > 1)
        result.ignored = tokens[1];
    return result;
}

std::uint32_t FrameListFile::Load(const std::filesystem::path& path, std::uint32_t frameCount,
                                  std::vector<std::uint8_t>& marks, std::vector<Warning>& warnings)
{
    BinaryFile file(path, BinaryFile::Mode::Read);
    std::string content(static_cast<std::size_t>(std::min<std::uint64_t>(file.length(), 64u << 20)), '\0');
    content.resize(file.read(content.data(), content.size()));
    // Marks only grow and old ones stay set, so a load adds to the selection; the size also keeps
    // the marks index below in bounds.
    if (marks.size() < frameCount)
        marks.resize(frameCount, 0);
    std::uint32_t accepted = 0;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < content.size()) {
        // Like a read into a 100-byte buffer: up to 99 bytes, and the line feed ends a piece.
        std::size_t end = content.find('\n', pos);
        std::size_t take = (end == std::string::npos ? content.size() : end + 1) - pos;
        // A 150-byte line becomes pieces of 99 and 51 bytes, and later line numbers in warnings
        // move up by one.
        take = std::min(take, kPiece);
        std::string piece = content.substr(pos, take);
        pos += take;
        if (!piece.empty() && piece.back() == '\n')
            piece.pop_back();
        if (!piece.empty() && piece.back() == '\r')
            piece.pop_back();
        ++lineNumber;
        const LineResult r = ParseLine(piece, frameCount);
        switch (r.kind) {
        case LineResult::Empty: warnings.push_back({20135, lineNumber, 0, {}}); break;
        case LineResult::NotPositive: warnings.push_back({20136, lineNumber, 0, {}}); break;
        case LineResult::OutOfRange: warnings.push_back({20137, lineNumber, frameCount, {}}); break;
        case LineResult::Accepted:
            marks[r.number - 1] = 1;
            // Counts accepted lines, not distinct frames: a file naming frame 5 twice returns 2.
            ++accepted;
            if (!r.ignored.empty())
                warnings.push_back({20138, lineNumber, r.number, r.ignored});
            break;
        }
    }
    if (accepted == 0)
        warnings.push_back({20134, 0, 0, {}});
    return accepted;
}
