#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The text form of a string table and its translation to C++ (used by the build's generator).
//
// Format, UTF-8: one text per line as `id<TAB>text`, the id in decimal (0 to 4294967295), the
// text everything after the first tab. In the text, \n stands for a line break, \t for a tab
// and \\ for a backslash; any other backslash sequence is an error. Lines that start with #
// are comments, empty lines are skipped, a CR before the line end is dropped. Each id may
// appear once; the order of the lines does not matter.
class StringTableSource {
public:
    struct Line {
        std::uint32_t id = 0;
        std::string text;
        int lineNumber = 0;
    };

    // The entries sorted by id; on the first bad line false, with error "line N: what".
    static bool parse(std::string_view content, std::vector<Line>& entries, std::string& error);

    // C++ source defining `const plat::StringTable& <functionName>()` (a name qualified with
    // namespaces, a::b::f, is defined inside them) over the entries.
    static std::string generate(const std::vector<Line>& entries, std::string_view tableName,
                                std::string_view functionName);
};

} // namespace plat
