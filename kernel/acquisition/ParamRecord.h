#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "kernel/acquisition/ParamRecordCodes.h"

// One parameter record as every decoder reads it: u32 device identifier at 0 (board position
// << 16 | module number), u16 record code at 4, then thirteen u16 words at 6 … 30, host byte
// order. A 32-bit value takes two consecutive words, the lower one first.
class ParamRecord {
public:
    static constexpr std::size_t kSize = 32;
    // A gateway device record carries 14 big-endian words; shorter payloads are refused.
    static constexpr std::size_t kGatewayMinPayload = 30;
    static constexpr std::size_t kGatewayWords = 14;

    ParamRecord() = default;
    // A record of the board path: kSize bytes in host order.
    static ParamRecord FromBoard(const std::uint8_t* bytes);
    // A gateway device record (type 29): the source identifier, then payload words 0 … 13
    // byte-swapped into offsets 4 … 31. Nothing when the payload is shorter than 30 bytes.
    static std::optional<ParamRecord> FromGateway(std::uint32_t source, const std::uint8_t* payload,
                                                  std::size_t length);
    // A record built field by field (tests, the board simulator).
    static ParamRecord Make(std::uint32_t deviceId, std::uint16_t code);

    std::uint32_t DeviceId() const { return Dword(0); }
    std::uint16_t Code() const { return Word(4); }
    std::uint16_t Board() const { return static_cast<std::uint16_t>(DeviceId() >> 16); }
    std::uint16_t Module() const { return static_cast<std::uint16_t>(DeviceId() & 0xFFFF); }

    // The 16-bit word at an even offset 4 … 30 (0 outside).
    std::uint16_t Word(std::size_t offset) const;
    // The 32-bit value of the words at offset and offset + 2 (0 outside).
    std::uint32_t Dword(std::size_t offset) const;

    void SetDeviceId(std::uint32_t id) { SetDword(0, id); }
    void SetWord(std::size_t offset, std::uint16_t value);
    void SetDword(std::size_t offset, std::uint32_t value);

    const std::uint8_t* Data() const { return bytes_.data(); }

private:
    std::array<std::uint8_t, kSize> bytes_{};
};
