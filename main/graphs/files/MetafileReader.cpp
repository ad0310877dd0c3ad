#include "main/graphs/files/MetafileReader.h"

#include "main/graphs/files/EnhancedMetafileParser.h"
#include "main/graphs/files/PlaceableMetafileParser.h"
#include "main/graphs/files/RegularFile.h"

#include <cstdio>
#include <string>

namespace {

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
    if (error || size > kMaxFileBytes) {
        std::fclose(file);
        return refuse(error ? Refusal::Unreadable : Refusal::TooLarge, refusal);
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    bytes.resize(got);
    std::optional<MetafilePicture> picture = Parse(bytes);
    if (!picture)
        return refuse(Refusal::NotAPicture, refusal);
    return picture;
}
