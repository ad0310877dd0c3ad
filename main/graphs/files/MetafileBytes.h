#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

// Little-endian values inside one part of a metafile (the whole file or one record). Every
// read is checked against the part's end; a read beyond it throws OutOfRange, so a length or
// offset that a file gets wrong stops the reading instead of reaching past its bytes.
class MetafileBytes {
public:
    struct OutOfRange : std::runtime_error {
        OutOfRange() : std::runtime_error("metafile value beyond its record") {}
    };

    explicit MetafileBytes(std::string_view bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    bool has(std::size_t offset, std::size_t count) const;
    // The part [offset, offset + count), checked.
    MetafileBytes part(std::size_t offset, std::size_t count) const;
    std::string_view raw(std::size_t offset, std::size_t count) const;

    std::uint8_t u8(std::size_t offset) const;
    std::uint16_t u16(std::size_t offset) const;
    std::int16_t i16(std::size_t offset) const { return static_cast<std::int16_t>(u16(offset)); }
    std::uint32_t u32(std::size_t offset) const;
    std::int32_t i32(std::size_t offset) const { return static_cast<std::int32_t>(u32(offset)); }

private:
    void require(std::size_t offset, std::size_t count) const;

    std::string_view bytes_;
};
