#pragma once

#include "common/TagCfgHeader.h"
#include "kernel/config/CfgRecords.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

// A configuration image as the store writes it: header, directory, block data.
inline std::vector<std::uint8_t> MakeImage(const std::map<std::uint32_t, std::vector<std::uint8_t>>& blocks)
{
    std::vector<std::uint8_t> data;
    std::vector<TAG_CFG_DIR_ENTRY> entries;
    for (const auto& [id, bytes] : blocks) {
        entries.push_back({id, static_cast<std::uint32_t>(data.size()), static_cast<std::uint32_t>(bytes.size())});
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    TAG_CFG_HEADER header{};
    header.signature = CFG_SIGNATURE;
    header.version = CFG_VERSION;
    header.directorySize = static_cast<std::uint32_t>(CFG_DIR_FIXED + entries.size() * sizeof(TAG_CFG_DIR_ENTRY));
    const TAG_CFG_DIR_HEAD head{static_cast<std::uint32_t>(entries.size()), static_cast<std::uint32_t>(data.size())};
    const std::size_t directory = entries.size() * sizeof(TAG_CFG_DIR_ENTRY);
    std::vector<std::uint8_t> image(sizeof header + sizeof head + directory + data.size());
    std::memcpy(image.data(), &header, sizeof header);
    std::memcpy(image.data() + sizeof header, &head, sizeof head);
    if (directory != 0)
        std::memcpy(image.data() + sizeof header + sizeof head, entries.data(), directory);
    if (!data.empty())
        std::memcpy(image.data() + sizeof header + sizeof head + directory, data.data(), data.size());
    return image;
}

// Block 27: UTF-16 text whose last two bytes carry the mark of a UTF-16 text field.
inline std::vector<std::uint8_t> BuildInfo(const std::u16string& text)
{
    std::vector<std::uint8_t> bytes(text.size() * 2);
    std::memcpy(bytes.data(), text.data(), bytes.size());
    bytes[bytes.size() - 2] = 1;
    bytes[bytes.size() - 1] = 1;
    return bytes;
}
