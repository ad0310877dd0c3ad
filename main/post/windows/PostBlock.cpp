/*
 * Turns the stored bytes of the dependence and histogram window blocks into entries and back. Read
 * and ReadHist choose a layout by the block id, then hand ReadEntries a small parser for one
 * descriptor; the walk itself, with its bounds checks, exists once for both kinds. Page records
 * pass through as raw bytes, and just their size matters here, which follows from the descriptor.
 * Write produces the current layouts alone, so an older block that is read and written again comes
 * out in the new form.
 */
#include "main/post/windows/PostBlock.h"

#include "main/post/windows/PostParams.h"

#include <bit>
#include <cstring>

namespace post_block {

namespace {

// Stored sizes of the older descriptors: three 32-bit fields (X key, Y key, module) make 12 bytes,
// two (X key, bin width) make 8.
constexpr std::size_t kOldPostEntry = 12;
constexpr std::size_t kOldHistEntry = 8;

// Each byte is widened to 32 bits before its shift, so a top byte of 0x80 or more cannot overflow
// a signed int. The bytes 01 02 00 00 give 513. There is no length check: the caller must have
// four bytes left.
std::uint32_t U32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

std::int32_t I32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(U32(p));
}

// The float is stored as its bit pattern, so it comes back exactly, and Put32 with the reverse
// cast writes the same four bytes.
float F32(const std::uint8_t* p)
{
    return std::bit_cast<float>(U32(p));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Fields one by one: the stored bytes are little-endian whatever the machine.
TAG_POST_WND_DESC PostDesc(const std::uint8_t* p)
{
    TAG_POST_WND_DESC d;
    d.xKey = I32(p);
    d.yKey = I32(p + 4);
    d.zKey = I32(p + 8);
    d.module = I32(p + 12);
    // The reserved bytes are kept, not skipped, so that Write can put them back unchanged.
    std::memcpy(d.reserved, p + 16, sizeof(d.reserved));
    return d;
}

TAG_HIST_WND_DESC HistDesc(const std::uint8_t* p)
{
    TAG_HIST_WND_DESC d;
    d.xKey = I32(p);
    d.yKey = I32(p + 4);
    d.xStep = F32(p + 8);
    d.yStep = F32(p + 12);
    d.distribution = I32(p + 16);
    d.summed = I32(p + 20);
    std::memcpy(d.reserved, p + 24, sizeof(d.reserved));
    return d;
}

// The walk both kinds share: the count, then per entry its descriptor (read by `parse`, which
// is handed the entry's bytes and says how many it takes) and its page records.
template <typename Desc, typename Parse>
std::vector<EntryOf<Desc>> ReadEntries(std::span<const std::uint8_t> block, int pageCount, std::size_t descSize,
                                       bool current, Parse parse)
{
    std::vector<EntryOf<Desc>> entries;
    // A block too short for its count, or a negative page count, gives an empty list. The latter
    // would otherwise turn into a huge number in the cast further down.
    if (block.size() < 4 || pageCount < 0)
        return entries;
    const std::uint32_t count = U32(block.data());
    std::size_t at = 4;
    // The count comes from the data and is just an upper limit: nothing is allocated from it, and
    // the checks inside end the loop when the bytes run out. The offset never passes the block's
    // end, so the unsigned subtractions cannot wrap.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (block.size() - at < descSize)
            break;
        // The parser also converts old keys, and this must precede the size question below, which
        // is asked of the finished descriptor.
        EntryOf<Desc> entry{parse(&block[at]), {}};
        at += descSize;
        // The older blocks knew 2-D windows only.
        const std::size_t size = current ? PageRecordSize(entry.desc) : kPageRecord2D;
        // Dividing avoids a product that could overflow. With 3 pages of 317 bytes an entry needs
        // 951; if 950 are left, 950 / 317 is 2, less than 3, and the entry is dropped whole.
        if ((block.size() - at) / size < static_cast<std::size_t>(pageCount))
            break;
        for (int p = 0; p < pageCount; ++p, at += size)
            entry.pages.emplace_back(block.begin() + static_cast<std::ptrdiff_t>(at),
                                     block.begin() + static_cast<std::ptrdiff_t>(at + size));
        entries.push_back(std::move(entry));
    }
    return entries;
}

void PutPages(std::vector<std::uint8_t>& out, const std::vector<std::vector<std::uint8_t>>& pages)
{
    for (const auto& page : pages)
        out.insert(out.end(), page.begin(), page.end());
}

} // namespace

