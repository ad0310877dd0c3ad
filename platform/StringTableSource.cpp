/*
 * Turns a text table of id, tab and text into C++ source that defines a function returning the
 * matching StringTable. parse() goes line by line, checks the id, resolves escapes, then checks
 * the encoding and repeats, and stops at the first fault with its line number. generate() takes
 * the sorted entries and escapes the texts again, this time as C++ literals. It does not check
 * them itself, so it relies on entries that parse() accepted.
 */
#include "platform/StringTableSource.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace plat {

namespace {

bool parseId(std::string_view text, std::uint32_t& id)
{
    // Ten digits are enough for the largest 32-bit id, 4294967295, and cannot overflow the 64-bit
    // sum. The range check below then refuses values such as 4294967296. Leading zeros count
    // towards the ten.
    if (text.empty() || text.size() > 10)
        return false;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFull)
        return false;
    id = static_cast<std::uint32_t>(value);
    return true;
}

bool unescape(std::string_view raw, std::string& text, std::string& error)
{
    text.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            text += raw[i];
            continue;
        }
        if (i + 1 >= raw.size()) {
            error = "a backslash ends the text (write \\\\ for a backslash)";
            return false;
        }
        // Stepping past the escaped character keeps it from being read again: two backslashes and
        // an n give a backslash and an n, not a line break.
        const char next = raw[++i];
        if (next == 'n')
            text += '\n';
        else if (next == 't')
            text += '\t';
        else if (next == '\\')
            text += '\\';
        else {
            error = std::string("unknown escape \\") + next;
            return false;
        }
    }
    return true;
}

// Length of the UTF-8 sequence that starts with lead, 0 when lead cannot start one.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // Bytes 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only begin an overlong
    // form, so they fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool isUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(text[i]));
        // Checked before the continuation bytes are read, so a sequence cut off by the end of the
        // text is refused without reading past it.
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// The text as a C++ string literal; octal escapes end after three digits, so no following
// character can extend them.
std::string literal(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            // A backslash, three digits and the terminator take five bytes.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\%03o", static_cast<unsigned>(byte));
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::vector<std::string> splitQualifiedName(std::string_view name)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colons = name.find("::", start);
        // On the last part colons is npos, and substr cuts the oversized count to what remains:
        // "a::b" gives "a" and "b", and a name without colons gives itself.
        parts.emplace_back(name.substr(start, colons - start));
        if (colons == std::string_view::npos)
            return parts;
        start = colons + 2;
    }
}

} // namespace

bool StringTableSource::parse(std::string_view content, std::vector<Line>& entries,
                              std::string& error)
{
    entries.clear();
    std::map<std::uint32_t, int> seen;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t end = content.find('\n', pos);
        if (end == std::string_view::npos)
            end = content.size();
        std::string_view line = content.substr(pos, end - pos);
        // Steps over the line break; after a last line without one this lies past the end and ends
        // the loop.
        pos = end + 1;
        // Counted before blank lines and comments are skipped, so errors give the line's real
        // position in the table.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const std::size_t tab = line.find('\t');
        Line entry;
        entry.lineNumber = lineNumber;
        if (tab == std::string_view::npos || !parseId(line.substr(0, tab), entry.id)) {
            error = where + "expected a decimal id, a tab and the text";
            return false;
        }
        std::string why;
        // Only the first tab separates, so later tabs belong to the text. An empty text is
        // accepted.
        if (!unescape(line.substr(tab + 1), entry.text, why)) {
            error = where + why;
            return false;
        }
        if (!isUtf8(entry.text)) {
            error = where + "the text is not UTF-8";
            return false;
        }
        // emplace leaves an existing entry alone, so on a repeat previous still holds the line
        // where the id first appeared.
        const auto [previous, inserted] = seen.emplace(entry.id, lineNumber);
        if (!inserted) {
            error = where + "id " + std::to_string(entry.id) + " already on line " +
                    std::to_string(previous->second);
            return false;
        }
        entries.push_back(std::move(entry));
    }
    // Ids are unique by now, so the order is fully determined and the generated source does not
    // depend on the order of lines in the table.
    std::sort(entries.begin(), entries.end(),
              [](const Line& a, const Line& b) { return a.id < b.id; });
    return true;
}

std::string StringTableSource::generate(const std::vector<Line>& entries,
                                        std::string_view tableName,
                                        std::string_view functionName)
{
    std::string out = "// Made by string-table-gen from " + std::string(tableName) +
                      ".tsv: change the table, not this file.\n"
                      "#include \"platform/StringTable.h\"\n\n";
    // C++ allows no array of zero length, so an empty table gets no kEntries and its constructor
    // is passed {} instead.
    if (!entries.empty()) {
        out += "namespace {\n\nconst plat::StringTable::Entry kEntries[] = {\n";
        for (const Line& entry : entries) {
            // The length is that of the unescaped text in bytes; giving it explicitly keeps a zero
            // byte inside a text from ending it early.
            out += "    {" + std::to_string(entry.id) + "u, std::string_view(" +
                   literal(entry.text) + ", " + std::to_string(entry.text.size()) + ")},\n";
        }
        out += "};\n\n} // namespace\n\n";
    }
    std::vector<std::string> parts = splitQualifiedName(functionName);
    const std::string function = parts.back();
    // What remains are the enclosing namespaces: "a::b::texts" opens a, then b, and defines
    // texts() inside. They are closed in reverse below.
    parts.pop_back();
    for (const std::string& ns : parts)
        out += "namespace " + ns + " {\n";
    // A static local is built on the first call, and the language makes that initialisation
    // thread-safe.
    out += "\nconst plat::StringTable& " + function + "()\n{\n    static const plat::StringTable table(" +
           literal(tableName) + (entries.empty() ? ", {});\n" : ", kEntries);\n") +
           "    return table;\n}\n";
    for (auto ns = parts.rbegin(); ns != parts.rend(); ++ns)
        out += "\n} // namespace " + *ns + "\n";
    return out;
}

} // namespace plat
