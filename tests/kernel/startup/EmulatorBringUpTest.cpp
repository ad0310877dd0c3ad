// Start-up against module emulators through the real driver: the boards of block 37 come in,
// a new measurement configures the modules, and the system starts, pauses, continues and
// stops with the commands the modules expect.
#include "StartupHarness.h"

#include "kernel/hardware/CHardModule.h"

namespace {

using emu::DecodedCommand;
using emu::InfoAnswer;
using emu::InfoLevel;
using emu::JournalEntry;

class EmulatorBringUpTest : public StartupHarness {};

} // namespace

TEST_F(EmulatorBringUpTest, InitKernelBringsTheBoardsOfBlock37In)
{
    AddEmulator(1, 4);
    BringUp();
    const auto boards = Startup().Boards();
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_NE(boards[0].address, 0);
    EXPECT_EQ(boards[0].name, boards[0].address); // no line number yet: the address names it
    EXPECT_EQ(boards[0].kind, 1);                  // 0xAF11
    EXPECT_EQ(boards[0].ident, 3);
    EXPECT_EQ(boards[0].controllerVersion, 0x0600u);
    EXPECT_TRUE(boards[0].flags & 2) << "0x201080 answered 1 as a record: board flag bit 1";
    EXPECT_TRUE(Startup().IsGatewayMode());
    EXPECT_TRUE(Startup().IsHardwareReady());
    EXPECT_EQ(Hard().DriverVersion(), 0x01080605u);
    EXPECT_EQ(Hard().GetMaxBoard(), 0u) << "no modules before the login";
    // The board acknowledgement: slot 0, then one control block per module, each answered.
    EXPECT_EQ(emulators[0]->journal().count([](const JournalEntry& e) {
        return e.command && e.command->type == DecodedCommand::kSetRegs && e.command->words.size() >= 7 &&
               e.command->words[5] == 9;
    }),
              5u)
        << Journal(0);
    EXPECT_FALSE(ConsoleHas("is not received"));
    EXPECT_TRUE(ConsoleHas("Connected network device: " + plat::formatIpv4(emulators[0]->ipv4())));
}

TEST_F(EmulatorBringUpTest, NewMeasurementPowersOnLogsInAndTakesTheModulesLimits)
{
    auto& e = AddEmulator(1, 4);
    BringUp();
    InfoAnswer threshold;
    threshold.value = 3;
    threshold.words = {4000, 7};
    e.info().set(InfoLevel::Module, 0x1000010, threshold);
    InfoAnswer gain;
    gain.value = 12;
    gain.words = {48, 1};
    e.info().set(InfoLevel::Module, 0x1000020, gain);
    InfoAnswer adc;
    adc.value = 0;
    adc.words = {0};
    e.info().set(InfoLevel::Module, 0x1000040, adc);

    NewMeasurement();
    EXPECT_TRUE(Asked("ATTENTION! Turn Power On?"));
    EXPECT_EQ(kernel->m_bPowerOn.load(), 1);
    EXPECT_EQ(kernel->m_bNewMeas.load(), 1) << "H_QueryStart ran";
    ASSERT_EQ(Hard().GetMaxChannel(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        const auto module = Hard().GetModule(i);
        const CHardModule::Limits& l = module->GetLimits();
        EXPECT_EQ(l.thresholdMin, 3);
        EXPECT_EQ(l.thresholdMax, 4000);
        EXPECT_EQ(l.capability1, 7);
        EXPECT_EQ(l.gainMin, 12);
        EXPECT_EQ(l.gainMax, 48);
        EXPECT_EQ(l.adcRange, 16384u);
        EXPECT_EQ(l.adcClock, 5000000u);
        EXPECT_FLOAT_EQ(module->Cur().adcStep, 305.17578125f);
        EXPECT_EQ(module->Firmware(), 20020u);
        EXPECT_EQ(module->First().moduleNumber, i + 1);
    }
    const auto states = Startup().DeviceStates();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0], CHardStartup::kConfigured);
    // The modules' hits map onto the channels by the board's address.
    std::uint32_t index = 99;
    const std::uint32_t address = Startup().Boards()[0].address;
    EXPECT_EQ(Hard().ChannelFromAddress((address << 16) | 3, &index), 0);
    EXPECT_EQ(index, 2u);
    EXPECT_TRUE(ConsoleHas("Logged device:"));
}

TEST_F(EmulatorBringUpTest, AWithheldModuleAnswerIsReportedAndTheOthersAreStillConfigured)
{
    auto& e = AddEmulator(1, 3);
    BringUp();
    InfoAnswer gain;
    gain.value = 16;
    gain.words = {52, 1};
    e.info().set(InfoLevel::Module, 0x1000020, gain);
    e.info().withhold(0x1200030, emu::InfoTable::kAny, 2);
    NewMeasurement();
    const int line = static_cast<int>(Startup().Boards()[0].name);
    EXPECT_TRUE(ConsoleHas("Information about module 2 on line " + std::to_string(line) + " is not received!"));
    EXPECT_FALSE(ConsoleHas("Information about module 1 on line"));
    EXPECT_FALSE(ConsoleHas("Information about module 3 on line"));
    ASSERT_EQ(Hard().GetMaxChannel(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Hard().GetModule(i)->GetLimits().gainMin, 16) << i;
}

TEST_F(EmulatorBringUpTest, TwoBoardsOnTwoAddressesGetDistinctNamesAndChannels)
{
    AddEmulator(1, 2);
    AddEmulator(1, 2);
    BringUp();
    ASSERT_EQ(Startup().Boards().size(), 2u);
    NewMeasurement();
    const auto boards = Startup().Boards();
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_NE(boards[0].address, boards[1].address);
    EXPECT_NE(boards[0].name, boards[1].name);
    ASSERT_EQ(Hard().GetMaxChannel(), 4u);
    std::vector<std::uint32_t> seen;
    for (const auto& b : boards)
        for (std::uint32_t m = 1; m <= 2; ++m) {
            std::uint32_t index = 99;
            ASSERT_EQ(Hard().ChannelFromAddress((std::uint32_t{b.address} << 16) | m, &index), 0);
            seen.push_back(index);
        }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0, 1, 2, 3}));
}
