#pragma once

#include <cstdint>
#include <vector>

#include "common/GdiTypes.h"

// The cross sections of the maps as the plots use them, read from the stored 92-byte
// records: kind 0 cuts along time at a frequency (kHz), kind 1 along frequency at a time
// (µs), each drawn in its own colour.
class CrossSectionList {
public:
    static constexpr std::size_t RecordSize = 92;
    static constexpr int AlongTime = 0;
    static constexpr int AlongFrequency = 1;
    // The positions a record may hold, in kHz or µs.
    static constexpr std::int32_t MinPosition = 0;
    static constexpr std::int32_t MaxPosition = 65536;

    struct Section {
        std::int32_t kind = 0;
        std::int32_t position = 0;
        COLORREF colour = 0;
    };

    // Every whole record of the block; a trailing part record is not read.
    static std::vector<Section> Read(const std::vector<std::uint8_t>& records);
    // Moves section `index` of the block to `position`, kept within the positions a record
    // may hold; false when the block has no such whole record.
    static bool SetPosition(std::vector<std::uint8_t>& records, std::size_t index, std::int32_t position);
};
