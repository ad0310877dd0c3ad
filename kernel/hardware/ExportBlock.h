#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The export settings block (block 38): 1800 bytes in memory, a length word, a version word
// and seven sections of a section word and 63 column entries. Older blocks of four or six
// sections are brought up to the present layout when they are loaded.
class ExportBlock {
public:
    static constexpr std::uint32_t kSize = 1800;
    static constexpr std::uint32_t kDefaultEntry = 0x01010101u;
    using Bytes = std::array<std::uint8_t, kSize>;

    // The in-memory block from the stored one (null or shorter than its own header: missing).
    static Bytes Load(const std::vector<std::uint8_t>* stored);

    static std::uint32_t Word(const Bytes& block, std::size_t offset);
    static std::uint32_t Version(const Bytes& block) { return Word(block, 4); }
    static std::uint32_t SectionWord(const Bytes& block, int section) { return Word(block, 8 + 256 * section); }
    static std::uint32_t Entry(const Bytes& block, int section, int column)
    {
        return Word(block, 12 + 256 * section + 4 * column);
    }
};
