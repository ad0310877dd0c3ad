#pragma once

#include "main/post/windows/PostWndDesc.h"

#include <cstdint>
#include <span>
#include <vector>

// The dependence windows' configuration block: a count, then per window its descriptor and
// one page record per page. The older block held only the two keys and the module. Reading
// stops at the block's end: complete entries stay, an entry the block cuts is dropped.
namespace post_block {

inline constexpr std::size_t kPageRecord2D = 317;
inline constexpr std::size_t kPageRecord3D = 441;

struct Entry {
    TAG_POST_WND_DESC desc;
    std::vector<std::vector<std::uint8_t>> pages; // one record per page
};

std::size_t PageRecordSize(const TAG_POST_WND_DESC& desc);

// Blocks 35 (current) and 23 (older); version is the configuration's major version: 22 and
// older keep list positions in block 35, which become keys here.
std::vector<Entry> Read(std::uint32_t id, std::span<const std::uint8_t> block, int pageCount, int version,
                        int parametricCount);

std::vector<std::uint8_t> Write(const std::vector<Entry>& entries);

} // namespace post_block
