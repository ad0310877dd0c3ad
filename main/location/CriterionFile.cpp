/*
 * Turns a list of location areas into the bytes of a criterion file and back. Loading reads the
 * whole file into memory, checks the header, then checks the count against the bytes that remain,
 * and only then replaces the caller's list. Saving builds the complete image first and passes it
 * to ReplacingFile in one call. Areas are stored as raw memory copies, so a change to the layout
 * of TAG_LOC_AREA changes the file format too.
 */
#include "main/location/CriterionFile.h"

#include "common/TagFileHdr.h"
#include "platform/ReplacingFile.h"

#include <cstring>
#include <fstream>
#include <system_error>

namespace {

constexpr std::size_t kHeaderSize = sizeof(TAG_FILE_HDR);
constexpr std::size_t kCountSize = 4;

// Lowest byte first, whatever the machine's order: bytes 2, 1, 0, 0 give 258.
std::uint32_t ReadWord(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// The count is trusted only when the bytes after it hold that many records.
CriterionFile::Result ParseBody(const std::uint8_t* body, std::size_t size,
                                std::vector<TAG_LOC_AREA>* areas)
{
    if (size < kCountSize)
        return CriterionFile::Result::Truncated;
    // Held in 64 bits so that the product below cannot wrap and let a huge count pass the size
    // check. Bytes left over after the last record are accepted and ignored.
    const std::uint64_t count = ReadWord(body);
    if (count * sizeof(TAG_LOC_AREA) > size - kCountSize)
        return CriterionFile::Result::Truncated;
    std::vector<TAG_LOC_AREA> loaded(count);
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (count != 0)
        std::memcpy(loaded.data(), body + kCountSize, count * sizeof(TAG_LOC_AREA));
    *areas = std::move(loaded);
    return CriterionFile::Result::Ok;
}

} // namespace

int CriterionFile::MessageId(Result result)
{
    // Truncated and FileError give 0 just as Ok does, so a 0 here does not mean success.
    switch (result) {
    case Result::BadSignature: return 10000;
    case Result::BadVersion: return 10016;
    default: return 0;
    }
}

CriterionFile::Result CriterionFile::CheckHeader(const std::uint8_t* bytes, std::size_t size)
{
    if (size < kHeaderSize)
        return Result::Truncated;
    TAG_FILE_HDR header;
    std::memcpy(&header, bytes, kHeaderSize);
    if (header.signature != FILE_SIGNATURE || header.fileType != FILE_TYPE_CRITERION)
        return Result::BadSignature;
    // Both versions go on to the same body parser, so their records are read with one layout;
    // Build writes version 2.
    if ((header.version != 1 && header.version != 2) || header.subVersion != 0)
        return Result::BadVersion;
    return Result::Ok;
}

CriterionFile::Result CriterionFile::Parse(const std::vector<std::uint8_t>& bytes,
                                           std::vector<TAG_LOC_AREA>* areas)
{
    const Result header = CheckHeader(bytes.data(), bytes.size());
    if (header != Result::Ok)
        return header;
    // The header check has ensured at least kHeaderSize bytes, so this subtraction cannot wrap.
    return ParseBody(bytes.data() + kHeaderSize, bytes.size() - kHeaderSize, areas);
}

std::vector<std::uint8_t> CriterionFile::Build(const std::vector<TAG_LOC_AREA>& areas,
                                               std::uint32_t controllerVersion)
{
    TAG_FILE_HDR header = MakeFileHeader(FILE_TYPE_CRITERION, kVersion, 0);
    header.controllerVersion = controllerVersion;
    // Build places the records at kBodyOffset while ParseBody expects them right after the count,
    // so kBodyOffset must stay equal to kHeaderSize + kCountSize.
    std::vector<std::uint8_t> bytes(kBodyOffset + areas.size() * sizeof(TAG_LOC_AREA));
    std::memcpy(bytes.data(), &header, kHeaderSize);
    const std::uint32_t count = std::uint32_t(areas.size());
    for (int i = 0; i < 4; ++i)
        bytes[kHeaderSize + i] = std::uint8_t(count >> (8 * i));
    if (!areas.empty())
        std::memcpy(bytes.data() + kBodyOffset, areas.data(), areas.size() * sizeof(TAG_LOC_AREA));
    return bytes;
}

CriterionFile::Result CriterionFile::Load(const std::filesystem::path& path,
                                          std::vector<TAG_LOC_AREA>* areas)
{
    // The whole file is read (its own length bounds the buffer) and checked before the
    // caller's list changes.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in)
        return Result::FileError;
    std::vector<std::uint8_t> bytes(size);
    // An empty file skips the read and comes back from Parse as Truncated; a file that yields
    // fewer bytes than its reported size is a FileError.
    if (size != 0 && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
        return Result::FileError;
    return Parse(bytes, areas);
}

CriterionFile::Result CriterionFile::Save(const std::filesystem::path& path,
                                          const std::vector<TAG_LOC_AREA>& areas,
                                          std::uint32_t controllerVersion)
{
    const std::vector<std::uint8_t> bytes = Build(areas, controllerVersion);
    try {
        ReplacingFile::Save(path, bytes.data(), bytes.size());
        return Result::Ok;
    } catch (const ::FileError&) {
        // Only FileError becomes a result; any other exception, such as a failed allocation,
        // reaches the caller.
        return Result::FileError;
    }
}
