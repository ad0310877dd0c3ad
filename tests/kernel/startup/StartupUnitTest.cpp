// The start-up's rules without a driver: board identification, the answer table, board-wide
// commands, the gateway's status records and the device messages.
#include "StartupFakes.h"

#include "kernel/datawiring/COrvaneAcqHardware.h"
#include "kernel/hardware/CHardModule.h"

#include <algorithm>
#include <thread>

namespace {

bool Has(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// The device commands, without the information queries the worker threads may ask meanwhile.
std::vector<std::string> Commands(const ScriptedDevice& device)
{
    std::vector<std::string> commands;
    for (const auto& c : device.calls())
        if (c.rfind("GetInfo", 0) != 0)
            commands.push_back(c);
    return commands;
}

} // namespace

TEST(ParseDriverInfo, KindFromTheControllerText)
{
    const std::vector<std::pair<std::string, std::uint16_t>> cases = {
        {"", 0},
        {"ORVANE_AE_PCI", 2},
        {"ORVANE_AE_PCI/AE_TREVO", 3},
        {"ORVANE_AE_PCI/AE_TREVO,fast", 3},
        {"ORVANE_AE_PCI/AE_HALVO", 2},
        {"ORVANE_AE_PCI/AE_TREVOX", 2},
        {"EMU-NET/AE_TREVO", 1},
        {"orvane_ae_pci/AE_TREVO", 1},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(CHardStartup::ParseDriverInfo(text), kind) << text;
}

TEST_F(StartupUnitTest, ADeviceListAppendsOneBoardPerKeyWithTheLowestKey)
{
    Boards({7, 5, 9});
    const auto boards = startup->Boards();
    ASSERT_EQ(boards.size(), 3u);
    EXPECT_EQ(boards[0].address, 7);
    EXPECT_EQ(boards[1].address, 5);
    EXPECT_EQ(boards[2].address, 9);
    EXPECT_EQ(boards[1].name, 5u) << "no line number: the address names the board";
    const NetDeviceRecord r = startup->Devices().Record(0);
    EXPECT_EQ(r.state, 0);
    EXPECT_EQ(r.lowestDeviceKey, 5);
    EXPECT_EQ(r.deviceKeys[0], 7);
    EXPECT_EQ(r.deviceKeys[2], 9);
    EXPECT_EQ(requests.commands, (std::vector<std::int32_t>{28})) << "the initialise command";
    // Queries 2 of the connection (first key only), 3 and 0x102021 of every board.
    const auto calls = device.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GetInfo(0x00000007,2)"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GetInfo(0x00000005,2)"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GetInfo(0x00090000,1056801)"), 1);
    EXPECT_FALSE(startup->HasDeviceStates()) << "the second device is still pending";
    // Hits of the boards map by address onto the published tables.
    EXPECT_EQ(hard->BoardPositionOf(9), 2);
}

TEST_F(StartupUnitTest, CompletionWithOneDeviceClosedClosesTheOthersAndStartsNoWorker)
{
    SetDevices(3);
    startupHost.answer = plat::IDNO; // no reconnect when asked about the removed one
    startup->ConnectAll();
    Status(0x00010203, 12, {1});
    Status(0x00010205, 13, {});
    Status(0x00010204, 12, {2});
    EXPECT_FALSE(startup->WorkersRunning());
    EXPECT_FALSE(startup->HasDeviceStates());
    // Two close requests (payload 8, 0, key) for the two connected records.
    ASSERT_EQ(requests.controls.size(), 5u);
    EXPECT_EQ(requests.controls[3], (std::vector<std::uint8_t>{8, 0, 0, 1, 2, 3}));
    EXPECT_EQ(requests.controls[4], (std::vector<std::uint8_t>{8, 0, 0, 1, 2, 4}));
}

TEST_F(StartupUnitTest, EveryDeviceConnectedWithoutBoardsAsksAndQuits)
{
    SetDevices(1);
    startup->ConnectAll();
    Status(0x00010203, 12, {});
    EXPECT_TRUE(startupHost.AskedId(42));
    EXPECT_EQ(startupHost.exits, 1);
}

TEST_F(StartupUnitTest, RemovalOfAPendingConnectionAsksToConnectWithoutStopping)
{
    SetDevices(1);
    startupHost.answer = plat::IDNO;
    startup->ConnectAll();
    hard->SetRunning(true, false);
    Status(0x00010203, 13, {});
    EXPECT_TRUE(startupHost.AskedId(85));
    EXPECT_FALSE(startupHost.AskedId(83));
    EXPECT_TRUE(startupHost.stops.empty());
    EXPECT_EQ(startup->Devices().State(0), 1);
}

TEST_F(StartupUnitTest, RemovalOfALiveConnectionWhileRunningStopsWithReasonSix)
{
    Boards({3});
    startupHost.answer = plat::IDNO;
    hard->SetRunning(true, false);
    Status(0x00010203, 13, {3});
    EXPECT_EQ(startupHost.stops, (std::vector<int>{6}));
    EXPECT_TRUE(startupHost.AskedId(83));
    EXPECT_TRUE(Has(log.Lines(), "#84 3"));
    EXPECT_FALSE(startup->IsHardwareReady());
}

TEST_F(StartupUnitTest, AStopLetsTheDataThreadDecodeWhatIsQueuedBeforeTheSystemCountsAsStopped)
{
    Boards({3});
    for (const bool drained : {true, false}) {
        SCOPED_TRACE(drained ? "drained" : "data thread overdue");
        startupHost.drained = drained;
        startupHost.drainWaits.clear();
        startupHost.logs.clear();
        bool runningDuringWait = false;
        startupHost.onDrainWait = [&] { runningDuringWait = hard->IsRunning(); };
        hard->SetRunning(true, false);
        startup->StopSystem();
        EXPECT_EQ(startupHost.drainWaits, (std::vector<int>{CHardStartup::kStopDrainMs}));
        EXPECT_TRUE(runningDuringWait);
        EXPECT_FALSE(hard->IsRunning());
        EXPECT_EQ(startupHost.logs.size(), drained ? 0u : 1u);
        if (!drained) {
            EXPECT_NE(startupHost.logs[0].find("did not decode the last records"), std::string::npos);
        }
    }
}

// A limit reached on the data thread and the operator's Stop can come at the same moment: the
// modules hear one stop, and the stop is reported once, whichever comes second.
TEST_F(StartupUnitTest, TwoStopsAtOnceStopTheModulesOnce)
{
    Boards({3});
    hard->SetRunning(true, false);
    bool second = false;
    startupHost.onDrainWait = [&] {
        if (second)
            return;
        second = true;
        // The other thread's stop while this one waits for the data thread.
        std::thread other([&] { startup->StopSystem(); });
        other.join();
    };
    startup->StopSystem();
    const std::vector<std::string> commands = Commands(device);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "Stop(0x00000000)"), 1);
    EXPECT_EQ(startupHost.drainWaits.size(), 1u);
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("#62", 0) == 0; }), 1)
        << "the stop is reported once";
    EXPECT_FALSE(hard->IsRunning());

    // The next measurement's stop is heard again.
    hard->SetRunning(true, false);
    startup->StopSystem();
    const std::vector<std::string> after = Commands(device);
    EXPECT_EQ(std::count(after.begin(), after.end(), "Stop(0x00000000)"), 2);
}

