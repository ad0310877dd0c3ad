/*
 * Checks how a bank table and a list of per-board states turn a channel's filter settings into a
 * slot number and a pending board action. Each test fills a fresh FilterBanks with SetTable or
 * SetStates before the call under test. Find looks up the slot and may mark a board's state, and
 * TakeResetCommands turns such states into commands. DefaultBank works from the table alone.
 */
#include "kernel/hardware/FilterBanks.h"
#include "kernel/hardware/TagChannelCfg.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint16_t kKind = 0xAF28;

// Banks of one board kind: a type-3 bank at 2000 kHz, a type-11 bank and its type-8
// companion at 5000 kHz, and another type-11 bank at 5000 kHz.
std::vector<FilterBankEntry> Banks()
{
    // The second number of each row, 1 to 4, is the slot that Find writes and DefaultBank returns.
    return {
        {0, 1, 30, 500, kKind, 2000, 3},
        {0, 2, 100, 300, kKind, 5000, 11},
        {0, 3, 0, 0, kKind, 5000, 8},
        {0, 4, 30, 300, kKind, 5000, 11},
    };
}

TAG_CHANNEL_CFG Channel(std::int32_t highPass, std::int32_t lowPass, std::uint32_t rate)
{
    TAG_CHANNEL_CFG record{};
    record.highPass = highPass;
    record.lowPass = lowPass;
    record.osc[0].rateKHz = rate;
    record.boardKind = kKind;
    record.boardAddress = 7;
    return record;
}

TEST(FilterBanksTest, ChoosesTheBankOfTheChannelsSettingsAndMarksWhatTheBoardMustUndo)
{
    // The channel's board address 7 is the second entry here, so Find must mark the second state
    // and leave the first at 0.
    const std::vector<std::uint16_t> boards{5, 7};
    // A type-3 bank marks its board with 8. For type 11 the slot in use decides: slot 4 is already
    // at 5000 kHz, so Find goes straight to slot 2 with mark 16; slot 1 is at 2000 kHz, so Find
    // picks the type-8 companion, slot 3, with mark 24. While running, a type-3 change or a change
    // of rate leaves both slot and state alone.
    const struct {
        const char* what;
        std::int32_t highPass, lowPass;
        std::uint32_t rate;
        std::uint32_t slotBefore;
        bool running;
        int changed;
        bool notFound;
        std::uint32_t slotAfter;
        std::uint32_t boardState;
    } cases[] = {
        {"no bank fits", 10, 20, 2000, 9, false, 0, true, 9, 0},
        {"the bank in use", 30, 500, 2000, 1, false, 0, false, 1, 0},
        {"type 3 while stopped", 30, 500, 2000, 9, false, 1, false, 1, 8},
        {"type 3 while running", 30, 500, 2000, 9, true, 0, false, 9, 0},
        {"type 11 at the board's rate", 100, 300, 5000, 4, true, 1, false, 2, 16},
        {"type 11 from another rate", 100, 300, 5000, 1, false, 1, false, 3, 24},
        {"type 11 from another rate running", 100, 300, 5000, 1, true, 0, false, 1, 0},
    };
    for (const auto& c : cases) {
        FilterBanks banks;
        banks.SetTable(Banks());
        banks.SetStates({0, 0});
        std::uint32_t slot = c.slotBefore;
        const FilterBanks::Choice choice = banks.Find(&slot, Channel(c.highPass, c.lowPass, c.rate), false, boards, c.running);
        EXPECT_EQ(choice.changed, c.changed) << c.what;
        EXPECT_EQ(choice.notFound, c.notFound) << c.what;
        EXPECT_EQ(slot, c.slotAfter) << c.what;
        EXPECT_EQ(banks.States(), (std::vector<std::uint32_t>{0, c.boardState})) << c.what;
    }
}

TEST(FilterBanksTest, QueryOnlyLooksUpWithoutMarkingAnyBoard)
{
    FilterBanks banks;
    banks.SetTable(Banks());
    banks.SetStates({0});
    std::uint32_t slot = 0;
    EXPECT_EQ(banks.Find(&slot, Channel(30, 300, 5000), true, {7}, false).changed, 0);
    EXPECT_EQ(slot, 4u);
    EXPECT_EQ(banks.States(), (std::vector<std::uint32_t>{0}));
}

TEST(FilterBanksTest, ResetUndoesResetBanksAndSwitchedBanksOnce)
{
    FilterBanks banks;
    // The command for the board at index i carries (i + 1) << 16. States 8 and 24 give the value
    // 0, state 16 gives -1, and state 0 gives no command.
    banks.SetStates({8, 16, 24, 0});
    using Commands = std::vector<std::pair<std::uint32_t, std::int32_t>>;
    EXPECT_EQ(banks.TakeResetCommands(), (Commands{{0x10000, 0}, {0x20000, -1}, {0x30000, 0}}));
    // A switched bank is undone once; a reset bank stays to be reset at every start.
    EXPECT_EQ(banks.TakeResetCommands(), (Commands{{0x10000, 0}, {0x30000, 0}}));
}

TEST(FilterBanksTest, DefaultBankPrefersTheImagesFlaggedBank)
{
    FilterBanks banks;
    auto table = Banks();
    banks.SetTable(table);
    EXPECT_EQ(banks.DefaultBank(kKind), 1u); // the 30-500 kHz bank
    table[3].bank = 5;
    banks.SetTable(table);
    EXPECT_EQ(banks.DefaultBank(kKind), 4u);
    EXPECT_EQ(banks.DefaultBank(0x1234), 0u);
}

} // namespace
