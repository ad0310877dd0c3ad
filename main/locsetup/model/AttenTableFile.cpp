#include "main/locsetup/model/AttenTableFile.h"

#include "common/ReadDecimal.h"
#include "common/TextLineReader.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/Utf.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>

namespace {

constexpr int kLineUnits = 256; // 255 characters and the terminator

// A number with two decimals and a decimal point, whatever the process's locale.
std::string Fixed2(float value)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), double(value),
                                      std::chars_format::fixed, 2);
    return std::string(buffer.data(), result.ptr);
}

void AppendUnits(std::vector<std::uint8_t>& bytes, const std::u16string& text)
{
    for (char16_t unit : text) {
        bytes.push_back(std::uint8_t(unit & 0xFF));
        bytes.push_back(std::uint8_t(unit >> 8));
    }
}

float ReadNumber(const char16_t* text)
{
    return float(ReadDecimal(plat::toUtf8(text)));
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::vector<std::uint8_t> AttenTableFile::Build(const std::string& header, const std::vector<AttenPoint>& points)
{
    std::vector<std::uint8_t> bytes;
    AppendUnits(bytes, plat::toUtf16(header + "\r\n"));
    for (const AttenPoint& p : points)
        AppendUnits(bytes, plat::toUtf16(Fixed2(p.distanceM) + " | " + Fixed2(p.amplitudeDb) + "\r\n"));
    return bytes;
}

void AttenTableFile::Write(const std::filesystem::path& path, const std::string& header,
                           const std::vector<AttenPoint>& points)
{
    const std::vector<std::uint8_t> bytes = Build(header, points);
    BinaryFile file(path, BinaryFile::Mode::Create);
    file.write(bytes.data(), bytes.size());
    file.close();
}

std::vector<AttenPoint> AttenTableFile::Read(const std::filesystem::path& path)
{
    errno = 0;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw FileError::FromErrno(errno, path);
    std::vector<AttenPoint> points;
    char16_t distance[kLineUnits];
    char16_t amplitude[kLineUnits];
    // The first line is the header, whatever it holds.
    if (!ReadTextLine(file.get(), distance, kLineUnits))
        return points;
    while (ReadTextToken(file.get(), distance, kLineUnits, u'|')) {
        if (!ReadTextLine(file.get(), amplitude, kLineUnits))
            amplitude[0] = 0;
        points.push_back({ReadNumber(distance), ReadNumber(amplitude)});
    }
    if (std::ferror(file.get()))
        throw FileError::FromErrno(errno, path);
    return points;
}