// The operator's Stop pressed while a limit's restart stops the modules runs inside that
// stop's wait for the data thread, which serves events. The main program closes its files as
// soon as its stop returns, so it returns only once the data thread has the modules' last
// records too; the modules still hear one stop, reported once.
TEST_F(StartupUnitTest, AStopFromInsideAnotherStopsWaitReturnsOnlyOnceTheLastRecordsAreIn)
{
    Boards({3});
    hard->SetRunning(true, false);
    bool nested = false;
    std::size_t waitsWhenNestedReturned = 0;
    startupHost.onDrainWait = [&] {
        if (nested)
            return;
        nested = true;
        startup->StopSystem();
        waitsWhenNestedReturned = startupHost.drainWaits.size();
    };
    startup->StopSystem();
    EXPECT_EQ(waitsWhenNestedReturned, 2u) << "the inner stop returned without waiting for the data thread";
    EXPECT_EQ(startupHost.drainWaits, (std::vector<int>{CHardStartup::kStopDrainMs, CHardStartup::kStopDrainMs}));
    const std::vector<std::string> commands = Commands(device);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "Stop(0x00000000)"), 1);
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("#62", 0) == 0; }), 1)
        << "the stop is reported once";
    EXPECT_FALSE(hard->IsRunning());
}

TEST_F(StartupUnitTest, TheSystemCountsAsRunningWhenTheModulesAreToldToStart)
{
    Boards({3});
    std::vector<bool> runningAtStart;
    device.onStart = [&](std::uint32_t) { runningAtStart.push_back(hard->IsRunning()); };
    startup->StartSystem();
    // The modules send from the start command on; a hit decoded while the system still counted
    // as stopped would be dropped.
    ASSERT_FALSE(runningAtStart.empty());
    EXPECT_TRUE(runningAtStart.front());
    EXPECT_TRUE(hard->IsRunning());
}

