/*
 * Builds 32-byte parameter records from board memory, a gateway payload or single fields, and
 * gives bounds-checked access to their words. Each factory starts from a zeroed record, so
 * whatever it does not fill reads as 0. Words move through memcpy, which leaves the byte buffer
 * free of alignment demands.
 */
#include "kernel/acquisition/ParamRecord.h"

#include <cstring>

ParamRecord ParamRecord::FromBoard(const std::uint8_t* bytes)
{
    ParamRecord record;
    if (bytes != nullptr)
        std::memcpy(record.bytes_.data(), bytes, kSize);
    return record;
}

std::optional<ParamRecord> ParamRecord::FromGateway(std::uint32_t source, const std::uint8_t* payload,
                                                    std::size_t length)
{
    if (payload == nullptr || length < kGatewayMinPayload)
        return std::nullopt;
    ParamRecord record;
    record.SetDword(0, source);
    for (std::size_t k = 0; k < kGatewayWords; ++k) {
        // The high byte comes first: payload bytes AF 01 give 0xAF01, stored at offset 4 when k is
        // 0.
        const auto value = static_cast<std::uint16_t>(payload[2 * k] << 8 | payload[2 * k + 1]);
        record.SetWord(4 + 2 * k, value);
    }
    return record;
}

ParamRecord ParamRecord::Make(std::uint32_t deviceId, std::uint16_t code)
{
    ParamRecord record;
    record.SetDword(0, deviceId);
    record.SetWord(4, code);
    return record;
}

std::uint16_t ParamRecord::Word(std::size_t offset) const
{
    if (offset + 2 > kSize)
        return 0;
    std::uint16_t value;
    std::memcpy(&value, bytes_.data() + offset, 2);
    return value;
}

std::uint32_t ParamRecord::Dword(std::size_t offset) const
{
    // All four bytes must fit: at offset 30, 34 exceeds 32 and the result is 0, not the lower half
    // alone.
    if (offset + 4 > kSize)
        return 0;
    return std::uint32_t{Word(offset)} | std::uint32_t{Word(offset + 2)} << 16;
}

void ParamRecord::SetWord(std::size_t offset, std::uint16_t value)
{
    if (offset + 2 <= kSize)
        std::memcpy(bytes_.data() + offset, &value, 2);
}

void ParamRecord::SetDword(std::size_t offset, std::uint32_t value)
{
    SetWord(offset, static_cast<std::uint16_t>(value & 0xFFFF));
    SetWord(offset + 2, static_cast<std::uint16_t>(value >> 16));
}
