// How the emulated boards answer the kernel's bring-up commands.
#include "tools/module-emulator/BoardResponder.h"
#include "tools/module-emulator/InfoTable.h"
#include "tools/module-emulator/WireFrame.h"

#include <gtest/gtest.h>

namespace {

using emu::BoardOutput;
using emu::BoardResponder;
using emu::DecodedCommand;

// A command frame payload: [type][sub][BE16 index][BE16 value][BE32 words...].
DecodedCommand Command(std::uint8_t type, std::uint16_t index, std::uint16_t value, const std::vector<std::uint32_t>& words)
{
    // The sub byte p[1] is left at zero by the vector's value initialization, and these six bytes
    // form the whole payload when no words are given.
    std::vector<std::uint8_t> p(6);
    p[0] = type;
    emu::storeBe16(p.data() + 2, index);
    emu::storeBe16(p.data() + 4, value);
    for (std::uint32_t w : words) {
        const std::size_t at = p.size();
        // The old size is taken first because it becomes the offset of the new word. The data
        // pointer is fetched again after the resize, which may move the buffer.
        p.resize(at + 4);
        emu::storeBe32(p.data() + at, w);
    }
    return *DecodedCommand::decode(p);
}

} // namespace

// Index 2 with value 0 addresses board 2 itself, and the request comes back under that index as
// its group. A nonzero value names a module and index 0 is the broadcast.
TEST(BoardResponder, AStartOfTheBoardAsksForPower)
{
    emu::InfoTable info(3);
    const BoardResponder boards(info, 3);
    const auto out = boards.respond(Command(DecodedCommand::kDevice, 2, 0, {20}));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, 30);
    EXPECT_EQ(out[0].group, 2);
    EXPECT_EQ(out[0].data, BoardResponder::deviceMessage(0x1014));
    // A module's Start or a broadcast asks nothing.
    EXPECT_TRUE(boards.respond(Command(DecodedCommand::kDevice, 2, 1, {20})).empty());
    EXPECT_TRUE(boards.respond(Command(DecodedCommand::kDevice, 0, 0, {20})).empty());
}

// The order counts: the information answer of kind 17 comes first, then the 0x1012 message. The
// answer is laid out as [query][status][length][flag][value], so the value starts at byte 16 and
// the size must reach 20 before it is loaded.
TEST(BoardResponder, EnableNamesTheBoardThenLogsIn)
{
    emu::InfoTable info(3);
    const BoardResponder boards(info, 3);
    const auto out = boards.respond(Command(DecodedCommand::kDevice, 2, 0, {10}));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, 17);
    ASSERT_GE(out[0].data.size(), 20u);
    EXPECT_EQ(emu::loadBe32(out[0].data.data()), 0x102020u);
    EXPECT_EQ(emu::loadBe32(out[0].data.data() + 16), 2u) << "the board's line id";
    EXPECT_EQ(out[1].data, BoardResponder::deviceMessage(0x1012));
}

// The sixth word decides: 9 brings an acknowledgement, 22 brings none. The word after it, here 2,
// is the slot, which boardAck puts at byte 10, with its second argument at byte 12.
TEST(BoardResponder, BoardControlWritesAreAcknowledgedBySlot)
{
    emu::InfoTable info(3);
    const BoardResponder boards(info, 3);
    const auto out = boards.respond(Command(DecodedCommand::kSetRegs, 1, 0xFFFF, {0, 16, 1, 0, 0, 9, 2}));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, 29);
    EXPECT_EQ(out[0].data, BoardResponder::boardAck(2, 3));
    EXPECT_EQ(emu::loadBe16(out[0].data.data()), 0xAF71);
    EXPECT_EQ(emu::loadBe16(out[0].data.data() + 10), 2);
    EXPECT_EQ(emu::loadBe16(out[0].data.data() + 12), 3);
    // The start register block is not a board-control write.
    EXPECT_TRUE(boards.respond(Command(DecodedCommand::kSetRegs, 1, 0xFFFF, {0, 16, 1, 0, 0, 22, 12500})).empty());
    // Two words end before the sixth, so there is nothing to compare with 9 and the command must
    // stay unanswered.
    EXPECT_TRUE(boards.respond(Command(DecodedCommand::kSetRegs, 1, 0xFFFF, {0, 16})).empty()) << "short";
}

// With 2 as the third constructor argument, one type query to board 1 yields 0x2020 twice and then
// 0x2021, in that order. Without that argument the same query yields nothing.
TEST(BoardResponder, AFilterBankBoardReportsLoadingOnceAskedForItsType)
{
    emu::InfoTable info(3);
    const BoardResponder boards(info, 3, 2);
    const auto out = boards.respond(Command(16, 1, 0, {0x102021}));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].data, BoardResponder::deviceMessage(0x2020));
    EXPECT_EQ(out[1].data, BoardResponder::deviceMessage(0x2020));
    EXPECT_EQ(out[2].data, BoardResponder::deviceMessage(0x2021));
    for (const BoardOutput& o : out) {
        EXPECT_EQ(o.kind, 30);
        EXPECT_EQ(o.group, 1);
    }
    EXPECT_TRUE(boards.respond(Command(16, 1, 1, {0x102021})).empty()) << "a module's type: nothing";
    EXPECT_TRUE(BoardResponder(info, 3).respond(Command(16, 1, 0, {0x102021})).empty()) << "option off";
}
