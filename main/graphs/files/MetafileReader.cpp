#include "main/graphs/files/MetafileReader.h"

#include "main/graphs/files/EnhancedMetafileParser.h"
#include "main/graphs/files/PlaceableMetafileParser.h"
#include "main/graphs/files/RegularFile.h"

#include <cstdio>
#include <string>

std::optional<MetafilePicture> MetafileReader::Parse(std::string_view bytes)
{
    if (EnhancedMetafileParser::Recognises(bytes))
        return EnhancedMetafileParser::Parse(bytes);
    return PlaceableMetafileParser::Parse(bytes);
}

std::optional<MetafilePicture> MetafileReader::Read(const std::filesystem::path& path)
{
    std::FILE* file = RegularFile::OpenForReading(path);
    if (!file)
        return std::nullopt;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileBytes) {
        std::fclose(file);
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    bytes.resize(got);
    return Parse(bytes);
}
