#include "main/view3d/model/AseMesh.h"

#include "main/graphs/files/RegularFile.h"
#include "main/view3d/model/ModelGeometry.h"
#include "main/view3d/model/ModelKind.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <climits>

namespace {

// The shortest line that can carry a vertex or a face: its keyword and the line feed, two
// bytes a character. No file holds more entries than its length divided by these.
constexpr std::uint64_t kVertexLineBytes = (12 + 1) * 2;
constexpr std::uint64_t kFaceLineBytes = (10 + 1) * 2;

std::vector<std::string> Tokens(const std::u16string& line)
{
    std::vector<std::string> tokens;
    std::string current;
    bool inToken = false;
    for (const char16_t c : line) {
        if (c == u' ' || c == u'\t' || c == u':' || c == u'\n' || c == u'\r') {
            if (inToken)
                tokens.push_back(current);
            current.clear();
            inToken = false;
            continue;
        }
        inToken = true;
        // Numbers and keywords are ASCII; any other character can only end a number.
        current += c < 0x80 ? static_cast<char>(c) : '\x7f';
    }
    if (inToken)
        tokens.push_back(current);
    return tokens;
}

// The number at the start of a token as the standard text conversions read it: as many
// characters as form a number, 0 when none do (never the desktop's decimal comma).
double ToDouble(const std::string& token)
{
    const char* begin = token.data();
    const char* end = begin + token.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-'))
        negative = *begin++ == '-';
    double value = 0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = HUGE_VAL;
    else if (result.ec != std::errc())
        value = 0;
    return negative ? -value : value;
}

long long ToInteger(const std::string& token)
{
    const char* begin = token.data();
    const char* end = begin + token.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-'))
        negative = *begin++ == '-';
    long long value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec == std::errc::result_out_of_range)
        value = LLONG_MAX;
    else if (result.ec != std::errc())
        value = 0;
    return negative ? -value : value;
}

// A number within what a stored float can hold (a file may write any number of digits).
float ToFloat(double v)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    return std::isnan(v) ? 0.0f : static_cast<float>(std::clamp(v, -kMax, kMax));
}

// A count or index as the file's unsigned comparison sees it: a negative one is out of range.
std::uint64_t ToUnsigned(const std::string& token)
{
    const long long v = ToInteger(token);
    return v < 0 ? UINT64_MAX : static_cast<std::uint64_t>(v);
}

} // namespace

AseMesh::Result AseMesh::Read(const std::filesystem::path& path, int* errnoOut)
{
    std::FILE* file = RegularFile::OpenForReading(path);
    if (!file) {
        if (errnoOut)
            *errnoOut = errno;
        return Result::OpenFailed;
    }
    std::error_code ec;
    const std::uint64_t bytes = std::filesystem::file_size(path, ec);
    const Result result = Read(file, ec ? 0 : bytes);
    std::fclose(file);
    return result;
}

AseMesh::Result AseMesh::Read(std::FILE* file, std::uint64_t fileBytes)
{
    vertices_.clear();
    faces_.clear();
    extents_.reset();
    bool tooLarge = false;
    std::u16string line;
    unsigned char unit[2];
    while (!tooLarge && std::fread(unit, 1, 2, file) == 2) {
        const char16_t c = static_cast<char16_t>(unit[0] | (unit[1] << 8));
        line += c;
        if (c == u'\n' || line.size() >= kMaxRead) {
            Line(line, fileBytes, tooLarge);
            line.clear();
        }
    }
    if (!tooLarge && !line.empty())
        Line(line, fileBytes, tooLarge);
    if (tooLarge) {
        vertices_.clear();
        faces_.clear();
        extents_.reset();
        return Result::TooLarge;
    }
    return Result::Loaded;
}

void AseMesh::Line(const std::u16string& text, std::uint64_t fileBytes, bool& tooLarge)
{
    const std::vector<std::string> t = Tokens(text);
    if (t.size() < 2)
        return;
    const std::string& key = t[0];
    if (key == "*MESH_NUMVERTEX") {
        const std::uint64_t n = ToUnsigned(t[1]);
        if (n > fileBytes / kVertexLineBytes) {
            tooLarge = true;
            return;
        }
        vertices_.assign(n, Vertex{});
    } else if (key == "*MESH_NUMFACES") {
        const std::uint64_t n = ToUnsigned(t[1]);
        if (n > fileBytes / kFaceLineBytes) {
            tooLarge = true;
            return;
        }
        faces_.assign(n, Face{});
    } else if (key == "*MESH_VERTEX") {
        const std::uint64_t i = ToUnsigned(t[1]);
        if (i >= vertices_.size())
            return;
        Vertex& v = vertices_[i];
        float* fields[3] = {&v.x, &v.y, &v.z};
        for (std::size_t k = 0; k < 3 && k + 2 < t.size(); ++k)
            *fields[k] = ToFloat(ToDouble(t[k + 2]));
        if (!extents_) {
            extents_ = std::pair{v, v};
        } else {
            extents_->first = {std::min(extents_->first.x, v.x), std::min(extents_->first.y, v.y),
                               std::min(extents_->first.z, v.z)};
            extents_->second = {std::max(extents_->second.x, v.x), std::max(extents_->second.y, v.y),
                                std::max(extents_->second.z, v.z)};
        }
    } else if (key == "*MESH_FACE") {
        const std::uint64_t i = ToUnsigned(t[1]);
        if (i >= faces_.size())
            return;
        // Labels and values alternate after the index: "A" a "B" b ... "CA" ca.
        for (std::size_t k = 0; k < 6 && 3 + 2 * k < t.size(); ++k) {
            const long long v = ToInteger(t[3 + 2 * k]);
            faces_[i][k] = static_cast<std::int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
        }
    }
}

void AseMesh::ScaleInto(const ModelGeometry& m)
{
    if (vertices_.empty() || !extents_)
        return;
    const Vertex lo = extents_->first, hi = extents_->second;
    double target[3], offset[3];
    if (m.Kind() == model_kind::BOX) {
        target[0] = m.boxX, target[1] = m.boxY, target[2] = m.boxZ;
        offset[0] = offset[1] = offset[2] = 0;
    } else {
        const double R = m.radius, s = m.size;
        target[0] = target[1] = 2 * 0.997 * R;
        offset[0] = offset[1] = 0.997 * R;
        target[2] = 0.997 * (m.head2.height + s + m.head1.height);
        offset[2] = 0.997 * (s / 2 + m.head1.height);
    }
    const double low[3] = {lo.x, lo.y, lo.z}, span[3] = {double(hi.x) - lo.x, double(hi.y) - lo.y,
                                                          double(hi.z) - lo.z};
    double factor[3];
    for (int i = 0; i < 3; ++i)
        factor[i] = span[i] > 0 ? target[i] / span[i] : 1.0;
    // Round models take their X scale from Y, so that the mesh keeps its round shape.
    const bool round = model_kind::IsAxial(m.Kind());
    const double xLow = round ? low[1] : low[0], xFactor = round ? factor[1] : factor[0];
    for (Vertex& v : vertices_) {
        v.x = ToFloat((v.x - xLow) * xFactor - offset[0]);
        v.y = ToFloat((v.y - low[1]) * factor[1] - offset[1]);
        v.z = ToFloat((v.z - low[2]) * factor[2] - offset[2]);
    }
}
