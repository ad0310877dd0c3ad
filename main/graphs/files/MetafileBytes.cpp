/*
 * Checks each range against the end of a byte view before reading it, and builds the wider values
 * from single bytes, low byte first, whatever the alignment or the machine's byte order.
 */
#include "main/graphs/files/MetafileBytes.h"

bool MetafileBytes::has(std::size_t offset, std::size_t count) const
{
    // Compares with what is left, since offset + count could wrap. Of 10 bytes, offset 8 leaves 2,
    // so a count of 3 fails.
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
}

void MetafileBytes::require(std::size_t offset, std::size_t count) const
{
    if (!has(offset, count))
        throw OutOfRange();
}

MetafileBytes MetafileBytes::part(std::size_t offset, std::size_t count) const
{
    return MetafileBytes(raw(offset, count));
}

std::string_view MetafileBytes::raw(std::size_t offset, std::size_t count) const
{
    require(offset, count);
    return bytes_.substr(offset, count);
}

std::uint8_t MetafileBytes::u8(std::size_t offset) const
{
    require(offset, 1);
    return static_cast<std::uint8_t>(bytes_[offset]);
}

std::uint16_t MetafileBytes::u16(std::size_t offset) const
{
    return static_cast<std::uint16_t>(u8(offset) | u8(offset + 1) << 8);
}

std::uint32_t MetafileBytes::u32(std::size_t offset) const
{
    return static_cast<std::uint32_t>(u16(offset)) | static_cast<std::uint32_t>(u16(offset + 2)) << 16;
}
