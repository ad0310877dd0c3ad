#pragma once

#include "main/post/windows/PostWndDesc.h"

#include <cstdint>
#include <span>
#include <vector>

// The user-defined windows' configuration blocks: a count, then per window its descriptor and
// one page record per page. The older blocks held only the keys and the module (dependence) or
// the key and the bin width (histogram). Reading stops at the block's end: complete entries
// stay, an entry the block cuts is dropped.
namespace post_block {

inline constexpr std::size_t kPageRecord2D = 317;
inline constexpr std::size_t kPageRecord3D = 441;

template <typename Desc>
struct EntryOf {
    Desc desc;
    std::vector<std::vector<std::uint8_t>> pages; // one record per page
};
using Entry = EntryOf<TAG_POST_WND_DESC>;
using HistEntry = EntryOf<TAG_HIST_WND_DESC>;

std::size_t PageRecordSize(const TAG_POST_WND_DESC& desc);
std::size_t PageRecordSize(const TAG_HIST_WND_DESC& desc);

// Blocks 35 (current) and 23 (older); version is the configuration's major version: 22 and
// older keep list positions in block 35, which become keys here.
std::vector<Entry> Read(std::uint32_t id, std::span<const std::uint8_t> block, int pageCount, int version,
                        int parametricCount);
// Blocks 36 (current) and 24 (older), alike.
std::vector<HistEntry> ReadHist(std::uint32_t id, std::span<const std::uint8_t> block, int pageCount, int version);

std::vector<std::uint8_t> Write(const std::vector<Entry>& entries);
std::vector<std::uint8_t> Write(const std::vector<HistEntry>& entries);

} // namespace post_block