TEST_F(StartupUnitTest, AStopReportsTheHitsLostOnTheirWayAndThoseNotWrittenEachOnlyWhenThereAreAny)
{
    Boards({3});
    struct Case {
        std::uint64_t lost, notWritten;
        bool lostLine, notWrittenLine;
    };
    // The lost hits include those not written: a full disk alone is not blamed on the computer.
    for (const Case c : {Case{0, 0, false, false}, Case{1234, 0, true, false}, Case{1234, 1234, false, true},
                         Case{1234, 1000, true, true}}) {
        startupHost.hitsLost = c.lost;
        startupHost.hitsNotWritten = c.notWritten;
        const std::size_t before = log.Lines().size();
        hard->SetRunning(true, false);
        startup->StopSystem();
        const std::vector<std::string> all = log.Lines();
        const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        EXPECT_EQ(Has(lines, "#29011"), c.lostLine) << c.lost << " " << c.notWritten;
        EXPECT_EQ(Has(lines, "#29012"), c.notWrittenLine) << c.lost << " " << c.notWritten;
    }
}

TEST_F(StartupUnitTest, AStatusForAnUnknownKeyOrAShortPayloadIsIgnored)
{
    Boards({3});
    Status(0x0BADBAD0, 13, {3});
    const std::uint8_t shortPayload[4] = {0, 1, 2, 3};
    startup->OnGatewayStatus(0, sizeof shortPayload, shortPayload);
    EXPECT_EQ(startup->Devices().State(0), 0);
    // A device list whose count claims more keys than the payload holds takes what is there.
    auto p = StatusRecord(0x00010204, 12, {4, 6});
    p[7] = 200;
    startup->OnGatewayStatus(0, static_cast<std::uint32_t>(p.size()), p.data());
    EXPECT_EQ(startup->Boards().size(), 3u);
}

TEST_F(StartupUnitTest, BoardKindFromTextAndFromTypeCodeInEitherOrder)
{
    Boards({1, 2, 3});
    const std::vector<std::uint8_t> text = [] {
        auto r = InfoRecord(3, 0, 0, 0x123);
        const std::string t = "ORVANE_AE_PCI/AE_HALVO";
        r.insert(r.end(), t.begin(), t.end());
        r.push_back(0);
        return r;
    }();
    // Board 1: text first (kind 2, state 2), then 0xAF08: kind 3, state 3.
    Info(0x00010000, text);
    EXPECT_EQ(startup->Boards()[0].kind, 2);
    EXPECT_EQ(startup->Boards()[0].ident, 2);
    Info(0x00010000, InfoRecord(0x102021, 0, 0, 0xAF08));
    EXPECT_EQ(startup->Boards()[0].kind, 3);
    EXPECT_EQ(startup->Boards()[0].ident, 3);
    // Board 2: text first, then an unknown code keeps the text's kind.
    Info(0x00020000, text);
    Info(0x00020000, InfoRecord(0x102021, 0, 0, 0xAF30));
    EXPECT_EQ(startup->Boards()[1].kind, 2);
    EXPECT_EQ(startup->Boards()[1].ident, 3);
    // Board 3: an unknown code first marks it unidentified (kind 0, state 1); the text then
    // settles it.
    Info(0x00030000, InfoRecord(0x102021, 0, 0, 0xAF30));
    EXPECT_EQ(startup->Boards()[2].kind, 0);
    EXPECT_EQ(startup->Boards()[2].ident, 1);
    Info(0x00030000, text);
    EXPECT_EQ(startup->Boards()[2].kind, 2);
    EXPECT_EQ(startup->Boards()[2].ident, 3);
    // Only the first valid controller version counts.
    Info(0x00010000, InfoRecord(3, 0, 0, 0x456));
    EXPECT_EQ(startup->Boards()[0].controllerVersion, 0x123u);
}

