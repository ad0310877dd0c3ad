#pragma once

#include "tools/module-emulator/DecodedCommand.h"

#include <cstdint>
#include <vector>

namespace emu {

class InfoTable;

// One device data frame the boards send in answer to a command: its kind (17 information,
// 29 acquisition record, 30 device message), the device group and module, and its data.
struct BoardOutput {
    std::uint8_t kind = 0;
    std::uint16_t group = 0;
    std::uint16_t module = 0;
    std::vector<std::uint8_t> data;
};

// How the emulated boards answer commands beyond information queries, as the kernel's
// bring-up needs them: a board Start asks for power (device message 0x1014); Enable switches
// the board on, which then names itself (an information answer to 0x102020) and logs in
// (0x1012); a board-control register write is acknowledged with a 0xAF71 record for its slot.
class BoardResponder {
public:
    static constexpr std::uint32_t kMessagePowerOn = 0x1014;
    static constexpr std::uint32_t kMessageLogin = 0x1012;
    static constexpr std::uint16_t kCodeBoardAck = 0xAF71;
    static constexpr std::uint32_t kMessageLoadProgress = 0x2020;
    static constexpr std::uint32_t kMessageLoaded = 0x2021;
    static constexpr std::uint32_t kQueryTypeCode = 0x102021;
    static constexpr std::uint32_t kFilterBankTypeCode = 0xAF08;

    // With filterLoadingSteps above 0 a board, once asked for its type (information query
    // 0x102021), reports loading its filters: that many progress messages (0x2020), then
    // loaded (0x2021). Respond to a query after its answer has been sent.
    BoardResponder(const InfoTable& info, std::uint32_t modulesPerDevice, std::uint32_t filterLoadingSteps = 0);

    std::vector<BoardOutput> respond(const DecodedCommand& command) const;

    // The data of a device message (kind 30): the code as one big-endian word.
    static std::vector<std::uint8_t> deviceMessage(std::uint32_t code);
    // The data of a board acknowledgement record (kind 29, 15 big-endian words).
    static std::vector<std::uint8_t> boardAck(std::uint16_t slot, std::uint16_t moduleCount);

private:
    const InfoTable& info_;
    std::uint32_t modulesPerDevice_;
    std::uint32_t filterLoadingSteps_;
};

} // namespace emu
