/*
 * Keeps the profiles block as the very bytes that are stored and reads or writes its fields in
 * place. MakeDefault and FromBytes are the ways to get a filled block; the accessors rely on the
 * header those two guarantee.
 */
#include "kernel/hardware/ProfilesBlock.h"

#include "common/CfgText.h"

#include <cstring>

std::uint32_t ProfilesBlock::word(std::size_t offset) const
{
    std::uint32_t value = 0;
    // Copied rather than cast, as the bytes carry no alignment promise. The offset is not checked
    // here.
    std::memcpy(&value, m_bytes.data() + offset, 4);
    return value;
}

void ProfilesBlock::setWord(std::size_t offset, std::uint32_t value)
{
    std::memcpy(m_bytes.data() + offset, &value, 4);
}

ProfilesBlock ProfilesBlock::MakeDefault(const std::u16string& name)
{
    ProfilesBlock block;
    block.m_bytes.assign(kHeaderSize + kNameSize, 0);
    block.setWord(0, kHeaderSize + kNameSize);
    block.setWord(4, 1);
    block.setWord(8, 0);
    block.SetName(0, name);
    return block;
}

std::optional<ProfilesBlock> ProfilesBlock::FromBytes(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < kHeaderSize + kNameSize)
        return std::nullopt;
    ProfilesBlock block;
    block.m_bytes = bytes;
    const std::uint32_t count = block.word(4);
    const std::uint32_t current = block.word(8);
    // Computed in 64 bits: a count of 16777216 would wrap to a small size in 32 bits and pass the
    // check below.
    const std::uint64_t needed = kHeaderSize + static_cast<std::uint64_t>(kNameSize) * count;
    if (count == 0 || needed > bytes.size() || current >= count)
        return std::nullopt;
    // Bytes after the last name are dropped: with 2 profiles, 600 bytes become 524.
    block.m_bytes.resize(static_cast<std::size_t>(needed));
    block.setWord(0, static_cast<std::uint32_t>(needed));
    return block;
}

std::uint32_t ProfilesBlock::Count() const
{
    return word(4);
}

std::uint32_t ProfilesBlock::Current() const
{
    return word(8);
}

void ProfilesBlock::SetCurrent(std::uint32_t current)
{
    if (current < Count())
        setWord(8, current);
}

std::u16string ProfilesBlock::Name(std::uint32_t index) const
{
    if (index >= Count())
        return {};
    return ReadCfgText(m_bytes.data() + kHeaderSize + kNameSize * index, kNameSize);
}

void ProfilesBlock::SetName(std::uint32_t index, const std::u16string& name)
{
    if (index >= Count())
        return;
    // A name is cut to what the field holds.
    const std::u16string cut = name.substr(0, kNameSize);
    WriteCfgText(cut.c_str(), m_bytes.data() + kHeaderSize + kNameSize * index, kNameSize);
}

// A count of 0 changes nothing, since a block has at least one profile.
void ProfilesBlock::Resize(std::uint32_t count)
{
    if (count == 0)
        return;
    const std::size_t size = kHeaderSize + static_cast<std::size_t>(kNameSize) * count;
    m_bytes.resize(size, 0);
    setWord(0, static_cast<std::uint32_t>(size));
    setWord(4, count);
    // The current profile must exist: shrinking from 4 to 2 with profile 3 current selects profile
    // 0.
    if (Current() >= count)
        setWord(8, 0);
}