TEST_F(StartupUnitTest, ModuleAnswersFillLimitsAndRecords)
{
    Boards({4});
    hard->SetBoardTopology({4}, {4}, {2}, {1}, {0}, 0);
    hard->RebuildChannels(2);
    ASSERT_EQ(hard->GetMaxChannel(), 2u);
    const std::uint32_t d = 0x00040002;

    Info(d, InfoRecord(0x1000040, 0, 0, 0, {0}));
    const auto module = hard->FindModule(d);
    ASSERT_TRUE(module);
    EXPECT_EQ(module->GetLimits().adcRange, 16384u);
    EXPECT_EQ(module->GetLimits().adcClock, 5000000u);
    for (std::uint32_t n = 0; n < module->RecordCount(); ++n)
        EXPECT_FLOAT_EQ(module->Record(n)->adcStep, 305.17578125f);

    Info(0x00040000, InfoRecord(0x10c102, 0, 0, 2000));
    EXPECT_FLOAT_EQ(startup->ScaleStep(), 2.0f);
    Info(d, InfoRecord(0x10d101, 0, 0, 0x00003064));
    EXPECT_EQ(module->ModuleTimeOffset(), 16);

    Info(d, InfoRecord(0x1800030, 0, 0, 0, {0}));
    EXPECT_EQ(module->GetLimits().oscLimits[6], 0);
    Info(d, InfoRecord(0x1800030, 0, 0, static_cast<std::uint32_t>(-40000), {40000}));
    EXPECT_EQ(module->GetLimits().oscLimits[6], -32767);
    EXPECT_EQ(module->GetLimits().oscLimits[7], 32767);

    // A table longer than the answer carries is cut to the words present.
    Info(d, InfoRecord(0x1300010, 0, 0, 9, {11, 22, 33}));
    EXPECT_EQ(module->GetLimits().highPassCount, 3u);
    EXPECT_EQ(module->GetLimits().highPass[2], 33);
    Info(d, InfoRecord(0x1300020, 0, 0x8000, 4, {1, 2, 3, 4}));
    EXPECT_EQ(module->GetLimits().lowPassCount, 0u);

    // An answer for a module that does not exist is reported and dropped.
    Info(0x00040009, InfoRecord(0x1000040, 0, 0, 0, {0}));
    EXPECT_TRUE(Has(log.Lines(), "#20055"));
    // Short records are ignored.
    const auto shortRecord = InfoRecord(0x1000020, 0, 0, 1);
    startup->OnDeviceInfo(d, 16, shortRecord.data());
    EXPECT_NE(module->GetLimits().gainMin, 1);
}

