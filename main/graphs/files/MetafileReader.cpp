/*
 * Reads a whole picture file into memory and passes it to the parser that suits it, the placeable
 * one being the fallback. The file is closed before parsing starts, and each failure leaves Read
 * through refuse.
 */
#include "main/graphs/files/MetafileReader.h"

#include "main/graphs/files/EnhancedMetafileParser.h"
#include "main/graphs/files/PlaceableMetafileParser.h"
#include "main/graphs/files/RegularFile.h"

#include <cstdio>
#include <memory>

namespace {

// On success nothing is written to the refusal, so its value means something only when the result
// is None.
std::optional<MetafilePicture> refuse(MetafileReader::Refusal why, MetafileReader::Refusal* refusal)
{
    if (refusal)
        *refusal = why;
    return std::nullopt;
}

} // namespace

std::optional<MetafilePicture> MetafileReader::Parse(std::string_view bytes)
{
    // Within the limit every count and offset of a picture fits in 32 bits.
    if (bytes.size() > kMaxFileBytes)
        return std::nullopt;
    if (EnhancedMetafileParser::Recognises(bytes))
        return EnhancedMetafileParser::Parse(bytes);
    return PlaceableMetafileParser::Parse(bytes);
}

std::optional<MetafilePicture> MetafileReader::Read(const std::filesystem::path& path, Refusal* refusal)
{
    std::FILE* file = RegularFile::OpenForReading(path);
    if (!file)
        return refuse(Refusal::Unreadable, refusal);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A failed file_size returns the largest value, which also exceeds the limit, so the error is
    // looked at first when the reason is chosen.
    if (error || size > kMaxFileBytes) {
        std::fclose(file);
        return refuse(error ? Refusal::Unreadable : Refusal::TooLarge, refusal);
    }
    // Read into memory that is not cleared first: the file's bytes fill it.
    const auto bytes = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
    const std::size_t got = std::fread(bytes.get(), 1, static_cast<std::size_t>(size), file);
    std::fclose(file);
    // Only the bytes really read are parsed, as the file may yield fewer than its size promised.
    std::optional<MetafilePicture> picture = Parse(std::string_view(bytes.get(), got));
    if (!picture)
        return refuse(Refusal::NotAPicture, refusal);
    return picture;
}
