#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The desktop's page table, kept in the layout of configuration block 250: the block's size,
// the page count, the current page, then one 256-byte name field per page.
class PageTable {
public:
    static constexpr std::uint32_t CFG_BLOCK_PAGES = 250;
    static constexpr std::uint32_t kHeaderSize = 12;
    static constexpr std::uint32_t kNameSize = 256;
    // "All windows"
    static constexpr std::uint32_t kDefaultNameText = 10010;

    // One page, the current one, with that name.
    static PageTable Default(const std::u16string& name);
    // The stored table, or none when the block is not a table: its size field must be
    // 12 + 256 x count, equal the block's length, and its current page lie below the count.
    static std::optional<PageTable> FromBlock(std::span<const std::uint8_t> block);

    int Count() const;
    int Current() const;
    void SetCurrent(int page);
    std::u16string Name(int page) const;
    // Every page's name in UTF-8, in page order.
    std::vector<std::string> Utf8Names() const;
    // The block as stored.
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    explicit PageTable(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    std::uint32_t Word(std::size_t offset) const;
    void SetWord(std::size_t offset, std::uint32_t value);

    std::vector<std::uint8_t> m_bytes;
};
