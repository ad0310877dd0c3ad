#pragma once

#include "tests/main/datafiles/ImageBytes.h"
#include "common/TagMeasHeader.h"
#include "kernel/hardware/TagChannelCfg.h"
#include "main/datafiles/CFileHeaderChecker.h"

#include <cstdint>
#include <cstring>
#include <vector>

// A data file as the kernel writes it: common header, measurement header, a configuration
// image with `channels` channel records, then the record stream appended record by record.
class DataFileBuilder {
public:
    explicit DataFileBuilder(std::uint32_t channels, const TAG_MEAS_HEADER& header = {})
    {
        const TAG_FILE_HDR fileHeader = CFileHeaderChecker::MakeHeader(HeadedFileKind::Data, 7);
        Append(&fileHeader, sizeof fileHeader);
        Append(&header, sizeof header);
        const auto image = MakeImage({{CFG_BLOCK_MODULES, std::vector<std::uint8_t>(channels * CHANNEL_CFG_SIZE)}});
        bytes.insert(bytes.end(), image.begin(), image.end());
        firstRecord = bytes.size();
    }

    // A record of kind and length whose body starts with seconds, microseconds and channel.
    std::vector<std::uint8_t> Record(std::uint16_t kind, std::uint16_t length, std::uint16_t channel,
                                     std::uint32_t seconds = 1000) const
    {
        std::vector<std::uint8_t> record(4 + length);
        const std::uint32_t tag = kind | (std::uint32_t{length} << 16);
        std::memcpy(record.data(), &tag, 4);
        std::memcpy(record.data() + 4, &seconds, 4);
        if (length >= 10)
            std::memcpy(record.data() + 12, &channel, 2);
        return record;
    }
    // Appends a record; a body, when given, replaces the generated one.
    void Add(std::uint16_t kind, std::uint16_t length, std::uint16_t channel, const void* body = nullptr)
    {
        auto record = Record(kind, length, channel);
        if (body)
            std::memcpy(record.data() + 4, body, length);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    void Append(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }

    std::vector<std::uint8_t> bytes;
    std::size_t firstRecord = 0;
};
