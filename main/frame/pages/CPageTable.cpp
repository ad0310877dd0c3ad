/*
 * Keeps the page table as the raw bytes of its block and decodes on each access, so there is no
 * second copy to hold in step. Word and SetWord reach the three header numbers at offsets 0, 4 and
 * 8, while Name and SetNames reach the text fields from offset 12 on.
 */
#include "main/frame/pages/CPageTable.h"

#include "common/CfgText.h"
#include "platform/Utf.h"

#include <cstring>

CPageTable::CPageTable(const std::string& defaultName)
{
    // SetNames compares against the count in the block, so a laid out buffer has to exist first.
    Reset(1);
    SetNames({defaultName});
}

bool CPageTable::Load(const std::vector<std::uint8_t>& block, const std::string& defaultName)
{
    bool good = block.size() >= 12;
    if (good) {
        std::uint32_t size = 0, count = 0, current = 0;
        std::memcpy(&size, block.data(), 4);
        std::memcpy(&count, block.data() + 4, 4);
        std::memcpy(&current, block.data() + 8, 4);
        // The count is bounded by division before it is multiplied, so a huge stored count is
        // refused early. A block of 524 bytes has room for (524 - 12) / 256 = 2 names.
        good = count >= 1 && count <= (block.size() - 12) / NAME_FIELD && size == 12 + NAME_FIELD * count &&
               size == block.size() && current < count;
    }
    if (!good) {
        *this = CPageTable(defaultName);
        return false;
    }
    bytes_ = block;
    return true;
}

std::uint32_t CPageTable::Word(std::size_t offset) const
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes_.data() + offset, 4);
    return value;
}

void CPageTable::SetWord(std::size_t offset, std::uint32_t value)
{
    std::memcpy(bytes_.data() + offset, &value, 4);
}

void CPageTable::Reset(int count)
{
    bytes_.assign(12 + NAME_FIELD * static_cast<std::size_t>(count), 0);
    SetWord(0, static_cast<std::uint32_t>(bytes_.size()));
    SetWord(4, static_cast<std::uint32_t>(count));
}

int CPageTable::Count() const
{
    return static_cast<int>(Word(4));
}

int CPageTable::Current() const
{
    return static_cast<int>(Word(8));
}

void CPageTable::SetCurrent(int page)
{
    if (page >= 0 && page < Count())
        SetWord(8, static_cast<std::uint32_t>(page));
}

std::string CPageTable::Name(int page) const
{
    if (page < 0 || page >= Count())
        return {};
    return plat::toUtf8(ReadCfgText(bytes_.data() + 12 + NAME_FIELD * static_cast<std::size_t>(page), NAME_FIELD));
}

std::vector<std::string> CPageTable::Names() const
{
    std::vector<std::string> names;
    for (int page = 0; page < Count(); ++page)
        names.push_back(Name(page));
    return names;
}

void CPageTable::SetNames(const std::vector<std::string>& names)
{
    const int count = static_cast<int>(names.size());
    if (count < 1)
        return;
    if (count != Count()) {
        // Reset zeroes the current page too, so it is read first. Going from 5 pages to 3 with
        // page 4 current makes page 2 current.
        const int current = Current();
        Reset(count);
        SetWord(8, static_cast<std::uint32_t>(current < count ? current : count - 1));
    }
    for (int page = 0; page < count; ++page) {
        const std::u16string wide = plat::toUtf16(names[static_cast<std::size_t>(page)]);
        auto* field = bytes_.data() + 12 + NAME_FIELD * static_cast<std::size_t>(page);
        // Cleared first, so that nothing of a longer old name stays behind the new one.
        std::memset(field, 0, NAME_FIELD);
        WriteCfgText(wide.c_str(), field, NAME_FIELD);
    }
}
