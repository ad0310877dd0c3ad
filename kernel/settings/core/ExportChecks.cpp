/*
 * Turns a group and item into a byte offset in the record and moves 32-bit words there least
 * significant byte first, whatever the machine's own byte order. Word and SetWord share one range
 * check and one offset formula, so they reach the same bytes. ListSlot and ListWord touch no
 * record; they supply the item and the value for a list entry.
 */
#include "kernel/settings/core/ExportChecks.h"

#include <array>

namespace export_checks {

namespace {

bool inRange(int group, int item)
{
    return group >= 0 && group < kGroups && item >= -1 && item < kItemsPerGroup;
}

std::size_t offsetOf(int group, int item)
{
    // The + 1 puts item -1 at the start of its group: group 5, item -1 gives 8 + 1280 + 0 = 1288,
    // and item 0 gives 1292.
    return 8 + 256 * static_cast<std::size_t>(group) + 4 * static_cast<std::size_t>(item + 1);
}

std::uint32_t readWord(const ExportBlock::Bytes& record, std::size_t at)
{
    std::uint32_t v = 0;
    for (int b = 3; b >= 0; --b)
        v = v << 8 | record[at + static_cast<std::size_t>(b)];
    return v;
}

} // namespace

std::uint32_t Word(const ExportBlock::Bytes& record, int group, int item)
{
    return inRange(group, item) ? readWord(record, offsetOf(group, item)) : 0;
}

void SetWord(ExportBlock::Bytes& record, int group, int item, std::uint32_t value)
{
    if (!inRange(group, item))
        return;
    const std::size_t at = offsetOf(group, item);
    for (int b = 0; b < 4; ++b)
        record[at + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(value >> (8 * b));
}

std::uint32_t GroupCount(const ExportBlock::Bytes& record)
{
    return readWord(record, 4);
}

int ListSlot(int position)
{
    static constexpr std::array<int, kListEntries> kSlots = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 25, 11,
                                                             12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    return position >= 0 && position < kListEntries ? kSlots[static_cast<std::size_t>(position)] : -1;
}

std::uint32_t ListWord(std::uint32_t old, bool checked)
{
    // Any nonzero low half counts as ticked: 0x00500002 stays as it is while ticked and becomes
    // 0x00500000 when unticked.
    if (((old & 0xFFFFu) != 0) == checked)
        return old;
    return (old & 0xFFFF0000u) | (checked ? 1u : 0u);
}

} // namespace export_checks
