#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The settings of the boards' service values: 24 values per board, one 40-byte record each
// (shown, colour, factor, offset, shown as text), stored as configuration block 253.
class ServiceSettingsTable {
public:
    static constexpr std::size_t kRecordSize = 40;
    static constexpr std::uint32_t kValuesPerBoard = 24;
    static constexpr std::uint32_t kWhite = 0xFFFFFF;

    // Sizes the table for this many boards; with reset the records get their defaults when
    // the board count changed. Returns 0 when memory runs out.
    int InitServ(std::uint32_t boards, int reset);
    // Number of service values (16-bit, as the kernel exports it).
    std::uint16_t GetMaxServ() const;
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    // Copies at most the table's size.
    void SetBytes(const std::uint8_t* data, std::size_t size);

    int IsShowed(std::uint32_t type) const;
    int IsShowedText(std::uint32_t type) const;
    std::uint32_t Colour(std::uint32_t type) const;
    // offset + value × factor of the value's record; the value itself beyond the table.
    int Convert(int value, std::uint32_t type) const;

private:
    std::int32_t field(std::uint32_t type, std::size_t offset) const;

    std::uint32_t m_boards = 0;
    std::vector<std::uint8_t> m_bytes;
};
