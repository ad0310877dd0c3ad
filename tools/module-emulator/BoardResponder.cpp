/*
 * Turns one decoded command into the list of frames the emulated boards send back, which is empty
 * when the command calls for none. The cases are tried in order: a type query when filter loading
 * is on, a device command, then a register block write. Nothing is remembered between calls, so
 * the bring-up sequence is driven by the commands alone, and the order of the list carries the
 * order of the answers.
 */
#include "tools/module-emulator/BoardResponder.h"

#include "tools/module-emulator/AcqRecordEncoder.h"
#include "tools/module-emulator/InfoTable.h"
#include "tools/module-emulator/WireFrame.h"

namespace emu {

namespace {

constexpr std::uint8_t kKindInformation = 17;
constexpr std::uint8_t kKindAcquisition = 29;
constexpr std::uint8_t kKindMessage = 30;
constexpr std::uint32_t kCodeEnable = 10;
constexpr std::uint32_t kCodeStart = 20;
constexpr std::uint8_t kCommandInfo = 16;
constexpr std::uint32_t kQueryLineId = 0x102020;
constexpr std::uint16_t kRegisterBlock = 0xFFFF;

} // namespace

// The table is held by reference, so it must outlive the responder.
BoardResponder::BoardResponder(const InfoTable& info, std::uint32_t modulesPerDevice, std::uint32_t filterLoadingSteps)
    : info_(info), modulesPerDevice_(modulesPerDevice), filterLoadingSteps_(filterLoadingSteps) {}

// The buffer is sized before the store, which writes four bytes, high byte first: 0x1014 becomes
// 00 00 10 14.
std::vector<std::uint8_t> BoardResponder::deviceMessage(std::uint32_t code) {
    std::vector<std::uint8_t> data(4);
    storeBe32(data.data(), code);
    return data;
}

// Slot and module count land at payload bytes 10 to 13: slot 3 with 8 modules gives 00 03 00 08
// there.
std::vector<std::uint8_t> BoardResponder::boardAck(std::uint16_t slot, std::uint16_t moduleCount) {
    return acqenc::EncodeBoardAck(slot, moduleCount).bytes();
}

std::vector<BoardOutput> BoardResponder::respond(const DecodedCommand& c) const {
    std::vector<BoardOutput> out;
    const std::uint16_t board = c.index;
    if (board == 0)
        return out;
    // A filter-bank board loads its filters once it has told its type.
    if (filterLoadingSteps_ > 0 && c.type == kCommandInfo && c.value == 0 && c.code() == kQueryTypeCode) {
        // With 3 steps the list holds three identical progress messages, then one loaded message.
        for (std::uint32_t i = 0; i < filterLoadingSteps_; ++i)
            out.push_back({kKindMessage, board, 0, deviceMessage(kMessageLoadProgress)});
        out.push_back({kKindMessage, board, 0, deviceMessage(kMessageLoaded)});
        return out;
    }
    if (c.type == DecodedCommand::kDevice && c.value == 0 && !c.words.empty()) {
        if (c.code() == kCodeStart) {
            out.push_back({kKindMessage, board, 0, deviceMessage(kMessagePowerOn)});
        } else if (c.code() == kCodeEnable) {
            // The name goes in ahead of the login; when the table has no reply for the board, the
            // login is sent alone.
            if (const auto name = info_.reply(board, 0, kQueryLineId))
                out.push_back({kKindInformation, board, 0, *name});
            out.push_back({kKindMessage, board, 0, deviceMessage(kMessageLogin)});
        }
        return out;
    }
    // Board control: [address 0][count][1][0][module][9 or 15][slot] ...
    if (c.type == DecodedCommand::kSetRegs && c.value == kRegisterBlock && c.words.size() >= 7 && c.words[0] == 0 &&
        (c.words[5] == 9 || c.words[5] == 15)) {
        // Only the low 16 bits name the slot: 0x00020003 is acknowledged as slot 3. The size test
        // above makes word 6 readable.
        const auto slot = static_cast<std::uint16_t>(c.words[6] & 0xFFFF);
        out.push_back({kKindAcquisition, board, 0, boardAck(slot, static_cast<std::uint16_t>(modulesPerDevice_))});
    }
    return out;
}

} // namespace emu
