#pragma once

#include "main/graphs/files/MetafilePicture.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

// Reads a picture file: an enhanced metafile, else a Windows metafile behind a placeable
// header. Files larger than kMaxFileBytes are refused whole.
class MetafileReader {
public:
    static constexpr std::size_t kMaxFileBytes = 32u << 20;

    // None when the file can't be read, is too large, or is neither kind.
    static std::optional<MetafilePicture> Read(const std::filesystem::path& path);
    static std::optional<MetafilePicture> Parse(std::string_view bytes);
};
