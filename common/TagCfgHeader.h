#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t CFG_SIGNATURE = 0x1515CFCFu;

#pragma pack(push, 1)
// Head of a configuration image (a configuration file, or the copy embedded in data and
// waveform files). A directory of directorySize bytes follows it, then the block data.
struct TAG_CFG_HEADER {
    std::uint32_t signature;      // 0: CFG_SIGNATURE
    std::uint32_t version;        // 4
    std::uint32_t reserved;       // 8: 0
    std::uint32_t directorySize;  // 12: 8 + 12 x entries
    std::uint8_t zero[80];        // 16
};

// The first two words of the directory.
struct TAG_CFG_DIR_HEAD {
    std::uint32_t entryCount;
    std::uint32_t dataSize;       // bytes of block data after the directory
};
#pragma pack(pop)

static_assert(sizeof(TAG_CFG_HEADER) == 96);
static_assert(offsetof(TAG_CFG_HEADER, directorySize) == 12);
static_assert(sizeof(TAG_CFG_DIR_HEAD) == 8);
