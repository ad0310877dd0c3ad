#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace emu {

// A command frame (code 48) from the driver taken apart: the sub-header [type][sub][device
// index][value] and the command's payload, read as big-endian words where it holds words.
struct DecodedCommand {
    enum Type : std::uint8_t {
        kInfo = 16,
        kGetRegs = 20,
        kSetRegs = 22,
        kFilterBank = 24,
        kDevice = 28,
    };

    std::uint8_t type = 0;
    std::uint8_t sub = 0;
    std::uint16_t index = 0; // device index within the connection (1..8), 0 for all
    std::uint16_t value = 0; // low half of the device key, or 0
    std::vector<std::uint8_t> data;   // the payload after the sub-header, as received
    std::vector<std::uint32_t> words; // the whole big-endian words of the payload

    // Nothing when the frame is shorter than its sub-header.
    static std::optional<DecodedCommand> decode(const std::vector<std::uint8_t>& framePayload);

    // Device commands: the command code (first word), and its name where the emulator knows it.
    std::uint32_t code() const { return words.empty() ? 0 : words[0]; }
    std::string name() const;
    // Filter banks: the payload is [device key][four header words][body]; intact when the
    // body is exactly as long as the header says.
    bool filterBankIntact() const;
    std::string describe() const;
};

} // namespace emu
