/*
 * Keeps per-value display settings as one flat byte array of fixed-size records, so the whole
 * table can be exported and loaded as a block. A field is found at type × record size + field
 * offset. InitServ decides the size and has to run before SetBytes, which only overwrites what
 * already exists. The public readers check the index against GetMaxServ before they call field,
 * which does no check of its own.
 */
#include "kernel/managers/ServiceSettingsTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Five 4-byte fields fill bytes 0 to 19 of a 40-byte record; the other 20 bytes are zeroed by a
// reset and not interpreted here.
constexpr std::size_t kShownAt = 0;
constexpr std::size_t kColourAt = 4;
constexpr std::size_t kFactorAt = 8;
constexpr std::size_t kOffsetAt = 12;
constexpr std::size_t kTextAt = 16;

// Colours of the twelve values of each group, in order.
constexpr std::uint32_t kColours[12] = {0x96C8FF, 0x00A0FF, 0x0000FF, 0x0000C0, 0xFFFF00, 0xC0D000,
                                        0x809000, 0x506000, 0xFFB0FF, 0xD000D0, 0xA000A0, 0x700080};

void put(std::uint8_t* record, std::size_t offset, std::uint32_t value)
{
    std::memcpy(record + offset, &value, sizeof value);
}

} // namespace

// With a 16-bit limit of 65535 and 24 values per board, the count is capped at 2730 boards, or
// 65520 values.
int ServiceSettingsTable::InitServ(std::uint32_t boards, int reset)
{
    // The count is exported as a 16-bit value: no more boards than that can describe.
    boards = std::min<std::uint32_t>(boards, std::numeric_limits<std::uint16_t>::max() / kValuesPerBoard);
    const std::size_t size = static_cast<std::size_t>(boards) * kValuesPerBoard * kRecordSize;
    // The size is compared as well as the count: after a failed allocation the count is already
    // stored but the bytes are empty, so a repeat call with the same count tries again.
    const bool changed = boards != m_boards || m_bytes.size() != size;
    m_boards = boards;
    if (!changed && !reset)
        return 1;
    if (!reset) {
        // Sized for the new count; what was there stays as far as it reaches.
        try {
            // Records added by growth are all zero, so they start hidden and with factor 0,
            // without the defaults set below.
            m_bytes.resize(size, 0);
        } catch (const std::bad_alloc&) {
            m_bytes.clear();
            return 0;
        }
        return 1;
    }
    // A reset with an unchanged size keeps the present records.
    if (!changed)
        return 1;
    try {
        m_bytes.assign(size, 0);
    } catch (const std::bad_alloc&) {
        m_bytes.clear();
        return 0;
    }
    for (std::size_t i = 0; i < size / kRecordSize; ++i) {
        std::uint8_t* record = m_bytes.data() + i * kRecordSize;
        put(record, kShownAt, 1);
        // Each board's 24 values run through the twelve colours twice; record 30, for example,
        // takes entry 6, 0x809000.
        put(record, kColourAt, kColours[i % 12]);
        // Factor 1 with offset 0 makes Convert return its input unchanged.
        put(record, kFactorAt, 1);
        put(record, kOffsetAt, 0);
        put(record, kTextAt, 0);
    }
    return 1;
}

std::uint16_t ServiceSettingsTable::GetMaxServ() const
{
    return static_cast<std::uint16_t>(m_bytes.size() / kRecordSize);
}

void ServiceSettingsTable::SetBytes(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr)
        return;
    std::memcpy(m_bytes.data(), data, std::min(size, m_bytes.size()));
}

std::int32_t ServiceSettingsTable::field(std::uint32_t type, std::size_t offset) const
{
    std::int32_t value = 0;
    std::memcpy(&value, m_bytes.data() + static_cast<std::size_t>(type) * kRecordSize + offset, sizeof value);
    return value;
}

// Returns the stored number as it is, so a shown record may give a value other than 1;
// IsShowedText gives just 0 or 1.
int ServiceSettingsTable::IsShowed(std::uint32_t type) const
{
    return type < GetMaxServ() ? field(type, kShownAt) : 0;
}

int ServiceSettingsTable::IsShowedText(std::uint32_t type) const
{
    return type < GetMaxServ() && field(type, kShownAt) != 0 && field(type, kTextAt) != 0 ? 1 : 0;
}

std::uint32_t ServiceSettingsTable::Colour(std::uint32_t type) const
{
    return type < GetMaxServ() ? static_cast<std::uint32_t>(field(type, kColourAt)) : kWhite;
}

int ServiceSettingsTable::Convert(int value, std::uint32_t type) const
{
    if (type >= GetMaxServ())
        return value;
    // Wrapping arithmetic, as the stored factor and offset may be anything.
    const std::int64_t v = static_cast<std::int64_t>(field(type, kOffsetAt)) +
                           static_cast<std::int64_t>(value) * field(type, kFactorAt);
    // Keeps the low 32 bits. Offset 5, factor 3 and value 10 give 35; value 0x40000000 with factor
    // 4 and offset 7 gives 2^32 + 7, which comes back as 7.
    return static_cast<int>(static_cast<std::uint32_t>(v));
}