TEST_F(StartupUnitTest, LoginEnableAndDisableFollowTheDeviceStates)
{
    Boards({1, 2});
    Status(0x00010204, 12, {}); // the second device connects with no boards: completion
    ASSERT_TRUE(startup->HasDeviceStates());
    startupHost.answer = plat::IDYES;

    // 0x1014 without a start request: the board may be switched on (state 1).
    startup->OnDeviceMessage(0x1014, 0x00010000);
    EXPECT_EQ(startup->DeviceStates()[0], 0u) << "a board in state 0 ignores the message";

    startup->ReloginDevices(1, 2, 1);
    EXPECT_EQ(startup->DeviceStates(), (std::vector<std::uint32_t>{6, 6}));
    // The kind 1 board asks before the power goes on.
    startup->OnDeviceMessage(0x1014, 0x00010000);
    EXPECT_TRUE(startupHost.AskedId(47));
    EXPECT_TRUE(startupHost.powerOn);
    EXPECT_EQ(startup->DeviceStates()[0], CHardStartup::kSwitchedOn);
    const auto calls = device.calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Enable(0x00010000)"), calls.end());
    // The second board asks without a question of its own; the power is already granted.
    device.clear();
    startup->OnDeviceMessage(0x1014, 0x00020000);
    EXPECT_EQ(startupHost.asked.size(), 1u);
    EXPECT_EQ(startup->DeviceStates()[1], CHardStartup::kSwitchedOn);
    EXPECT_EQ(Commands(device), (std::vector<std::string>{"Enable(0x00020000)"}));

    // Logins: the answer comes later as a record.
    startup->OnDeviceMessage(0x1012, 0x00010000);
    Info(0x00010000, InfoRecord(0x102010, 0, 0, 2));
    EXPECT_EQ(startup->DeviceStates()[0], CHardStartup::kLoggedIn);
    EXPECT_EQ(startup->Boards()[0].moduleCount, 2u);
    EXPECT_EQ(startup->IsEnableLogin(0), 0);

    device.clear();
    startup->DisableBoards(false);
    EXPECT_EQ(Commands(device), (std::vector<std::string>{"Disable(0x00010000)"}));
}

TEST_F(StartupUnitTest, DisableWithFilterResetSelectsBankZeroWithoutSwitchingOff)
{
    Boards({1});
    Status(0x00010204, 12, {});
    hard->ChangeBoardFilterState(0, 0xFFFFFFFF, 1);
    startup->ReloginDevices(0, 0, 1);
    startup->OnDeviceMessage(0x1014, 0x00010000); // state 5 after the enable
    device.clear();
    startup->DisableBoards(true);
    EXPECT_EQ(Commands(device), (std::vector<std::string>{"SetFilterBank(0x00010000,0)"}));
    EXPECT_EQ(hard->BoardFilterStates()[0], 8u);
}

TEST_F(StartupUnitTest, NotReadyOnAConfiguredBoardWhileStartPreparedStopsTheSystem)
{
    Boards({1});
    Status(0x00010204, 12, {});
    startup->ReloginDevices(0, 0, 1);
    startup->OnDeviceMessage(0x1014, 0x00010000);
    startup->OnDeviceMessage(0x1012, 0x00010000);
    Info(0x00010000, InfoRecord(0x102010, 0, 0, 1));
    ASSERT_TRUE(WaitUntilConfigured());
    startupHost.startPrepared = true;
    hard->SetRunning(true, false);
    startup->OnDeviceMessage(0x1013, 0x00010000);
    EXPECT_EQ(startupHost.stops, (std::vector<int>{-1}));
    EXPECT_FALSE(startupHost.startPrepared);
    EXPECT_TRUE(startupHost.AskedId(32));
    EXPECT_EQ(startup->DeviceStates()[0], CHardStartup::kBroken);
}

// Reaches the flags that only the worker threads set.
class CHardStartupTestAccess {
public:
    static void Gateway(CHardStartup& s) { s.m_gatewayMode = true; }
    static void Set(CHardStartup& s, bool ready, bool reloginOnly, std::vector<std::uint32_t> states)
    {
        std::lock_guard lock(s.m_lock);
        s.m_hardwareReady = ready;
        s.m_reloginOnly = reloginOnly;
        s.m_haveStates = true;
        s.m_deviceStates = std::move(states);
    }
};

TEST_F(StartupUnitTest, WhetherALoginOrAReloginIsAllowed)
{
    struct Case {
        bool ready;
        bool reloginOnly;
        std::vector<std::uint32_t> states;
        int relogin;
        int expected;
    };
    const std::vector<Case> cases = {
        {true, false, {3, 3}, 0, 1}, {true, false, {2, 3}, 0, 0}, {true, false, {3, 6}, 1, 1},
        {true, false, {5, 6}, 1, 0}, {true, true, {3, 3}, 1, 0},  {false, false, {3, 3}, 0, 0},
    };
    for (const Case& c : cases) {
        CHardStartupTestAccess::Set(*startup, c.ready, c.reloginOnly, c.states);
        EXPECT_EQ(startup->IsEnableLogin(c.relogin), c.expected)
            << c.ready << c.reloginOnly << " " << c.states[0] << c.states[1] << " relogin " << c.relogin;
    }
}

