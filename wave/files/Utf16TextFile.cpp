#include "wave/files/Utf16TextFile.h"

#include "platform/Utf.h"

namespace {

constexpr std::size_t kBlock = 1 << 16;

void AppendUnit(std::vector<char>& out, char16_t unit)
{
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}

bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

Utf16TextFile::Utf16TextFile(const std::filesystem::path& path)
{
    file_.open(path);
    buffer_.reserve(kBlock + 1024);
}

// A file not closed was given up: the file of its name stays as it was.
Utf16TextFile::~Utf16TextFile() = default;

void Utf16TextFile::writeLine(std::string_view utf8)
{
    // Numbers and headers are ASCII: those skip the conversion.
    if (IsAscii(utf8)) {
        for (char c : utf8)
            AppendUnit(buffer_, static_cast<char16_t>(c));
    } else {
        for (char16_t unit : plat::toUtf16(utf8))
            AppendUnit(buffer_, unit);
    }
    AppendUnit(buffer_, u'\r');
    AppendUnit(buffer_, u'\n');
    if (buffer_.size() >= kBlock)
        flush();
}

void Utf16TextFile::flush()
{
    if (buffer_.empty())
        return;
    std::vector<char> block;
    block.swap(buffer_);
    buffer_.reserve(kBlock + 1024);
    file_.write(block.data(), block.size());
}

void Utf16TextFile::close()
{
    if (!file_.isOpen())
        return;
    flush();
    file_.commit();
}
