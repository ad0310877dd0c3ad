#pragma once

#include "main/graphs/files/MetafilePicture.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

// Reads a picture file: an enhanced metafile, else a Windows metafile behind a placeable
// header. Files larger than kMaxFileBytes (32 MB) are refused whole without being read: a
// picture holds at most about three times its file's size in memory, and one this large
// already takes a noticeable time to draw.
class MetafileReader {
public:
    static constexpr std::size_t kMaxFileBytes = 32u << 20;

    enum class Refusal {
        Unreadable,  // the file can't be opened or read
        TooLarge,    // beyond kMaxFileBytes
        NotAPicture, // neither kind, or damaged
    };

    // None when the file can't be read, is too large, or is neither kind; refusal, when
    // given, then tells which.
    static std::optional<MetafilePicture> Read(const std::filesystem::path& path, Refusal* refusal = nullptr);
    // None also for bytes beyond kMaxFileBytes.
    static std::optional<MetafilePicture> Parse(std::string_view bytes);
};