TEST_F(StartupUnitTest, ARebootOfAFourChannelBoardPowersOnWithoutAsking)
{
    Boards({1});
    Status(0x00010204, 12, {});
    Info(0x00010000, InfoRecord(0x102021, 0, 0, 0xAF02));
    ASSERT_EQ(startup->Boards()[0].kind, 2);
    startup->ReloginDevices(0, 0, 1);
    startup->OnDeviceMessage(0x1014, 0x00010000);
    EXPECT_FALSE(startupHost.AskedId(47));
    EXPECT_EQ(startup->DeviceStates()[0], CHardStartup::kSwitchedOn);
}

TEST_F(StartupUnitTest, AReloginWithoutStartLeavesOtherStatesAloneAndReconnects)
{
    Boards({1, 2, 3, 4, 5});
    Status(0x00010204, 12, {6, 7});
    CHardStartupTestAccess::Set(*startup, true, false, {0, 1, 2, 3, 4, 5, 6});
    CHardStartupTestAccess::Gateway(*startup);
    device.clear();
    requests.controls.clear();
    startup->ReloginDevices(0, 0, 0);
    EXPECT_EQ(startup->DeviceStates(), (std::vector<std::uint32_t>{0, 1, 6, 6, 4, 5, 6}));
    EXPECT_EQ(Commands(device), (std::vector<std::string>{"Relogin(0x00030000)", "Relogin(0x00040000)"}));
    // The gateway closes both connections (the reconnect follows their removal).
    ASSERT_EQ(requests.controls.size(), 2u);
    EXPECT_EQ(requests.controls[0][0], 8);
    EXPECT_EQ(requests.controls[1][0], 8);
}

TEST_F(StartupUnitTest, TheTuningModeAddressesEachBoardByItsAddress)
{
    Boards({7, 9});
    device.clear();
    startup->PutTuningMode(1);
    EXPECT_EQ(Commands(device), (std::vector<std::string>{"TestMode(0x00070000,1)", "TestMode(0x00090000,1)"}));
}

TEST_F(StartupUnitTest, TheFilterLoadingProgressRunsOnTheOperatorsSide)
{
    Boards({1});
    Status(0x00010204, 12, {});
    Info(0x00010000, InfoRecord(0x102021, 0, 0, 0xAF08)); // kind 3 takes filter banks
    hard->ChangeBoardFilterState(0, 0xFFFFFFFF, 8);
    startup->OnDeviceMessage(0x2020, 0x00010000);
    startup->OnDeviceMessage(0x2020, 0x00010000);
    startup->OnDeviceMessage(0x2021, 0x00010000);
    EXPECT_EQ(startupHost.progress, (std::vector<std::string>{"open 25048", "step", "close"}));
    EXPECT_EQ(hard->BoardFilterStates()[0] & 8, 0u);
    // The next loading says "Reloading of filters".
    hard->ChangeBoardFilterState(0, 0, 8);
    startup->OnDeviceMessage(0x2020, 0x00010000);
    EXPECT_EQ(startupHost.progress.back(), "open 25006");
}

namespace {

// An answer buffer as a board driver fills it: length, flags, value, then an 8-bit text.
std::vector<std::uint32_t> TextAnswer(std::uint32_t value, const std::string& text)
{
    std::vector<std::uint32_t> words = {static_cast<std::uint32_t>(4 + text.size() + 1), 0, value};
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.resize((bytes.size() / 4 + 1) * 4, 0);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t w = 0;
        std::memcpy(&w, bytes.data() + i, 4);
        words.push_back(w);
    }
    return words;
}

} // namespace

