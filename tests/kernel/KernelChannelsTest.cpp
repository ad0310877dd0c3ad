// The kernel's hardware and channel methods over the real hardware model, and its own logic:
// masks, energy conversion, the waveform-recording query and the radio status panel.
#include "KernelInterfaceFixture.h"

#include "common/TagEvAvgOut.h"
#include "common/TagEvDataOut.h"
#include "kernel/managers/IDataManager.h"
#include "kernel/managers/IdleDataManager.h"
#include "kernel/managers/KernelHardware.h"
#include "platform/LoopMessenger.h"

#include <atomic>

#include <cstring>

namespace {

class ChannelsTest : public KernelInterfaceTest {};

// Bits under the mask come from the new value, the others stay. In the first row 0xFF00 keeps
// 0xF000 outside the mask 0x0F0F, and 0x1234 gives 0x0204 inside it, together 0xF204. A zero mask
// changes nothing and a full mask replaces everything.
TEST(BitsWithMask, ReplacesTheMaskedBits)
{
    struct Case {
        std::uint32_t value, mask, bits, result;
    };
    const Case cases[] = {
        {0xFF00, 0x0F0F, 0x1234, 0xF204},
        {0xFFFFFFFF, 0, 0x1234, 0xFFFFFFFF},
        {0, 0xFFFFFFFF, 0x1234, 0x1234},
        {0x00300000, 0x00300000, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKernel::BitsWithMask(c.value, c.mask, c.bits), c.result) << std::hex << c.value;
}

// Builds a hit whose 48-bit energy is split into three 16-bit words, lowest first: 0x000100000002
// becomes 2, 0, 1. Bits above the 48th are dropped.
TAG_EV_DATA_OUT Hit(std::uint16_t channel, std::uint32_t duration, std::uint16_t counts, std::uint64_t energy48)
{
    TAG_EV_DATA_OUT hit{};
    hit.channel = channel;
    hit.duration = duration;
    hit.counts = counts;
    for (int w = 0; w < 3; ++w)
        hit.energy[w] = static_cast<std::uint16_t>(energy48 >> (16 * w));
    return hit;
}

TEST_F(ChannelsTest, HitEnergyIsScaledByTheChannelsEnergyMode)
{
    // Channel 0 on a 4-channel board (energy mode 1), channel 1 on an 8-channel one (mode 0).
    MakeBoards({1}, {1}, {1}, 2);
    Hard().SetBoardTables({1, 2}, {1, 2}, {1, 1}, {2, 3}, {0, 0}, {0, 0});
    Hard().RebuildChannels(2);
    // The expected factors below hold only for these modes, so the test stops here if the tables
    // did not produce them.
    ASSERT_EQ(Hard().GetEnergyMode(0), 1);
    ASSERT_EQ(Hard().GetEnergyMode(1), 0);

    auto energy = [this](const TAG_EV_DATA_OUT& hit) { return kernel->ConvertEnergy(&hit); };
    // The words must be joined as one number: 0x000100000002 is 4294967298. With duration 100 and
    // 10 counts the factor in mode 1 is 5, half of 100 / 10.
    EXPECT_DOUBLE_EQ(energy(Hit(0, 100, 10, 0x000100000002)), 4294967298.0 * 5.0);
    EXPECT_DOUBLE_EQ(energy(Hit(0, 100, 0, 8)), 8.0);          // no counts: factor 1
    EXPECT_DOUBLE_EQ(energy(Hit(1, 100, 10, 8)), 16.0);        // mode 0: factor 2
    // All 48 bits set must be read as -1, not as a large positive number; the mode 0 factor of 2
    // then gives -2.
    EXPECT_DOUBLE_EQ(energy(Hit(1, 1, 1, 0xFFFFFFFFFFFF)), -2.0); // a negative 48-bit energy
    // ConvertEnergy is overloaded for single and averaged hits, so a bare nullptr would be
    // ambiguous; the cast picks the overload.
    EXPECT_EQ(kernel->ConvertEnergy(static_cast<const TAG_EV_DATA_OUT*>(nullptr)), 0.0);
}

TEST_F(ChannelsTest, AveragedEnergyIsPerHit)
{
    MakeBoards({1}, {1}, {1}, 2); // energy mode 1
    TAG_EV_AVG_OUT avg{};
    avg.events = 4;
    avg.energy = 1000.0;
    avg.durationSum = 300;
    avg.tigSum = 100;
    // 1000 over 4 events is 250 per hit, and the factor 1.5 is half of 300 / 100.
    EXPECT_DOUBLE_EQ(kernel->ConvertEnergy(&avg), 250.0 * 1.5);
    // With no events there is nothing to divide by, and the result is 0 although the energy sum is
    // still set.
    avg.events = 0;
    EXPECT_EQ(kernel->ConvertEnergy(&avg), 0.0);
}

TEST_F(ChannelsTest, WaveformRecordingQueryLooksAtEveryChannel)
{
    EXPECT_EQ(kernel->H_IsOSCRecEnable(0), 0); // no channels
    MakeBoards({1}, {1}, {3}, 1);
    EXPECT_EQ(kernel->H_IsOSCRecEnable(0), 0);
    // The last of the three channels is used, so a query that stopped at an earlier one would fail
    // here.
    TAG_CHANNEL_CFG& r = Hard().GetModule(2)->Cur();
    r.osc[1].recorded = 1;
    // Recording stays set while the channel is switched off, which separates the two queries:
    // argument 0 ignores the switch, argument 1 requires it.
    r.enabled = 0;
    EXPECT_EQ(kernel->H_IsOSCRecEnable(0), 1);
    EXPECT_EQ(kernel->H_IsOSCRecEnable(1), 0); // only channels that are switched on count
    r.enabled = 1;
    EXPECT_EQ(kernel->H_IsOSCRecEnable(1), 1);
}

TEST_F(ChannelsTest, OscillogramInputWithoutRecordingOnlyFlips)
{
    MakeBoards({1}, {1}, {2}, 1);
    // The initial state is read rather than assumed, because the test is about the flip and not
    // about the default.
    const int before = kernel->H_IsOSCChannelEnabled(1, 0);
    // Forgets the driver calls made while the boards were set up, so the empty list below speaks
    // for the flip alone.
    device.clear();
    kernel->H_ActivateOSCChannel(1, 0);
    EXPECT_EQ(kernel->H_IsOSCChannelEnabled(1, 0), before ? 0 : 1);
    EXPECT_TRUE(device.calls().empty());
    EXPECT_EQ(Hard().ActivateOscInput(1, 1), Hard().GetModule(1)->Cur().osc[0].group);
    EXPECT_EQ(Hard().ActivateOscInput(9, 0), 0); // no such channel
    EXPECT_EQ(Hard().ActivateOscInput(0, 2), 0); // no such input
}

TEST_F(ChannelsTest, OscillogramInputWhileRecordingRestartsAndReports)
{
    MakeBoards({1}, {1}, {1}, 1);
    Hard().SetSdoState(1);
    kernel->H_ActivateOSCChannel(0, 0);
    // The expected console text depends on the state the flip left behind, so it is read
    // afterwards. "1/01" is the first channel of the board named 1.
    const bool on = kernel->H_IsOSCChannelEnabled(0, 0) != 0;
    EXPECT_TRUE(ConsoleHas(std::string("Oscilloscope on channel 1/01 ") + (on ? "started." : "stopped.")));
}

TEST_F(ChannelsTest, RadioPanelIsCreatedOnceThenToggled)
{
    EXPECT_EQ(kernel->H_GetShowRadioStatus(), 0);
    // A panel that cannot be created makes the call return 0; the next call tries again.
    ui.panelCreated = false;
    EXPECT_EQ(kernel->H_OnShowRadioStatus(), 0);
    ui.panelCreated = true;
    EXPECT_EQ(kernel->H_OnShowRadioStatus(), 1);
    EXPECT_EQ(kernel->H_GetShowRadioStatus(), 1);
    EXPECT_EQ(kernel->H_OnShowRadioStatus(), 1);
    EXPECT_EQ(kernel->H_GetShowRadioStatus(), 0);
    EXPECT_EQ(kernel->H_OnShowRadioStatus(), 1);
    EXPECT_EQ(kernel->H_GetShowRadioStatus(), 1);
    // Four calls leave only two entries, so switching an existing panel off and on does not ask
    // for a new one each time. The 0 is the firmware number when there are no boards.
    EXPECT_EQ(ui.shown, (std::vector<std::string>{"radio 0", "radio 0"}));
}

TEST_F(ChannelsTest, RadioStatusGoesToTheStationsSlot)
{
    // Ten words make two items of five. The top four bits of an item's first word are the station:
    // 0x3005 is station 3, which goes to slot 3 - 2 = 1.
    const std::uint16_t items[10] = {0x3005, 1, 2, 3, 4, 0, 9, 9, 9, 9};
    kernel->UpdateRadioStatus(items); // no panel: nothing
    ASSERT_EQ(kernel->H_OnShowRadioStatus(), 1);
    FakeRadioPanel& panel = *ui.panel;
    kernel->UpdateRadioStatus(items);
    // Firmware below 1280 numbers stations from 2; the second item is empty.
    EXPECT_EQ(panel.slots, (std::vector<int>{1}));
    EXPECT_EQ(panel.invalidated, 1);
    const std::uint16_t beyond[10] = {0x1000, 0, 0, 0, 0, 0x0001, 0, 0, 0, 0};
    kernel->UpdateRadioStatus(beyond); // stations −1 and −2 have no slot
    EXPECT_EQ(panel.slots, (std::vector<int>{1}));
    // The panel is redrawn once per update, even when no item found a slot.
    EXPECT_EQ(panel.invalidated, 2);
}

TEST_F(ChannelsTest, RadioPanelOfNewerFirmwareKeepsTheStationNumbers)
{
    MakeBoards({1}, {1}, {2}, 1);
    Hard().GetModule(1)->First().radioNumber = 3;
    // Set before the panel is opened, because the firmware number is passed along when it is
    // shown. 1300 is above the 1280 limit, so station 15 from 0xF001 goes to slot 15 without the
    // shift by 2.
    Hard().SetModuleFirmware(1, 1300);
    ASSERT_EQ(kernel->H_OnShowRadioStatus(), 1);
    EXPECT_EQ(ui.shown.back(), "radio 1300");
    const std::uint16_t items[10] = {0xF001, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    kernel->UpdateRadioStatus(items);
    EXPECT_EQ(ui.panel->slots, (std::vector<int>{15}));
}

TEST_F(ChannelsTest, NamesAndPlacesOfChannels)
{
    // Five modules on the board named 12 at address 4, then one on the board named 13 at address
    // 6. Index 4 is therefore "12/05" and index 5 is "13/01".
    MakeBoards({4, 6}, {12, 13}, {5, 1}, 1);
    Hard().GetModule(4)->First().radioNumber = 3;
    EXPECT_EQ(kernel->H_GetChanString(4, 2, 1, -1), "12/05[R03](2)");
    EXPECT_EQ(kernel->H_GetChanString(4, 0, 1, 1), "05[R03]");
    // An index beyond the configuration still gives a text, with the number counted from 1.
    EXPECT_EQ(kernel->H_GetChanString(9, 0, 1, -1), "?(10)");
    // Without a table the number comes from the model; a given table is used instead, and a
    // station number of 0 adds no text.
    EXPECT_EQ(kernel->AddRadioNum(4, nullptr), "[R03]");
    const std::vector<std::uint16_t> radios = {0, 7};
    EXPECT_EQ(kernel->AddRadioNum(1, &radios), "[R07]");
    EXPECT_EQ(kernel->AddRadioNum(0, &radios), "");
    EXPECT_EQ(kernel->AddRadioNum(5, &radios), ""); // beyond the table
    EXPECT_EQ(kernel->H_GetSep(), '/');
    // Channel numbers found from text count from 1, so index 5 comes back as 6.
    EXPECT_EQ(kernel->H_GetChanFromString("13/01", nullptr, nullptr, nullptr), 6u);
    EXPECT_EQ(kernel->H_GetChanFromString("4", nullptr, nullptr, ""), 4u);

    std::uint16_t line = 0, channel = 0, radio = 0;
    std::uint32_t board = 0, kind = 0;
    // The result is the index plus 1, which leaves 0 free to mean that there is no such channel.
    // Here line is the board's address and board is its name.
    EXPECT_EQ(kernel->H_GetChanBoard(4, &line, &channel, &radio, &board, &kind), 5u);
    EXPECT_EQ(line, 4u);
    EXPECT_EQ(channel, 5u);
    EXPECT_EQ(radio, 3u);
    EXPECT_EQ(board, 12u);
    EXPECT_EQ(kind, 1u);
    line = 77;
    EXPECT_EQ(kernel->H_GetChanBoard(6, &line, nullptr, nullptr, nullptr, nullptr), 0u);
    EXPECT_EQ(line, 77u); // unchanged beyond the configuration
    EXPECT_EQ(kernel->H_IsBoardEqual(0, 4), 1);
    EXPECT_EQ(kernel->H_IsBoardEqual(4, 5), 0);

    // Two channels on the first board and three on the second put index 3 second on board 2,
    // "2-02". With an empty separator it is the running number 3 + 1, "04".
    const std::vector<std::uint32_t> counts = {2, 3};
    const std::vector<std::uint32_t> names = {1, 2};
    EXPECT_EQ(kernel->H_GetFilterChanString(3, &counts, &names, "-"), "2-02");
    EXPECT_EQ(kernel->H_GetFilterChanString(3, &counts, &names, ""), "04");
    EXPECT_EQ(kernel->H_GetFilterChanString(3, nullptr, nullptr, "-"), "");
}

TEST_F(ChannelsTest, SettingsReachTheModelAndTheThresholdArrays)
{
    MakeBoards({1}, {1}, {2}, 1);
    // Mind the argument order: the gain comes before the channel, while the colour setter takes
    // the channel first.
    kernel->H_SetChannelGain(40, 1);
    EXPECT_EQ(kernel->H_GetChannelGain(1), 40u);
    kernel->H_SetChannelColor(1, 0xABCDEF);
    EXPECT_EQ(kernel->H_GetChannelColor(1), 0xABCDEFu);
    // A channel that does not exist gets a default colour instead of an error.
    EXPECT_EQ(kernel->H_GetChannelColor(7), 0xE1FFFFu);
    kernel->H_SetAThParams(1, 2, 3, 4, 5);
    int p[5] = {};
    // Outputs may be null; the fifth is skipped, so p[4] keeps its 0.
    kernel->H_GetAThParams(&p[0], &p[1], &p[2], &p[3], nullptr);
    EXPECT_EQ(p[3], 4);
    EXPECT_EQ(p[4], 0);
    const double before = kernel->ThresholdDb(0);
    kernel->H_SetChannelThresh(60.0f, 0, 0);
    EXPECT_GT(kernel->ThresholdDb(0), before);
    EXPECT_EQ(kernel->ThresholdDb(0), Hard().GetThresholdDb(0));
    EXPECT_GT(kernel->DbPerAdcUnit(0), 0.0);
    EXPECT_EQ(kernel->ThresholdDb(5), 0.0);
    // One call on a fresh model leaves the channel hidden, and a negative index reads as hidden.
    kernel->H_ShowChannel(0);
    EXPECT_EQ(kernel->H_IsShowedChannel(0), 0);
    EXPECT_EQ(kernel->H_IsShowedChannel(-1), 0);
}

TEST_F(ChannelsTest, SystemFactsOfAnEmptyOffLineKernel)
{
    EXPECT_EQ(kernel->GetSystemState(), 0u);
    EXPECT_EQ(kernel->GetSdoState(), 0u);
    EXPECT_EQ(kernel->IsOffline(), 1);
    EXPECT_EQ(kernel->GetSystemType(), 0u);
    EXPECT_EQ(kernel->H_GetSdoMaxBuf(), 2000u);
    EXPECT_EQ(kernel->H_GetSdoMaxADCBit(), 8192u);
    EXPECT_EQ(kernel->H_GetDin(), 1000u);
    EXPECT_EQ(kernel->H_GetPageSize(), 1000u);
    EXPECT_EQ(kernel->H_IsOnLineSpect(), 1); // always off-line
    EXPECT_EQ(kernel->H_GetProfileNums(), 1);
    EXPECT_EQ(kernel->H_SetupHardware(), 0);
    EXPECT_EQ(kernel->H_GetBDname(), (dir / "none.cfg").string());
    ASSERT_NE(kernel->H_GetExportInfo(), nullptr);
    std::uint32_t length = 0;
    // The block begins with its own length. Copying the bytes avoids reading through a pointer of
    // another type.
    std::memcpy(&length, kernel->H_GetExportInfo(), 4);
    EXPECT_EQ(length, 1800u);
    kernel->tolmar_set_hard_version(0xA201);
    EXPECT_EQ(kernel->tolmar_get_hard_version(), 0xA201u);
}

TEST_F(ChannelsTest, ServiceSettingsOfTheIdleDataManager)
{
    EXPECT_EQ(kernel->InitServ(1, 1), 1);
    // One unit gives 24 values, numbered 0 to 23, so 24 is the first index beyond them.
    EXPECT_EQ(kernel->GetMaxServ(), 24u);
    EXPECT_EQ(kernel->H_GetServColor(1), 0x00A0FFu);
    EXPECT_EQ(kernel->H_GetServColor(13), 0x00A0FFu); // the colours repeat per group of 12
    EXPECT_EQ(kernel->H_GetServColor(24), 0xFFFFFFu); // beyond the types: white
    EXPECT_EQ(kernel->H_IsShowedServ(24), 0);
    EXPECT_EQ(kernel->H_IsShowedServText(0), 0);
    EXPECT_EQ(kernel->Calc_Serv(7, 0), 7);
    EXPECT_EQ(kernel->H_GetSkValue(0), 0.0);
    EXPECT_EQ(kernel->H_GetSValue(0), 0.0);
    EXPECT_EQ(kernel->D_GetAvgAmp(0), nullptr);
    std::uint32_t measTime = 0;
    kernel->D_SetMeasTime(0, 0);
    // The measuring time reads back as 60 even after zeros were passed in, and the outputs not
    // wanted may be null.
    kernel->D_GetAvgParam(nullptr, nullptr, &measTime, nullptr);
    EXPECT_EQ(measTime, 60u);
}

TEST_F(ChannelsTest, ServiceSettingsSurviveASaveAndLoad)
{
    ASSERT_EQ(kernel->InitServ(1, 1), 1);
    std::vector<std::uint8_t> settings;
    kernel->GetServiceSettings(settings);
    settings[4] = 0x42; // the low byte of the colour of value 0 (0x96C8FF)
    kernel->SetServiceSettings(settings.data(), settings.size());
    MakeBoards({1}, {1}, {1}, 1);
    const auto cfg = dir / "service.cfg";
    ASSERT_EQ(kernel->DoSaveConfig(cfg), 1);
    // The first kernel is destroyed before the second starts, so the changed colour can only
    // arrive through the saved file.
    kernel.reset();

    KernelServices s;
    s.prompt = &prompt;
    s.currentFolder = dir.path();
    CKernel other(s);
    ASSERT_EQ(other.InitKernel(1, cfg, ""), 1);
    EXPECT_EQ(other.GetMaxServ(), 24u);
    EXPECT_EQ(other.H_GetServColor(0), 0x96C842u);
}

// A data manager that offers no exports: the kernel keeps the service settings itself.
TEST_F(ChannelsTest, ServiceSettingsAreKeptWhenTheDataManagerHasNoExports)
{
    // Overrides only these four methods, so GetDataExports finds no export interface and the
    // kernel falls back on its own copies.
    struct Bare : IDataManager {
        void EndCycle() override {}
        void ResizeArrays() override {}
        bool QueryStart() override { return true; }
        void RecreateStorage() override {}
    };
    KernelServices s;
    s.prompt = &prompt;
    s.currentFolder = dir.path();
    s.createDataManager = [](CKernel&) { return std::make_unique<Bare>(); };
    CKernel bare(s);
    ASSERT_EQ(bare.InitKernel(1, "", ""), 1);
    EXPECT_EQ(bare.GetDataExports(), nullptr);
    EXPECT_EQ(bare.InitServ(2, 1), 1);
    EXPECT_EQ(bare.GetMaxServ(), 48u);
    EXPECT_EQ(bare.H_GetServColor(2), 0x0000FFu);
    EXPECT_EQ(bare.D_GetAvgEvents(0), nullptr);
    // With no exports there is nobody to register the handler with, and 0 is returned.
    EXPECT_EQ(bare.D_RegisterHandler(1, 5, 0x4580), 0u);
}

} // namespace

namespace {

// On the user-interface thread, a message posted before CheckUserMessage is served by it,
// unless the replay-history option holds the messages back.
TEST(CheckUserMessage, ServesWaitingMessagesOnTheUserInterfaceThread)
{
    TempDir dir;
    plat::ScriptedPrompt prompt{plat::IDNO};
    // Prompt and messenger are declared before the kernel, so they are destroyed after it; the
    // services hold only pointers to them.
    plat::LoopMessenger messenger;
    KernelServices s;
    s.prompt = &prompt;
    s.messenger = &messenger;
    s.currentFolder = dir.path();
    CKernel kernel(s);
    // Atomic because the handler and the posted call run on the user-interface thread while the
    // test body reads the results.
    std::atomic<int> served{0};
    const auto target = messenger.createTarget([&served](std::uint32_t, std::uintptr_t, std::intptr_t) {
        ++served;
        return plat::Messenger::LResult(0);
    });
    // Starting at -1 tells a call that never ran from one that saw no message served.
    std::atomic<int> seenDuring{-1};
    std::atomic<int> seenHeldBack{-1};
    std::atomic<bool> done{false};
    // CheckUserMessage serves messages only on the user-interface thread, so the check itself has
    // to run there.
    messenger.postCall([&] {
        kernel.m_bReplayHistory = 1;
        // Posted once only: the first check must leave it waiting, and the second, with the option
        // off, must serve that same message. The counts are therefore 0 and then 1.
        messenger.post(target, 1, 0, 0);
        kernel.CheckUserMessage();
        seenHeldBack = served.load();
        kernel.m_bReplayHistory = 0;
        kernel.CheckUserMessage();
        seenDuring = served.load();
        // Set last, so both counts are stored before the waiting test body reads them.
        done = true;
    });
    ASSERT_TRUE(messenger.waitPumping([&] { return done.load(); }, 10000));
    EXPECT_EQ(seenHeldBack, 0);
    EXPECT_EQ(seenDuring, 1);
    kernel.CheckUserMessage(); // not the user-interface thread: nothing, no wait
    // The handler refers to a local counter, so its target is removed before that counter goes out
    // of scope.
    messenger.destroyTarget(target);
    messenger.shutdown();
}

} // namespace
