#pragma once

#include "main/graphs/model/BufferStore.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Reads an additional line from a load-line file or a similar 16-bit text file: "!" lines
// name the line; other lines give X (whole) and Y, each Y times 10^k where k grows with the
// most decimals seen so far (points read before a longer fraction are scaled up with it).
// Lines whose X and Y are both 0 add no point. The points come back sorted by X.
class AdditionalLineReader {
public:
    struct Line {
        std::string name;
        std::vector<PointI> points;
        double exponent = 0.0;
        std::int32_t minY = 0;  // over the points and 0
        std::int32_t maxY = 0;
    };

    // Files beyond this size are read up to it.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;
    // Units per read; a longer line continues as the next one.
    static constexpr std::size_t kReadUnits = 259;

    // None, with errno set, when the file can't be opened.
    static std::optional<Line> Read(const std::filesystem::path& path);
    // The same over the file's bytes.
    static Line Parse(const std::string& bytes);
    // The decimals of a Y token: characters after its first point up to a second point or
    // the token's end (a token that starts with the point counts all but the first).
    static int CountDecimals(const std::string& token);

private:
    static void AddLine(Line& line, int& k, const std::u16string& text);
};
