/*
 * Builds, checks and edits the desktop's page table directly in its stored bytes, so Bytes() needs
 * no conversion before saving. A table comes from Default or from FromBlock, and both leave the
 * count at one or more and the current page below it. The accessors rely on that and read the
 * fields in place.
 */
#include "main/frame/desktop/PageTable.h"

#include "common/CfgText.h"
#include "platform/Utf.h"

#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kSizeOffset = 0;
constexpr std::size_t kCountOffset = 4;
constexpr std::size_t kCurrentOffset = 8;

} // namespace

PageTable PageTable::Default(const std::u16string& name)
{
    PageTable table(std::vector<std::uint8_t>(kHeaderSize + kNameSize, 0));
    table.SetWord(kSizeOffset, kHeaderSize + kNameSize);
    table.SetWord(kCountOffset, 1);
    table.SetWord(kCurrentOffset, 0);
    WriteCfgText(name.c_str(), table.m_bytes.data() + kHeaderSize, kNameSize);
    return table;
}

std::optional<PageTable> PageTable::FromBlock(std::span<const std::uint8_t> block)
{
    if (block.size() < kHeaderSize + kNameSize)
        return std::nullopt;
    // The constructor checks nothing, so the copy stays local until the fields have been compared
    // with the real length.
    PageTable table(std::vector<std::uint8_t>(block.begin(), block.end()));
    const std::uint64_t size = table.Word(kSizeOffset);
    const std::uint64_t count = table.Word(kCountOffset);
    const std::uint64_t current = table.Word(kCurrentOffset);
    // A count that is not what the length holds would make every page walk read past the
    // block; such a table is not trusted at all.
    if (count < 1 || count > (std::numeric_limits<std::uint32_t>::max() - kHeaderSize) / kNameSize)
        return std::nullopt;
    // The sums are done in 64 bits and cannot wrap. Two pages need 12 + 256 x 2 = 524 bytes, in
    // the size field and in the block alike.
    if (size != kHeaderSize + kNameSize * count || size != block.size() || current >= count)
        return std::nullopt;
    return table;
}

int PageTable::Count() const
{
    return static_cast<int>(Word(kCountOffset));
}

int PageTable::Current() const
{
    return static_cast<int>(Word(kCurrentOffset));
}

void PageTable::SetCurrent(int page)
{
    // A page outside the table is ignored, which keeps the current page below the count.
    if (page >= 0 && page < Count())
        SetWord(kCurrentOffset, static_cast<std::uint32_t>(page));
}

std::u16string PageTable::Name(int page) const
{
    if (page < 0 || page >= Count())
        return {};
    return ReadCfgText(m_bytes.data() + kHeaderSize + kNameSize * static_cast<std::size_t>(page), kNameSize);
}

std::uint32_t PageTable::Word(std::size_t offset) const
{
    std::uint32_t value = 0;
    std::memcpy(&value, m_bytes.data() + offset, sizeof value);
    return value;
}

void PageTable::SetWord(std::size_t offset, std::uint32_t value)
{
    std::memcpy(m_bytes.data() + offset, &value, sizeof value);
}

std::vector<std::string> PageTable::Utf8Names() const
{
    std::vector<std::string> names;
    for (int page = 0; page < Count(); ++page)
        names.push_back(plat::toUtf8(Name(page)));
    return names;
}
