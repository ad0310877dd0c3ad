#include "main/post/windows/PostBlock.h"

#include "main/post/windows/PostParams.h"

#include <cstring>

namespace post_block {

namespace {

constexpr std::size_t kOldEntry = 12;

std::uint32_t U32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

std::int32_t I32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(U32(p));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

std::size_t PageRecordSize(const TAG_POST_WND_DESC& desc)
{
    return desc.Is2D() ? kPageRecord2D : kPageRecord3D;
}

std::vector<Entry> Read(std::uint32_t id, std::span<const std::uint8_t> block, int pageCount, int version,
                        int parametricCount)
{
    std::vector<Entry> entries;
    if ((id != CFG_BLOCK_POST_WINDOWS && id != CFG_BLOCK_OLD_POST_WINDOWS) || block.size() < 4 || pageCount < 0)
        return entries;
    const std::uint32_t count = U32(block.data());
    std::size_t at = 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        Entry entry;
        if (id == CFG_BLOCK_POST_WINDOWS) {
            if (block.size() - at < sizeof(TAG_POST_WND_DESC))
                break;
            // Fields one by one: the stored bytes are little-endian whatever the machine.
            entry.desc.xKey = I32(&block[at]);
            entry.desc.yKey = I32(&block[at + 4]);
            entry.desc.zKey = I32(&block[at + 8]);
            entry.desc.module = I32(&block[at + 12]);
            std::memcpy(entry.desc.reserved, &block[at + 16], sizeof(entry.desc.reserved));
            at += sizeof(TAG_POST_WND_DESC);
            if (version <= 22) {
                entry.desc.xKey = post_params::OldDependenceKey(entry.desc.xKey, parametricCount);
                entry.desc.yKey = post_params::OldDependenceKey(entry.desc.yKey, parametricCount);
                entry.desc.zKey = post_params::OldDependenceKey(entry.desc.zKey, parametricCount);
            }
        } else {
            if (block.size() - at < kOldEntry)
                break;
            entry.desc.xKey = I32(&block[at]);
            entry.desc.yKey = I32(&block[at + 4]);
            entry.desc.module = I32(&block[at + 8]);
            at += kOldEntry;
        }
        // The older block knew 2-D windows only.
        const std::size_t size = id == CFG_BLOCK_POST_WINDOWS ? PageRecordSize(entry.desc) : kPageRecord2D;
        if ((block.size() - at) / size < static_cast<std::size_t>(pageCount))
            break;
        for (int p = 0; p < pageCount; ++p, at += size)
            entry.pages.emplace_back(block.begin() + static_cast<std::ptrdiff_t>(at),
                                     block.begin() + static_cast<std::ptrdiff_t>(at + size));
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<std::uint8_t> Write(const std::vector<Entry>& entries)
{
    std::vector<std::uint8_t> out;
    Put32(out, static_cast<std::uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        Put32(out, static_cast<std::uint32_t>(e.desc.xKey));
        Put32(out, static_cast<std::uint32_t>(e.desc.yKey));
        Put32(out, static_cast<std::uint32_t>(e.desc.zKey));
        Put32(out, static_cast<std::uint32_t>(e.desc.module));
        out.insert(out.end(), std::begin(e.desc.reserved), std::end(e.desc.reserved));
        for (const auto& page : e.pages)
            out.insert(out.end(), page.begin(), page.end());
    }
    return out;
}

} // namespace post_block