TEST_F(StartupUnitTest, TheBoardPathEnumeratesTheBoardsThroughAnswersGivenAtOnce)
{
    device.Answer(0, 0x40010, {4, 0, 32});
    device.Answer(0, 0x40020, {4, 0, 8192});
    device.Answer(0, 0x101001, {4, 0, 2});
    device.Answer(0, 2, TextAnswer(0x01010000, "BOARD DRIVER 1.1"));
    device.Answer(0x00010000, 3, TextAnswer(0x300, "ORVANE_AE_PCI"));
    device.Answer(0x00010000, 0x102021, {4, 0, 0xAF02});
    device.Answer(0x00020000, 3, TextAnswer(0x301, "ORVANE_AE_PCI/AE_TREVO,x"));
    device.Answer(0x00020000, 0x102021, {}, 1); // fails: the text decides
    device.Answer(0x00010000, 0x102020, {4, 0, 42});
    for (std::uint32_t b : {0x00010000u, 0x00020000u}) {
        device.Answer(b, 0x201080, {4, 0, 1});
        device.Answer(b, 0x201020, {4, 0, 0});
        device.Answer(b, 0x1300100, {4, 0, 0});
        device.Answer(b, 0x1300101, {4, 0, 0});
        device.Answer(b, 0x2010a0, {4, 0, 1});
    }
    ASSERT_EQ(startup->InitDriver(), 1);
    EXPECT_EQ(startupHost.oscSize, 8192u);
    EXPECT_FALSE(startup->IsGatewayMode());
    EXPECT_EQ(hard->DriverVersion(), 0x01010000u);
    auto boards = startup->Boards();
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0].address, 1);
    EXPECT_EQ(boards[0].kind, 2);
    EXPECT_EQ(boards[1].kind, 3);
    EXPECT_EQ(boards[1].controllerVersion, 0x301u);
    EXPECT_EQ(hard->BoardFilterStates(), (std::vector<std::uint32_t>{0, 8}));
    EXPECT_TRUE(Has(log.Lines(), "#74"));

    // The 8-channel board reports its filters loaded; then the boards' own answers come at
    // once (the immediate answers of 0x201080 and 0x2010a0 set flag bits 0 and 1).
    startup->OnDeviceMessage(0x2021, 0x00020000);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!startup->IsHardwareReady() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(startup->IsHardwareReady());
    // The start-up thread may log the line just after it reports the hardware ready.
    const auto logged = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Has(log.Lines(), "#39") && std::chrono::steady_clock::now() < logged)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(Has(log.Lines(), "#39"));
    boards = startup->Boards();
    EXPECT_EQ(boards[0].name, 42u) << "an old driver is asked the controller name";
    EXPECT_EQ(boards[0].flags, 3u);
    EXPECT_EQ(startup->DeviceStates(), (std::vector<std::uint32_t>{0, 0}));
}

TEST_F(StartupUnitTest, RecordsOfTheGatewayFindTheirBoardByAddressNotByPosition)
{
    Boards({7, 5, 9});
    hard->SetBoardTopology({7, 5, 9}, {7, 5, 9}, {2, 2, 2}, {1, 1, 1}, {0, 0, 0}, 0);
    hard->RebuildChannels(6);
    ASSERT_EQ(hard->GetMaxChannel(), 6u);
    COrvaneAcqHardware forData(*hard);
    std::uint32_t index = 99;
    // Channels run by board name (here the address): boards 5, 7, 9.
    ASSERT_TRUE(forData.ChannelFromDevice(0x00050001, &index));
    EXPECT_EQ(index, 0u);
    ASSERT_TRUE(forData.ChannelFromDevice(0x00070002, &index));
    EXPECT_EQ(index, 3u);
    ASSERT_TRUE(forData.ChannelFromDevice(0x00090002, &index));
    EXPECT_EQ(index, 5u);
    EXPECT_FALSE(forData.ChannelFromDevice(0x00020001, &index)) << "position 2 is no address";
    EXPECT_FALSE(forData.ChannelFromDevice(0x00050003, &index)) << "board 5 has two modules";
    EXPECT_EQ(forData.BoardName(9), 9u);
    EXPECT_EQ(forData.BoardChannels(5), 2u);
    EXPECT_EQ(forData.BoardChannels(3), 0u);
    EXPECT_EQ(forData.ModuleOrder(9), 2u);
}
