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

// Where a block of a configuration image lies in a file's bytes (the image at `imageStart`):
// the file offsets of its directory entry and of its first byte, and its length. The whole
// offset is 0 when the image holds no such block.
struct ImageBlockPlace {
    std::size_t entry = 0;
    std::size_t bytes = 0;
    std::uint32_t length = 0;
};

inline ImageBlockPlace FindImageBlock(const std::vector<std::uint8_t>& file, std::size_t imageStart, std::uint32_t id)
{
    TAG_CFG_HEADER header{};
    TAG_CFG_DIR_HEAD head{};
    std::memcpy(&header, file.data() + imageStart, sizeof header);
    const std::size_t directory = imageStart + sizeof header;
    std::memcpy(&head, file.data() + directory, sizeof head);
    const std::size_t data = directory + header.directorySize;
    for (std::uint32_t i = 0; i < head.entryCount; ++i) {
        const std::size_t at = directory + sizeof head + i * sizeof(TAG_CFG_DIR_ENTRY);
        TAG_CFG_DIR_ENTRY entry{};
        std::memcpy(&entry, file.data() + at, sizeof entry);
        if (entry.id == id)
            return {at, data + entry.offset, entry.length};
    }
    return {};
}
