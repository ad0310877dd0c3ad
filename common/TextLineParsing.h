#pragma once

#include "common/TextLineReader.h"
#include "platform/Cp1251.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

// How the text readers of TextLineReader.h and TextFileReader.h read a line or a token, over
// any source of bytes with get() (a byte, or EOF), tell() and seek(position). Only they
// include it.
namespace text_lines {

inline constexpr char16_t kLineFeed = u'\n';
inline constexpr int kProbeUnits = 255;

// Up to max units of 16-bit little-endian text, stopping after a line feed.
template <class Source>
int ReadWideUnits(Source& source, char16_t* buffer, int max)
{
    int count = 0;
    while (count < max) {
        const int low = source.get();
        if (low == EOF)
            break;
        const int high = source.get();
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
template <class Source>
bool ReadNarrowLine(Source& source, std::string& line, int max)
{
    line.clear();
    while (static_cast<int>(line.size()) < max) {
        const int c = source.get();
        if (c == EOF)
            break;
        line.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    return !line.empty();
}

// The form of the text at the source's start, the position kept.
template <class Source>
int ProbeWideText(Source& source)
{
    const long position = source.tell();
    char16_t probe[kProbeUnits + 1];
    source.seek(0);
    int count = 0;
    for (; count < kProbeUnits; ++count) {
        const int low = source.get();
        const int high = low == EOF ? EOF : source.get();
        if (high == EOF)
            break;
        probe[count] = static_cast<char16_t>(low | (high << 8));
    }
    probe[count] = 0;
    source.seek(position);
    return count == 0 ? 0 : IsWideText(probe);
}

template <class Source>
bool ReadLineEnc(int* encoding, Source& source, char16_t* buffer, int n)
{
    if (!buffer || n < 1)
        return false;
    const long start = source.tell();
    if (ReadWideUnits(source, buffer, n - 1) == 0)
        return false;
    int form = IsWideText(buffer);
    if (form == 0)
        form = ProbeWideText(source);
    if (form == 0)
        return false;
    if (encoding)
        *encoding = form;
    if (form == 2)
        return true;

    source.seek(start);
    std::string line;
    if (!ReadNarrowLine(source, line, n - 1))
        return false;
    const std::u16string wide = plat::Cp1251::toUtf16(line);
    const std::size_t count = std::min<std::size_t>(wide.size(), static_cast<std::size_t>(n - 1));
    std::copy_n(wide.begin(), count, buffer);
    buffer[count] = 0;
    return true;
}

template <class Source>
bool ReadToken(Source& source, char16_t* buffer, int n, char16_t separator)
{
    const long start = source.tell();
    int form = 0;
    if (!ReadLineEnc(&form, source, buffer, n))
        return false;
    for (int i = 0; buffer[i] != 0; ++i) {
        if (buffer[i] == separator) {
            buffer[i] = 0;
            // One code-page byte per character, two bytes per 16-bit unit.
            source.seek(start + static_cast<long>(i + 1) * (form == 1 ? 1 : 2));
            break;
        }
    }
    return true;
}

} // namespace text_lines
