#include "common/TextLineReader.h"

#include "common/CfgText.h"
#include "platform/Cp1251.h"

#include <algorithm>
#include <string>

namespace {

constexpr char16_t kLineFeed = u'\n';
constexpr int kProbeUnits = 255;
constexpr int kCompareUnits = 260;

// Up to max units of 16-bit little-endian text, stopping after a line feed.
int readWideUnits(std::FILE* file, char16_t* buffer, int max)
{
    int count = 0;
    while (count < max) {
        const int low = std::fgetc(file);
        if (low == EOF)
            break;
        const int high = std::fgetc(file);
        if (high == EOF)
            break;
        const auto unit = static_cast<char16_t>(low | (high << 8));
        buffer[count++] = unit;
        if (unit == kLineFeed)
            break;
    }
    buffer[count] = 0;
    return count;
}

// Up to max bytes of 8-bit text, stopping after a line feed.
bool readNarrowLine(std::FILE* file, std::string& line, int max)
{
    line.clear();
    while (static_cast<int>(line.size()) < max) {
        const int c = std::fgetc(file);
        if (c == EOF)
            break;
        line.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    return !line.empty();
}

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
    return byteCount / 2 == units ? 1 : 2;
}

int IsWideTextFile(std::FILE* file)
{
    if (!file)
        return 0;
    const long position = std::ftell(file);
    char16_t probe[kProbeUnits + 1];
    std::rewind(file);
    int count = 0;
    for (; count < kProbeUnits; ++count) {
        const int low = std::fgetc(file);
        const int high = low == EOF ? EOF : std::fgetc(file);
        if (high == EOF)
            break;
        probe[count] = static_cast<char16_t>(low | (high << 8));
    }
    probe[count] = 0;
    std::fseek(file, position, SEEK_SET);
    return count == 0 ? 0 : IsWideText(probe);
}

bool ReadTextLineEnc(int* encoding, std::FILE* file, char16_t* buffer, int n)
{
    if (!file || !buffer || n < 1)
        return false;
    const long start = std::ftell(file);
    if (readWideUnits(file, buffer, n - 1) == 0)
        return false;
    int form = IsWideText(buffer);
    if (form == 0)
        form = IsWideTextFile(file);
    if (form == 0)
        return false;
    if (encoding)
        *encoding = form;
    if (form == 2)
        return true;

    std::fseek(file, start, SEEK_SET);
    std::string line;
    if (!readNarrowLine(file, line, n - 1))
        return false;
    const std::u16string wide = plat::Cp1251::toUtf16(line);
    const std::size_t count = std::min<std::size_t>(wide.size(), static_cast<std::size_t>(n - 1));
    std::copy_n(wide.begin(), count, buffer);
    buffer[count] = 0;
    return true;
}

bool ReadTextLine(std::FILE* file, char16_t* buffer, int n)
{
    return ReadTextLineEnc(nullptr, file, buffer, n);
}

bool ReadTextToken(std::FILE* file, char16_t* buffer, int n, char16_t separator)
{
    if (!file || !buffer)
        return false;
    const long start = std::ftell(file);
    int form = 0;
    const bool read = ReadTextLineEnc(&form, file, buffer, n);
    if (!read)
        return false;
    for (int i = 0; buffer[i] != 0; ++i) {
        if (buffer[i] == separator) {
            buffer[i] = 0;
            // One code-page byte per character, two bytes per 16-bit unit.
            std::fseek(file, start + static_cast<long>(i + 1) * (form == 1 ? 1 : 2), SEEK_SET);
            break;
        }
    }
    return read;
}

int CompareCfgText(const void* field, const char16_t* text, int fieldSize)
{
    char16_t stored[kCompareUnits] = {};
    ReadCfgText(field, stored, fieldSize, kCompareUnits);
    const char16_t* other = text ? text : u"";
    int i = 0;
    while (stored[i] != 0 && stored[i] == other[i])
        ++i;
    return static_cast<int>(stored[i]) - static_cast<int>(other[i]);
}