std::size_t PageRecordSize(const TAG_POST_WND_DESC& desc)
{
    return desc.Is2D() ? kPageRecord2D : kPageRecord3D;
}

std::size_t PageRecordSize(const TAG_HIST_WND_DESC& desc)
{
    return desc.Is2D() ? kPageRecord2D : kPageRecord3D;
}

std::vector<Entry> Read(std::uint32_t id, std::span<const std::uint8_t> block, int pageCount, int version,
                        int parametricCount)
{
    // The descriptor size is taken from the struct while PostDesc and Write go field by field, so
    // a change to the struct must be matched in both.
    if (id == CFG_BLOCK_POST_WINDOWS)
        return ReadEntries<TAG_POST_WND_DESC>(block, pageCount, sizeof(TAG_POST_WND_DESC), true,
                                              [&](const std::uint8_t* p) {
                                                  TAG_POST_WND_DESC d = PostDesc(p);
                                                  // Up to version 22 these fields hold list positions.
                                                  // Position 3 becomes key 13, and with 4 parametric
                                                  // inputs position 19 becomes 1001. A position
                                                  // outside the list becomes -1, which for Z means no
                                                  // name in the title.
                                                  if (version <= 22) {
                                                      d.xKey = post_params::OldDependenceKey(d.xKey, parametricCount);
                                                      d.yKey = post_params::OldDependenceKey(d.yKey, parametricCount);
                                                      d.zKey = post_params::OldDependenceKey(d.zKey, parametricCount);
                                                  }
                                                  return d;
                                              });
    // The older layout holds keys already, so no version conversion is applied. The module sits at
    // offset 8, where the current layout has the Z key.
    if (id == CFG_BLOCK_OLD_POST_WINDOWS)
        return ReadEntries<TAG_POST_WND_DESC>(block, pageCount, kOldPostEntry, false, [](const std::uint8_t* p) {
            TAG_POST_WND_DESC d;
            d.xKey = I32(p);
            d.yKey = I32(p + 4);
            d.module = I32(p + 8);
            return d;
        });
    return {};
}

std::vector<HistEntry> ReadHist(std::uint32_t id, std::span<const std::uint8_t> block, int pageCount, int version)
{
    if (id == CFG_BLOCK_HIST_WINDOWS)
        return ReadEntries<TAG_HIST_WND_DESC>(block, pageCount, sizeof(TAG_HIST_WND_DESC), true,
                                              [&](const std::uint8_t* p) {
                                                  TAG_HIST_WND_DESC d = HistDesc(p);
                                                  // Histogram positions have a list of their own:
                                                  // position 9 is key 12 here but key 2 would need the
                                                  // dependence list, so the two conversions cannot be
                                                  // exchanged.
                                                  if (version <= 22) {
                                                      d.xKey = post_params::OldHistogramKey(d.xKey);
                                                      d.yKey = post_params::OldHistogramKey(d.yKey);
                                                  }
                                                  return d;
                                              });
    if (id == CFG_BLOCK_OLD_HIST_WINDOWS)
        return ReadEntries<TAG_HIST_WND_DESC>(block, pageCount, kOldHistEntry, false, [](const std::uint8_t* p) {
            TAG_HIST_WND_DESC d;
            d.xKey = I32(p);
            d.xStep = F32(p + 4);
            return d;
        });
    return {};
}

// Fields must go out in the order PostDesc reads them. Pages are written without a count or size
// of their own, so each entry needs one record per page of exactly PageRecordSize bytes; otherwise
// every later entry is read from the wrong offset.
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
        PutPages(out, e.pages);
    }
    return out;
}

// The order mirrors HistDesc, with the steps written as bit patterns. The demands on the page
// records are the same as for dependence windows.
std::vector<std::uint8_t> Write(const std::vector<HistEntry>& entries)
{
    std::vector<std::uint8_t> out;
    Put32(out, static_cast<std::uint32_t>(entries.size()));
    for (const HistEntry& e : entries) {
        Put32(out, static_cast<std::uint32_t>(e.desc.xKey));
        Put32(out, static_cast<std::uint32_t>(e.desc.yKey));
        Put32(out, std::bit_cast<std::uint32_t>(e.desc.xStep));
        Put32(out, std::bit_cast<std::uint32_t>(e.desc.yStep));
        Put32(out, static_cast<std::uint32_t>(e.desc.distribution));
        Put32(out, static_cast<std::uint32_t>(e.desc.summed));
        out.insert(out.end(), std::begin(e.desc.reserved), std::end(e.desc.reserved));
        PutPages(out, e.pages);
    }
    return out;
}

} // namespace post_block
