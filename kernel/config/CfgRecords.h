#pragma once

#include "common/TagCfgHeader.h"

#include <cstddef>
#include <cstdint>

// The configuration image: a 96-byte header, a directory of numbered blocks and the blocks'
// bytes back to back. The same bytes make a *.cfg file and the configuration section of
// every data and waveform file, so the layout is fixed to the byte.

inline constexpr std::uint32_t CFG_VERSION = 24;
// An entry with this id belongs to no block; its bytes stay in the block data.
inline constexpr std::uint32_t CFG_DEAD_ID = 0xFFFFFFFFu;
// Number of entries and data size, in front of the entries.
inline constexpr std::uint32_t CFG_DIR_FIXED = 8;

// Block ids. Each block's contents belong to the code that writes it; the store never looks
// inside.
inline constexpr std::uint32_t CFG_BLOCK_MODULES = 1;
inline constexpr std::uint32_t CFG_BLOCK_FRAME = 3;
inline constexpr std::uint32_t CFG_BLOCK_ALARMS = 12;
inline constexpr std::uint32_t CFG_BLOCK_SYSTEM = 21;
inline constexpr std::uint32_t CFG_BLOCK_SYSTEM_EXT = 22;
inline constexpr std::uint32_t CFG_BLOCK_MEAS_HEADER = 25;
inline constexpr std::uint32_t CFG_BLOCK_MODULE_INFO = 27;
inline constexpr std::uint32_t CFG_BLOCK_HOTKEYS = 31;
inline constexpr std::uint32_t CFG_BLOCK_POST_WINDOWS = 35;
inline constexpr std::uint32_t CFG_BLOCK_HIST_WINDOWS = 36;
inline constexpr std::uint32_t CFG_BLOCK_NET_DEVICES = 37;
inline constexpr std::uint32_t CFG_BLOCK_EXPORT = 38;
inline constexpr std::uint32_t CFG_BLOCK_AMP_CRITERION = 40;
inline constexpr std::uint32_t CFG_BLOCK_FONTS = 47;
inline constexpr std::uint32_t CFG_BLOCK_PAGES = 250;
inline constexpr std::uint32_t CFG_BLOCK_PROFILES = 251;
inline constexpr std::uint32_t CFG_BLOCK_WINDOWS_MANAGER = 252;
inline constexpr std::uint32_t CFG_BLOCK_SERVICE = 253;

// The block of one graph window on one page.
constexpr std::uint32_t CFG_BLOCK_WINDOW(std::uint32_t windowType, std::uint32_t page)
{
    return windowType + (page << 16);
}

#pragma pack(push, 1)
struct TAG_CFG_DIR_ENTRY {
    std::uint32_t id;
    std::uint32_t offset; // from the start of the block data
    std::uint32_t length;
};
#pragma pack(pop)

static_assert(offsetof(TAG_CFG_HEADER, version) == 4);
static_assert(offsetof(TAG_CFG_HEADER, reserved) == 8);
static_assert(offsetof(TAG_CFG_HEADER, zero) == 16);
static_assert(sizeof(TAG_CFG_DIR_ENTRY) == 12);
static_assert(offsetof(TAG_CFG_DIR_ENTRY, offset) == 4);
static_assert(offsetof(TAG_CFG_DIR_ENTRY, length) == 8);
