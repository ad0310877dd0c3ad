#pragma once

#include <filesystem>
#include <string>

// A path as the file-error boxes show it.
inline std::string PathUtf8(const std::filesystem::path& path)
{
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}
