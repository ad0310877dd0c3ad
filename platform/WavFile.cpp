/*
 * Validates WAV data by reading its headers and format fields, never the samples. The memory and
 * the file entry points each wrap their source in a bounds-checked ReadAt and share one check from
 * there on: size limit, 12-byte head, then a walk over the chunks. The walk gathers its findings
 * in a local Info, which is copied to the caller only on success, so a failed check leaves the
 * caller's Info untouched.
 */
#include "platform/WavFile.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <system_error>

namespace plat {

namespace {

// Reads `size` bytes at `offset`; false when they are not all there.
using ReadAt = std::function<bool(std::uint64_t offset, std::uint8_t* out, std::size_t size)>;

// A file of many tiny chunks is not a sound anyone recorded; stop looking after this many.
constexpr int kMaxChunks = 4096;

std::uint32_t u32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t u16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

bool is(const std::uint8_t* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

WavFile::Error readFormat(const ReadAt& read, std::uint64_t body, std::uint32_t size,
                          WavFile::Info& info)
{
    std::uint8_t fmt[16];
    // A longer chunk is accepted: its first 16 bytes are read here and walkChunks() steps over the
    // rest.
    if (size < sizeof fmt)
        return WavFile::Error::BadFormat;
    if (!read(body, fmt, sizeof fmt))
        return WavFile::Error::Truncated;
    info.formatTag = u16(fmt);
    info.channels = u16(fmt + 2);
    info.sampleRate = u32(fmt + 4);
    // The four bytes at offset 8, the byte rate, are neither kept nor checked.
    info.blockAlign = u16(fmt + 12);
    info.bitsPerSample = u16(fmt + 14);
    if (info.channels == 0 || info.sampleRate == 0 || info.blockAlign == 0 ||
        info.bitsPerSample == 0)
        return WavFile::Error::BadFormat;
    return WavFile::Error::None;
}

WavFile::Error walkChunks(const ReadAt& read, std::uint64_t end, WavFile::Info& info)
{
    bool haveFormat = false;
    bool haveData = false;
    std::uint64_t pos = 12;
    // The walk ends once both chunks are found, so chunks after them are not examined. A tail of
    // fewer than 8 bytes cannot hold a header and ends the walk without an error of its own.
    for (int chunks = 0; chunks < kMaxChunks && pos + 8 <= end && !(haveFormat && haveData);
         ++chunks) {
        std::uint8_t header[8];
        if (!read(pos, header, sizeof header))
            return WavFile::Error::Truncated;
        const std::uint32_t size = u32(header + 4);
        const std::uint64_t body = pos + 8;
        const bool isData = is(header, "data");
        // The sum is 64-bit, so even a size of 0xFFFFFFFF cannot wrap it past the test.
        if (body + size > end)
            return isData ? WavFile::Error::DataPastEnd : WavFile::Error::Truncated;
        // Format and data may come in either order. The first of each kind counts; repeats and
        // unknown chunks are stepped over.
        if (is(header, "fmt ") && !haveFormat) {
            if (const auto error = readFormat(read, body, size, info); error != WavFile::Error::None)
                return error;
            haveFormat = true;
        } else if (isData && !haveData) {
            info.dataOffset = body;
            info.dataSize = size;
            haveData = true;
        }
        // An odd-sized chunk is followed by a pad byte that its size leaves out: a 5-byte chunk at
        // 12 has its body at 20 and the next header at 26.
        pos = body + size + (size & 1u);
    }
    if (!haveFormat)
        return WavFile::Error::NoFormat;
    return haveData ? WavFile::Error::None : WavFile::Error::NoData;
}

WavFile::Error checkWith(const ReadAt& read, std::uint64_t fileSize, WavFile::Info* info)
{
    if (fileSize > WavFile::kMaxBytes)
        return WavFile::Error::TooLarge;
    std::uint8_t head[12];
    // The signature is tested on four bytes before the full head is required, so a short file of
    // another kind is reported as NotRiff and not as Truncated.
    if (fileSize < 4 || !read(0, head, 4) || !is(head, "RIFF"))
        return WavFile::Error::NotRiff;
    if (fileSize < sizeof head || !read(0, head, sizeof head))
        return WavFile::Error::Truncated;
    if (!is(head + 8, "WAVE"))
        return WavFile::Error::NotWave;
    // The RIFF size leaves out the tag and the size field itself, hence the 8. Widening comes
    // first because 0xFFFFFFFF + 8 would wrap to 7 in 32 bits.
    const std::uint64_t extent = std::uint64_t{u32(head + 4)} + 8;
    if (extent > fileSize)
        return WavFile::Error::Truncated;
    WavFile::Info found;
    const WavFile::Error error = walkChunks(read, extent, found);
    if (error == WavFile::Error::None && info)
        *info = found;
    return error;
}

} // namespace

WavFile::Error WavFile::check(std::span<const std::uint8_t> image, Info* info)
{
    const ReadAt read = [image](std::uint64_t offset, std::uint8_t* out, std::size_t size) {
        // Subtracting after the first test avoids offset + size, which could wrap around.
        if (offset > image.size() || size > image.size() - offset)
            return false;
        std::memcpy(out, image.data() + offset, size);
        return true;
    };
    return checkWith(read, image.size(), info);
}

WavFile::Error WavFile::checkFile(const std::filesystem::path& file, Info* info)
{
    std::error_code ec;
    // The error_code overloads turn a file system failure into a result instead of an exception.
    // Directories also end here.
    if (!std::filesystem::is_regular_file(file, ec))
        return Error::Unreadable;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec)
        return Error::Unreadable;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Error::Unreadable;
    const ReadAt read = [&in, size](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
        if (offset > size || count > size - offset)
            return false;
        // A read that came up short leaves the stream in a failed state, in which seekg() would do
        // nothing.
        in.clear();
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
        return in.gcount() == static_cast<std::streamsize>(count);
    };
    return checkWith(read, size, info);
}

const char* WavFile::describe(Error error)
{
    switch (error) {
    case Error::None: return "a WAV file";
    case Error::Unreadable: return "the file cannot be read";
    case Error::TooLarge: return "the file is too large for a sound";
    case Error::NotRiff: return "not a RIFF file";
    case Error::NotWave: return "a RIFF file, but not a WAV file";
    case Error::Truncated: return "the WAV file is truncated";
    case Error::NoFormat: return "the WAV file has no format chunk";
    case Error::BadFormat: return "the WAV file's format chunk is invalid";
    case Error::NoData: return "the WAV file has no data chunk";
    case Error::DataPastEnd: return "the WAV file's data chunk runs past its end";
    }
    return "unknown WAV error";
}

} // namespace plat
