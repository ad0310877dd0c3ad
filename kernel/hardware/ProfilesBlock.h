#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The hardware profiles block (block 251): its length, the profile count, the current profile
// and one 256-byte name per profile. A block read from a file is checked before use: its
// count must be at least 1, its names must all be present and its current profile must
// exist; the length word is then normalised to 12 + 256 x count.
class ProfilesBlock {
public:
    static constexpr std::uint32_t kHeaderSize = 12;
    static constexpr std::uint32_t kNameSize = 256;

    // One profile with this name, current profile 0.
    static ProfilesBlock MakeDefault(const std::u16string& name);
    // The checked block, or nothing when the bytes are not a consistent profiles block.
    static std::optional<ProfilesBlock> FromBytes(const std::vector<std::uint8_t>& bytes);

    std::uint32_t Count() const;
    std::uint32_t Current() const;
    void SetCurrent(std::uint32_t current);
    std::u16string Name(std::uint32_t index) const;
    void SetName(std::uint32_t index, const std::u16string& name);
    // Grows or shrinks the block to count profiles; kept names stay, new ones are empty.
    void Resize(std::uint32_t count);

    // The block as stored: length word first.
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::uint32_t word(std::size_t offset) const;
    void setWord(std::size_t offset, std::uint32_t value);

    std::vector<std::uint8_t> m_bytes;
};
