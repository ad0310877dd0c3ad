#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The frame's page table, held in the layout of its configuration block: u32 total size
// (12 + 256 × count), u32 page count, u32 current page, then the names in 256-byte text
// fields.
class CPageTable {
public:
    static constexpr std::uint32_t BLOCK_ID = 250;
    static constexpr std::uint32_t NAME_FIELD = 256;

    // The default table: one page with the given name.
    explicit CPageTable(const std::string& defaultName = "All windows");

    // Takes a stored block. A block whose size, count or current page do not agree (or that
    // names no page) is not trusted: the default table stands instead. False then.
    bool Load(const std::vector<std::uint8_t>& block, const std::string& defaultName);
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    int Count() const;
    int Current() const;
    void SetCurrent(int page);
    std::string Name(int page) const;
    std::vector<std::string> Names() const;
    // A table of the names' count; the current page is kept when it still exists, else the
    // last page becomes current.
    void SetNames(const std::vector<std::string>& names);

private:
    std::uint32_t Word(std::size_t offset) const;
    void SetWord(std::size_t offset, std::uint32_t value);
    void Reset(int count);

    std::vector<std::uint8_t> bytes_;
};
