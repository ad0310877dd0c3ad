/*
 * Wraps a FILE in a small source that passes each byte, position and seek to the C library, and
 * hands it to the templates in text_lines. Nothing is kept between calls but the file's own
 * position.
 */
#include "common/TextLineReader.h"

#include "common/CfgText.h"
#include "common/TextLineParsing.h"

#include <string_view>

namespace {

constexpr int kCompareUnits = 260;

// A file read as the C library reads it: every seek and position is the file's own.
struct FileSource {
    std::FILE* file;
    int get() { return std::fgetc(file); }
    long tell() const { return std::ftell(file); }
    void seek(long position) { std::fseek(file, position, SEEK_SET); }
};

} // namespace

int IsWideText(const char16_t* buffer)
{
    if (!buffer)
        return 0;
    std::size_t units = 0;
    while (buffer[units] != 0)
        ++units;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
    std::size_t byteCount = 0;
    while (bytes[byteCount] != 0)
        ++byteCount;
    // The 8-bit bytes "ABCD" make 2 units and 4 bytes, and 4 / 2 == 2 gives 1. The 16-bit "AB" is
    // 41 00 42 00: its first zero byte comes after 1 byte, and 0 != 2 gives 2. An empty buffer
    // gives 1.
    return byteCount / 2 == units ? 1 : 2;
}

int IsWideTextFile(std::FILE* file)
{
    if (!file)
        return 0;
    FileSource source{file};
    return text_lines::ProbeWideText(source);
}

bool ReadTextLineEnc(int* encoding, std::FILE* file, char16_t* buffer, int n)
{
    if (!file)
        return false;
    FileSource source{file};
    return text_lines::ReadLineEnc(encoding, source, buffer, n);
}

bool ReadTextLine(std::FILE* file, char16_t* buffer, int n)
{
    return ReadTextLineEnc(nullptr, file, buffer, n);
}

bool ReadTextToken(std::FILE* file, char16_t* buffer, int n, char16_t separator)
{
    if (!file)
        return false;
    FileSource source{file};
    return text_lines::ReadToken(source, buffer, n, separator);
}

bool TokenEndsLine(const char16_t* token)
{
    return std::u16string_view(token).find(text_lines::kLineFeed) != std::u16string_view::npos;
}

int CompareCfgText(const void* field, const char16_t* text, int fieldSize)
{
    char16_t stored[kCompareUnits] = {};
    ReadCfgText(field, stored, fieldSize, kCompareUnits);
    const char16_t* other = text ? text : u"";
    int i = 0;
    // Testing stored for its end is enough: if other ends first, its zero differs from the stored
    // unit. "abc" against "abd" gives -1.
    while (stored[i] != 0 && stored[i] == other[i])
        ++i;
    return static_cast<int>(stored[i]) - static_cast<int>(other[i]);
}
