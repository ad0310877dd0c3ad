/*
 * Builds the fixed 1800-byte export block from whatever was stored, upgrading older layouts on the
 * way. The stored bytes are copied into a zeroed block, and the section count worked out from
 * their length decides which sections move or are reset. The version word then decides whether
 * sections 5 and 6 still have to be added.
 */
#include "kernel/hardware/ExportBlock.h"

#include <algorithm>
#include <cstring>

namespace {

void setWord(ExportBlock::Bytes& block, std::size_t offset, std::uint32_t value)
{
    std::memcpy(block.data() + offset, &value, 4);
}

// Section word and 63 default column entries.
void resetSection(ExportBlock::Bytes& block, int section, std::uint32_t sectionWord)
{
    const std::size_t base = 8 + 256 * static_cast<std::size_t>(section);
    setWord(block, base, sectionWord);
    for (int c = 0; c < 63; ++c)
        setWord(block, base + 4 + 4 * static_cast<std::size_t>(c), ExportBlock::kDefaultEntry);
}

void copySection(ExportBlock::Bytes& block, int from, int to)
{
    std::memmove(block.data() + 8 + 256 * to, block.data() + 8 + 256 * from, 256);
}

} // namespace

std::uint32_t ExportBlock::Word(const Bytes& block, std::size_t offset)
{
    std::uint32_t value = 0;
    std::memcpy(&value, block.data() + offset, 4);
    return value;
}

ExportBlock::Bytes ExportBlock::Load(const std::vector<std::uint8_t>* stored)
{
    Bytes block{};
    // A block too short to hold its own header is treated as missing.
    if (stored && stored->size() >= 8) {
        const std::size_t length = stored->size();
        std::memcpy(block.data(), stored->data(), std::min<std::size_t>(length, kSize));
        // The layout is told by the length, not the version: 1032 bytes give (1032 - 8) / 256 = 4
        // sections, 1544 bytes give 6.
        const std::size_t sections = (length - 8) / 256;
        if (sections == 4) {
            resetSection(block, 4, 0);
            setWord(block, 4, Version(block) + 1);
        } else if (sections == 6) {
            // The last section moves first; copying 4 to 5 before 5 to 6 would overwrite the old
            // section 5.
            copySection(block, 5, 6);
            copySection(block, 4, 5);
            resetSection(block, 4, 0);
            setWord(block, 4, Version(block) + 1);
        }
    } else {
        setWord(block, 4, 5);
        for (int s = 0; s <= 4; ++s)
            resetSection(block, s, s == 0 ? 1 : 0);
    }
    setWord(block, 0, kSize);
    // A missing block arrives here as version 5 with sections 0 to 4 filled, and leaves as version
    // 7 with sections 5 and 6 added.
    if (Version(block) <= 6) {
        setWord(block, 4, Version(block) + 1);
        resetSection(block, 5, 1);
        setWord(block, 4, Version(block) + 1);
        resetSection(block, 6, 1);
    }
    return block;
}
