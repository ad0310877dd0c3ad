// Start-up against module emulators through the real driver: the boards of block 37 come in,
// a new measurement configures the modules, and the system starts, pauses, continues and
// stops with the commands the modules expect.
#include "StartupHarness.h"

#include "kernel/datawiring/COrvaneAcqHardware.h"
#include "kernel/hardware/CHardModule.h"

namespace {

using emu::DecodedCommand;
using emu::InfoAnswer;
using emu::InfoLevel;
using emu::JournalEntry;

// Runs the kernel against emulated devices and checks both ends: the kernel's state, console,
// notices and questions on one side, the journal of what an emulator received on the other. A test
// adds emulators, then BringUp finds the boards, and NewMeasurement powers on and logs the modules
// in, which is when channels appear. Answers asked for during bring-up must be set before it,
// those of the modules before NewMeasurement. Operator actions run through OnUi, and journals are
// cleared just before the action whose commands are counted.
class EmulatorBringUpTest : public StartupHarness {};

} // namespace

TEST_F(EmulatorBringUpTest, InitKernelBringsTheBoardsOfBlock37In)
{
    // One board with four modules; the count of five acknowledgement blocks below is slot 0 plus
    // these four.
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
        // The size is tested first because words[5] is read right after it.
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
    // An answer is a first value followed by further words, and the limits take them in turn: 3
    // becomes the lowest threshold, 4000 the highest and 7 the capability. The gain below is read
    // the same way, 12 to 48.
    InfoAnswer threshold;
    threshold.value = 3;
    threshold.words = {4000, 7};
    e.info().set(InfoLevel::Module, 0x1000010, threshold);
    InfoAnswer gain;
    gain.value = 12;
    gain.words = {48, 1};
    e.info().set(InfoLevel::Module, 0x1000020, gain);
    // An answer of zeros must still leave usable limits: the range is expected as 16384 and the
    // clock as 5000000.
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
        // The handle stays in a local for as long as the reference to its limits is used.
        const auto module = Hard().GetModule(i);
        const CHardModule::Limits& l = module->GetLimits();
        EXPECT_EQ(l.thresholdMin, 3);
        EXPECT_EQ(l.thresholdMax, 4000);
        EXPECT_EQ(l.capability1, 7);
        EXPECT_EQ(l.gainMin, 12);
        EXPECT_EQ(l.gainMax, 48);
        EXPECT_EQ(l.adcRange, 16384u);
        EXPECT_EQ(l.adcClock, 5000000u);
        // The step is the clock value divided by the range: 5000000 / 16384 = 305.17578125.
        EXPECT_FLOAT_EQ(module->Cur().adcStep, 305.17578125f);
        EXPECT_EQ(module->Firmware(), 20020u);
        // Channel indexes count from 0, module numbers from 1.
        EXPECT_EQ(module->First().moduleNumber, i + 1);
    }
    const auto states = Startup().DeviceStates();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0], CHardStartup::kConfigured);
    // The modules' hits map onto the channels by the board's address.
    std::uint32_t index = 99;
    const std::uint32_t address = Startup().Boards()[0].address;
    // A hit's address holds the board in the upper 16 bits and the module number in the lower 16,
    // so module 3 is channel index 2. The index starts at 99, which no channel here has, so an
    // output left unset would show.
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
    // Only module 2 stays silent, and only on this one question; its gain answer still arrives,
    // which is why the loop at the end expects 16 from it as well.
    e.info().withhold(0x1200030, emu::InfoTable::kAny, 2);
    NewMeasurement();
    // Read after the login: until then a board may carry its address as its name, and the console
    // text uses the name it has now.
    const int line = static_cast<int>(Startup().Boards()[0].name);
    EXPECT_TRUE(ConsoleHas("Information about module 2 on line " + std::to_string(line) + " is not received!"));
    EXPECT_FALSE(ConsoleHas("Information about module 1 on line"));
    EXPECT_FALSE(ConsoleHas("Information about module 3 on line"));
    // The silent module keeps its channel, so the count stays at three.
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
    // Which board gets the lower channels is not part of the check. Sorted, the list must be 0 to
    // 3, which proves that no two modules share a channel and none is skipped.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0, 1, 2, 3}));
}

namespace {

// A command to one module has index 1 and the module number as value; index 0 with value 0
// addresses device 0, that is, every device. The journal also holds entries without a command,
// such as accepted connections, hence the test of the pointer first.
bool IsDevice(const JournalEntry& e, std::uint32_t code, std::uint16_t index, std::uint16_t value)
{
    return e.command && e.command->type == DecodedCommand::kDevice && e.command->code() == code &&
           e.command->index == index && e.command->value == value;
}

// The start block is told from other register blocks by the 22 in words[5]. Requiring seven words
// also lets a caller read words[6], the time limit, from a match.
bool IsStartBlock(const JournalEntry& e)
{
    return e.command && e.command->type == DecodedCommand::kSetRegs && e.command->words.size() >= 7 &&
           e.command->words[5] == 22;
}

constexpr std::uint32_t kStart = 20;
constexpr std::uint32_t kStop = 21;

// Index of the first entry from `from` on that satisfies the predicate; -1 when none.
template <class Predicate>
int IndexOf(const std::vector<JournalEntry>& entries, Predicate predicate, int from = 0)
{
    // A `from` of -1, passed on from a failed search, turns into the largest size_t; the loop then
    // does not start and the result is -1 again.
    for (std::size_t i = static_cast<std::size_t>(from); i < entries.size(); ++i)
        if (predicate(entries[i]))
            return static_cast<int>(i);
    return -1;
}

} // namespace

TEST_F(EmulatorBringUpTest, StartPauseContinueAndStopSendTheSpecifiedCommands)
{
    auto& e = AddEmulator(1, 3);
    BringUp();
    NewMeasurement();
    // The limit is given in microseconds: 1000000 is one second, and the start block must carry it
    // as 1000000 / 80 = 12500.
    OnUi([this] { kernel->D_SetUpperLimitTime(0, 0, 1000000); });

    // Start: the register block (every board has flag bit 1), then Start to every device,
    // then each enabled module's settings ending with its own Start.
    e.journal().clear();
    OnUi([this] { kernel->H_StartSystem(); });
    // Commands reach the emulator over a connection, after the kernel's call has returned. Waiting
    // for the last module's Start means the commands sent before it are in the journal when the
    // entries are copied.
    ASSERT_TRUE(e.journal().waitFor([](const JournalEntry& x) { return IsDevice(x, kStart, 1, 3); }, 10000));
    auto entries = e.journal().entries();
    const int block = IndexOf(entries, IsStartBlock);
    const int all = IndexOf(entries, [](const JournalEntry& x) { return IsDevice(x, kStart, 0, 0); });
    // Must hold before `block` is used as an index below: -1 cast to size_t would read far outside
    // the entries.
    ASSERT_GE(block, 0) << Journal(0);
    ASSERT_GT(all, block);
    EXPECT_EQ(entries[static_cast<std::size_t>(block)].command->index, 1);
    EXPECT_EQ(entries[static_cast<std::size_t>(block)].command->value, 0xFFFF);
    EXPECT_EQ(entries[static_cast<std::size_t>(block)].command->words[6], 12500u) << "1 s in units of 80 us";
    // A missing Start fails here too, since IndexOf then gives -1 and `all` is greater than that.
    for (std::uint16_t m = 1; m <= 3; ++m)
        EXPECT_GT(IndexOf(entries, [m](const JournalEntry& x) { return IsDevice(x, kStart, 1, m); }), all) << m;
    // The states met in these tests are 0 for stopped, 1 for acquiring and 3 for paused.
    EXPECT_EQ(kernel->GetSystemState(), 1u);
    EXPECT_TRUE(ConsoleHas("Data acquisition process started."));

    // Pause: the enabled modules stop; a disabled one and device 0 are left alone.
    Hard().GetModule(1)->Cur().enabled = 0;
    e.journal().clear();
    OnUi([this] { kernel->H_PauseSystem(); });
    // Module 3 has the highest number, so once its Stop is in, a missing Stop for module 2 means
    // it was not sent rather than not yet arrived.
    ASSERT_TRUE(e.journal().waitFor([](const JournalEntry& x) { return IsDevice(x, kStop, 1, 3); }, 10000));
    entries = e.journal().entries();
    EXPECT_GE(IndexOf(entries, [](const JournalEntry& x) { return IsDevice(x, kStop, 1, 1); }), 0);
    EXPECT_EQ(IndexOf(entries, [](const JournalEntry& x) { return IsDevice(x, kStop, 1, 2); }), -1);
    EXPECT_EQ(IndexOf(entries, [](const JournalEntry& x) { return IsDevice(x, kStop, 0, 0); }), -1);
    EXPECT_EQ(kernel->GetSystemState(), 3u);

    // Continue: the enabled modules start again.
    e.journal().clear();
    OnUi([this] { kernel->H_ContinueSystem(); });
    ASSERT_TRUE(e.journal().waitFor([](const JournalEntry& x) { return IsDevice(x, kStart, 1, 3); }, 10000));
    entries = e.journal().entries();
    EXPECT_GE(IndexOf(entries, [](const JournalEntry& x) { return IsDevice(x, kStart, 1, 1); }), 0);
    EXPECT_EQ(IndexOf(entries, [](const JournalEntry& x) { return IsDevice(x, kStart, 1, 2); }), -1);
    EXPECT_EQ(IndexOf(entries, [](const JournalEntry& x) { return IsDevice(x, kStart, 0, 0); }), -1);
    EXPECT_EQ(kernel->GetSystemState(), 1u);

    // Stop: every module, then device 0 at least 100 ms later.
    e.journal().clear();
    // The recorder keeps earlier stops as well; without this the pause's two would be counted
    // among the four expected below.
    device.Clear();
    OnUi([this] { kernel->H_StopSystem(); });
    ASSERT_TRUE(e.journal().waitFor([](const JournalEntry& x) { return IsDevice(x, kStop, 0, 0); }, 10000));
    entries = e.journal().entries();
    const int last = IndexOf(entries, [](const JournalEntry& x) { return IsDevice(x, kStop, 1, 3); });
    const int end = IndexOf(entries, [](const JournalEntry& x) { return IsDevice(x, kStop, 0, 0); });
    // Module 2 is still disabled here. A pause passes it over, but a full stop must reach it like
    // the others.
    for (std::uint16_t m = 1; m <= 3; ++m) {
        const int at = IndexOf(entries, [m](const JournalEntry& x) { return IsDevice(x, kStop, 1, m); });
        EXPECT_GE(at, 0) << m;
        EXPECT_LT(at, end) << m;
    }
    ASSERT_GE(last, 0);
    const auto stops = device.Stops();
    // Three modules and device 0 make four. Each record pairs the device with the time of the
    // call, so the gap of 100 ms is measured where the commands are issued and not where they
    // arrive.
    ASSERT_EQ(stops.size(), 4u);
    EXPECT_EQ(stops.back().first, 0u);
    EXPECT_GE(stops[3].second - stops[2].second, std::chrono::milliseconds(100));
    EXPECT_EQ(kernel->GetSystemState(), 0u);
}

// A new measurement prepared while the modules acquire or are paused stops them first. Counted
// stopped while they still ran, no Stop would ever reach them: not at the next stop, not at the
// exit, and the next Start would find them acquiring with their old clock.
TEST_F(EmulatorBringUpTest, ANewMeasurementWhileAcquiringOrPausedStopsTheModulesFirst)
{
    auto& e = AddEmulator(1, 2);
    BringUp();
    // Both rounds use the same kernel: the second one starts from the stopped state in which the
    // first must end.
    for (const bool paused : {false, true}) {
        NewMeasurement();
        OnUi([this] { kernel->H_StartSystem(); });
        ASSERT_EQ(kernel->GetSystemState(), 1u);
        if (paused) {
            OnUi([this] { kernel->H_PauseSystem(); });
            ASSERT_EQ(kernel->GetSystemState(), 3u);
        }
        // Cleared after the start or pause, because the Stop to device 0 left over from the first
        // round would otherwise satisfy the wait of the second.
        e.journal().clear();
        OnUi([this] { kernel->NewMeas(0, 0); });
        EXPECT_TRUE(e.journal().waitFor([](const JournalEntry& x) { return IsDevice(x, kStop, 0, 0); }, 10000))
            << (paused ? "paused: " : "acquiring: ") << Journal(0);
        EXPECT_EQ(kernel->GetSystemState(), 0u);
    }
}

TEST_F(EmulatorBringUpTest, NoRegisterBlockWhenABoardLacksFlagBitOne)
{
    auto& first = AddEmulator(1, 1);
    auto& second = AddEmulator(1, 1);
    InfoAnswer no;
    no.value = 0;
    // A board that answers 1 here gets flag bit 1. Only the second board is changed, which shows
    // that a single board without the bit keeps the block from both.
    second.info().set(InfoLevel::Board, 0x201080, no);
    BringUp();
    NewMeasurement();
    first.journal().clear();
    second.journal().clear();
    OnUi([this] { kernel->H_StartSystem(); });
    // The block goes out ahead of the module Starts, so after each board's module has had its
    // Start, a count of zero is final.
    ASSERT_TRUE(first.journal().waitFor([](const JournalEntry& x) { return IsDevice(x, kStart, 1, 1); }, 10000));
    ASSERT_TRUE(second.journal().waitFor([](const JournalEntry& x) { return IsDevice(x, kStart, 1, 1); }, 10000));
    EXPECT_EQ(first.journal().count(IsStartBlock), 0u);
    EXPECT_EQ(second.journal().count(IsStartBlock), 0u);
}

TEST_F(EmulatorBringUpTest, AConnectionDroppedMidRunStopsWithReasonSixAndAsksToReconnect)
{
    auto& e = AddEmulator(1, 2);
    BringUp();
    NewMeasurement();
    OnUi([this] { kernel->H_StartSystem(); });
    ASSERT_EQ(kernel->GetSystemState(), 1u);
    // Taken before the connection is dropped, while the board is certain to be in the list.
    const int line = Startup().Boards().at(0).address;

    e.closeConnections();
    // The drop is noticed on another thread, so the notice is polled for. The 6 is the reason
    // given with the stop.
    ASSERT_TRUE(WaitUntil([this] {
        for (const auto& n : Notices())
            if (n.first == KN_STOPSYSTEM && n.second == 6)
                return true;
        return false;
    }));
    const std::string address = plat::formatIpv4(e.ipv4());
    ASSERT_TRUE(WaitUntil([&] { return Asked("Connection to network device " + address + " failed!"); }));
    EXPECT_EQ(kernel->GetSystemState(), 0u);
    EXPECT_TRUE(ConsoleHas("Line: " + std::to_string(line) + " invalid!"));
    // The operator said yes: the device is connected again and its boards come back.
    ASSERT_TRUE(WaitUntil([&] {
        // The journal was not cleared in this test, so it still holds the first connection; the
        // second accepted one is the reconnect.
        return e.journal().count([](const JournalEntry& x) { return x.kind == JournalEntry::Kind::Accepted; }) >= 2 &&
               Startup().Boards().size() == 1 && Startup().IsHardwareReady();
    }));
}

namespace {

// A message box that stays open until the test closes it, as an operator who takes his time.
class HeldPrompt : public plat::IUserPrompt {
public:
    // Notes the question, wakes whoever waits for it and then blocks its own caller until
    // Release(). The wait gives the mutex up meanwhile, so WaitAsked() and Release() can run while
    // the box is open. The answer is always yes.
    int messageBox(const std::string& text, const std::string&, unsigned) override
    {
        std::unique_lock lock(mutex_);
        asked_.push_back(text);
        changed_.notify_all();
        // The condition is tested before sleeping and after each wake-up, so a Release() that came
        // first is not missed, and the notification sent for a new question does not end the wait.
        changed_.wait(lock, [this] { return released_; });
        return plat::IDYES;
    }
    // Looks for part of a text among everything asked so far, so a question that came before the
    // call counts too. Gives false after 20 seconds.
    bool WaitAsked(const std::string& text)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
            for (const auto& a : asked_)
                if (a.find(text) != std::string::npos)
                    return true;
            return false;
        });
    }
    // Works once and for good: released_ is not set back, so boxes opened later return yes at
    // once.
    void Release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    // Guards asked_ and released_, which the asking thread and the test thread share.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> asked_;
    bool released_ = false;
};

} // namespace

TEST_F(EmulatorBringUpTest, TheDataThreadGoesOnWhileTheOperatorThinksAboutPowerOn)
{
    HeldPrompt held;
    // Put in place before BringUp, since the kernel gets its prompt when it is created.
    promptOverride = &held;
    auto& e = AddEmulator(1, 2);
    BringUp();
    OnUi([this] { kernel->NewMeas(1, 0); }); // returns at once: the question waits on its own
    ASSERT_TRUE(held.WaitAsked("ATTENTION! Turn Power On?"));
    // A record that arrives meanwhile is handled: the data thread is not held by the box.
    e.sendDeviceMessage(1, 2, 0x4001);
    // This line has to appear while the box is still open. If the data thread were the one waiting
    // in it, the record would stay unread and the wait would run out.
    EXPECT_TRUE(WaitConsole("Failed command processing to module dev-"));
    held.Release();
    // The released yes lets the preparation go on; the channels are counted after its notice, when
    // the login is done.
    ASSERT_TRUE(WaitNotice(KN_STARTSYSTEM));
    EXPECT_EQ(Hard().GetMaxChannel(), 2u);
    OnUi([this] { kernel.reset(); }); // before the prompt goes
}

TEST_F(EmulatorBringUpTest, ACancelledExitLeavesAWorkingSystemAndTheExitThenClosesInOrder)
{
    auto& e = AddEmulator(1, 2);
    BringUp();
    NewMeasurement();
    OnUi([this] { kernel->H_StartSystem(); });
    ASSERT_EQ(kernel->GetSystemState(), 1u);
    ASSERT_TRUE(e.journal().waitFor([](const JournalEntry& x) { return IsDevice(x, kStart, 1, 2); }, 10000));

    // Save the changed configuration? Yes. Overwrite? No, and no other file chosen: cancelled.
    e.journal().clear();
    // The boxes are answered inside QueryExit(), so the answers are queued before it, in the order
    // of the questions.
    prompt.queueAnswer(plat::IDYES);
    prompt.queueAnswer(plat::IDNO);
    int result = -1;
    OnUi([&] { result = kernel->QueryExit(); });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Asked("Configuration data was changed."));
    EXPECT_EQ(kernel->GetSystemState(), 1u);
    // A command that should not come cannot be waited for, so a stray one gets 100 ms to show up
    // in the journal.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(e.journal().count([](const JournalEntry& x) { return x.isCommand(); }), 0u)
        << "nothing was stopped or switched off";

    // Now the exit goes ahead (saved over the file): stop, switch off, close.
    prompt.queueAnswer(plat::IDYES);
    prompt.queueAnswer(plat::IDYES);
    OnUi([&] { result = kernel->QueryExit(); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(kernel->GetSystemState(), 0u);
    // Command 6 to device 0 is the last of the exit; once it has arrived, the whole sequence can
    // be read.
    ASSERT_TRUE(e.journal().waitFor([](const JournalEntry& x) { return IsDevice(x, 6, 0, 0); }, 10000));
    const auto entries = e.journal().entries();
    const int stop = IndexOf(entries, [](const JournalEntry& x) { return IsDevice(x, kStop, 0, 0); });
    const int off = IndexOf(entries, [](const JournalEntry& x) { return IsDevice(x, 11, 1, 0); });
    const int close = IndexOf(entries, [](const JournalEntry& x) { return IsDevice(x, 6, 0, 0); });
    // Needed beside the two comparisons: with a missing Stop, -1 would still be smaller than
    // `off`, and the order would seem right.
    EXPECT_GE(stop, 0);
    EXPECT_GT(off, stop);
    EXPECT_GT(close, off);
    EXPECT_TRUE(ConsoleHas("Close current report session."));
}

TEST_F(EmulatorBringUpTest, AnUnchangedConfigurationAsksNothingAtExit)
{
    AddEmulator(1, 1);
    const auto cfg = WriteConfig();
    KernelServices s;
    s.prompt = &prompt;
    s.currentFolder = dir.path();
    // A kernel of its own, given no device and separate from the fixture's, which this test does
    // not start.
    CKernel offline(s);
    ASSERT_EQ(offline.InitKernel(1, cfg, ""), 1);
    // Counted after loading, so that a question asked by then is not blamed on the exit.
    const std::size_t before = prompt.questions().size();
    EXPECT_EQ(offline.QueryExit(), 1);
    // The text after << is built only when the check fails; a question has been added then, so
    // back() has something to return.
    EXPECT_EQ(prompt.questions().size(), before) << prompt.questions().back().text;
}

namespace {

// The program's dialogs as far as the start-up uses them: the progress of the filter loading,
// noting whether each call came on the user-interface thread.
class ProgressUi : public ISettingsUi {
public:
    explicit ProgressUi(plat::Messenger& messenger) : messenger_(messenger) {}
    // The sheets and the wizard return at once without showing anything, so no test can hang on a
    // window.
    bool RunConfigWizard(Wizard&) override { return false; }
    bool RunChannelSheet(ChannelSheet&) override { return false; }
    bool RunGeneralSheet(GeneralSheet&) override { return false; }
    void RunServiceSettings(ServiceSheet&) override {}
    bool RunProfiles(ProfilesSheet&) override { return false; }
    std::unique_ptr<IRadioPanel> CreateRadioPanel(std::uint32_t) override { return nullptr; }
    void OpenProgress(int, const std::string& text) override { note("open " + text); }
    void StepProgress() override { note("step"); }
    void CloseProgress() override { note("close"); }

    // Hands out a copy made under the lock, because the test polls it from its own thread while
    // calls may still be added.
    std::vector<std::string> Calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    bool AllOnUiThread() const { return allOnUi_.load(); }

private:
    // The flag can only go from true to false, so one call on a wrong thread remains visible
    // however many right ones follow.
    void note(const std::string& call)
    {
        if (!messenger_.isUiThread())
            allOnUi_ = false;
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
    }

    plat::Messenger& messenger_;
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::atomic<bool> allOnUi_{true};
};

} // namespace

TEST_F(EmulatorBringUpTest, FilterLoadingShowsItsProgressOnTheUserInterfaceThread)
{
    ProgressUi ui(messenger);
    settingsUi = &ui;
    auto& e = AddEmulator(1, 2);
    InfoAnswer eightChannels;
    eightChannels.value = 0xAF08;
    e.info().set(InfoLevel::Board, 0x102021, eightChannels);
    // The kernel is started directly and then watched for the board's kind, because the hardware
    // is not finished at this point: it waits for the messages sent further down. The changed
    // answer 0xAF08 gives kind 3, where the usual 0xAF11 gives 1.
    ASSERT_EQ(StartKernel(WriteConfig()), 1);
    ASSERT_TRUE(WaitUntil([this] { return !Startup().Boards().empty() && Startup().Boards()[0].kind == 3; }));
    EXPECT_FALSE(ConsoleHas("Hardware final initialization completed.")) << "the board has not loaded yet";

    // The first 0x2020 opens the progress window, the second one steps it, and 0x2021 reports the
    // board as loaded and closes it.
    e.sendDeviceMessage(1, 0, 0x2020);
    e.sendDeviceMessage(1, 0, 0x2020);
    e.sendDeviceMessage(1, 0, 0x2021);
    ASSERT_TRUE(WaitConsole("Hardware final initialization completed.")) << ConsoleText();
    EXPECT_TRUE(ConsoleHas("Board N" + std::to_string(Startup().Boards()[0].address) + " has loaded."));
    // The calls are made on the interface thread and need not be over when the console line
    // appears, so they are waited for.
    ASSERT_TRUE(WaitUntil([&] { return ui.Calls().size() == 3; }));
    EXPECT_EQ(ui.Calls(), (std::vector<std::string>{"open Preparing to work ... Please, wait", "step", "close"}));
    EXPECT_TRUE(ui.AllOnUiThread());
    OnUi([this] { kernel.reset(); }); // before the dialogs go
}

TEST_F(EmulatorBringUpTest, HitsFindTheirChannelByAddressWhenNoModuleNamesItsBoard)
{
    // Nothing on the gateway path asks a board's controller name; here no board volunteers
    // it either, so the boards keep their addresses as names.
    AddEmulator(1, 2).info().withhold(0x102020);
    AddEmulator(1, 2).info().withhold(0x102020);
    BringUp();
    NewMeasurement();
    const auto boards = Startup().Boards();
    ASSERT_EQ(boards.size(), 2u);
    // Shows that the premise holds: the names are still plain addresses after the login, so the
    // lookups below cannot lean on line numbers.
    EXPECT_EQ(boards[0].name, boards[0].address);
    EXPECT_EQ(boards[1].name, boards[1].address);
    // The hardware as the data manager's decoders read it.
    COrvaneAcqHardware forData(Hard());
    std::vector<std::uint32_t> seen;
    for (const auto& b : boards)
        for (std::uint32_t m = 1; m <= 2; ++m) {
            std::uint32_t index = 99;
            ASSERT_TRUE(forData.ChannelFromDevice((std::uint32_t{b.address} << 16) | m, &index));
            seen.push_back(index);
        }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    std::uint32_t index = 0;
    // The board has two modules. Number 3 must be refused and not run on into a channel of another
    // board.
    EXPECT_FALSE(forData.ChannelFromDevice((std::uint32_t{boards[1].address} << 16) | 3, &index));
    // The upper half, 0x0063, is 99 and the lower half is module 1.
    EXPECT_FALSE(forData.ChannelFromDevice(0x00630001, &index)) << "no board has address 99";
    // Board records (states, service data) name their board by address too.
    EXPECT_EQ(forData.BoardChannels(boards[1].address), 2u);
    EXPECT_EQ(forData.BoardName(boards[1].address), boards[1].name);
    // An unknown board has no channels; the lookup gives 0 and does not fail.
    EXPECT_EQ(forData.BoardChannels(99), 0u);
}

TEST_F(EmulatorBringUpTest, ModuleAnswersOutsideWhatTheSystemHandlesChangeNothingAndAreLogged)
{
    auto& e = AddEmulator(1, 2);
    InfoAnswer huge;
    // Equals 4143972352, the number in the console text, far above the limit of 65536.
    huge.value = 0xF7000000u;
    e.info().set(InfoLevel::Connection, 0x40020, huge);
    InfoAnswer radio;
    // Equals 1903296511. By the rule the next test checks, it would give 3 + 2 × 1903296510 =
    // 3806593023, which no radio number up to 65535 can hold.
    radio.value = 0x7171FFFFu;
    radio.words = {3};
    e.info().set(InfoLevel::Module, 0x10d001, radio);
    BringUp();
    // Kept to be compared again at the end, so that the new measurement cannot bring the refused
    // size in later.
    const std::uint32_t oscSize = kernel->H_GetOscSize();
    EXPECT_NE(oscSize, 0xF7000000u);
    EXPECT_TRUE(ConsoleHas("Oscillogram buffer of 4143972352 samples refused: at most 65536 samples per input are handled."))
        << ConsoleText();

    NewMeasurement();
    ASSERT_EQ(Hard().GetMaxChannel(), 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
        const auto module = Hard().GetModule(i);
        // Every record of the module is looked at, not just the current one, so a refused number
        // cannot hide in one of them.
        for (std::uint32_t n = 0; n < module->RecordCount(); ++n)
            EXPECT_EQ(module->Record(n)->radioNumber, 0) << i;
    }
    const int line = static_cast<int>(Startup().Boards()[0].name);
    EXPECT_TRUE(ConsoleHas("Line " + std::to_string(line) +
                           " module 1: radio answer 1903296511 refused, it gives no radio number from 0 to 65535."))
        << ConsoleText();
    EXPECT_EQ(kernel->H_GetOscSize(), oscSize);
}

TEST_F(EmulatorBringUpTest, ModuleAnswersInsideWhatTheSystemHandlesAreTaken)
{
    auto& e = AddEmulator(1, 1);
    InfoAnswer size;
    // Exactly the limit, which still counts as handled.
    size.value = 65536;
    e.info().set(InfoLevel::Connection, 0x40020, size);
    InfoAnswer radio;
    radio.value = 5;
    radio.words = {3};
    e.info().set(InfoLevel::Module, 0x10d001, radio);
    BringUp();
    EXPECT_EQ(kernel->H_GetOscSize(), 65536u);
    NewMeasurement();
    // 3 + 2 × (5 − 1) for a controller of version 0x500 or later.
    EXPECT_EQ(Hard().GetModule(0)->First().radioNumber, 11);
}

// Capture of every device is one command to them all, device 0 with input 0; the inputs each
// module armed stay armed, so that capture started just before goes on.
TEST_F(EmulatorBringUpTest, SwitchingCaptureOfEveryDeviceSendsOneCommandToThemAll)
{
    AddEmulator(1, 2);
    AddEmulator(1, 3);
    BringUp();
    NewMeasurement();
    ASSERT_EQ(Hard().GetMaxChannel(), 5u);
    // Two inputs armed on every module make a wrong sender visible: one command per input would be
    // 4 on the first emulator and 6 on the second, where one each is expected.
    for (std::uint32_t i = 0; i < 5; ++i) {
        Hard().GetModule(i)->Cur().osc[0].enabled = 1;
        Hard().GetModule(i)->Cur().osc[1].enabled = 1;
    }
    // Builds a journal predicate for one code. The code is captured by value, so the predicate
    // stays valid after the outer call has returned.
    const auto oscCommand = [](std::uint32_t code) {
        return [code](const JournalEntry& x) {
            return x.command && x.command->type == DecodedCommand::kDevice && x.command->code() == code;
        };
    };
    struct Case {
        int on;
        std::uint32_t sent;
        std::uint32_t notSent;
    };
    // Switching off must send 27 and no 26, switching on 26 and no 27.
    for (const Case& c : {Case{0, 27, 26}, Case{1, 26, 27}}) {
        SCOPED_TRACE(c.on);
        for (auto& emulator : emulators)
            emulator->journal().clear();
        OnUi([this, &c] { kernel->H_SetOSCRecFlag(c.on); });
        // Each emulator has its own connection and gets its own copy of the command, hence one per
        // journal and not one in total.
        for (std::size_t b = 0; b < 2; ++b) {
            ASSERT_TRUE(emulators[b]->journal().waitFor(oscCommand(c.sent), 5000)) << Journal(b);
            // Any further command of the call has come in by then.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const auto entries = emulators[b]->journal().entries();
            std::size_t sent = 0;
            for (const JournalEntry& x : entries) {
                // Other traffic in the journal is passed over; only the capture commands are
                // counted.
                if (!oscCommand(c.sent)(x))
                    continue;
                ++sent;
                EXPECT_EQ(x.command->index, 0) << "every device";
                EXPECT_EQ(x.command->value, 0) << "every device";
                ASSERT_GE(x.command->words.size(), 2u);
                EXPECT_EQ(x.command->words[1], 0u) << "no input of its own";
            }
            EXPECT_EQ(sent, 1u) << Journal(b);
            EXPECT_EQ(emulators[b]->journal().count(oscCommand(c.notSent)), 0u) << Journal(b);
        }
    }
}

// A pause stops the capture that runs, and Continue arms the same inputs again; capture that
// was off stays off.
TEST_F(EmulatorBringUpTest, ContinueArmsAgainTheCaptureThePauseStopped)
{
    auto& e = AddEmulator(1, 2);
    BringUp();
    NewMeasurement();
    Hard().GetModule(0)->Cur().osc[0].enabled = 1;
    // Unlike the command to every device, this one names its module, with index 1 and the module
    // number as value, and its words[1] is 1 for the single input armed above.
    const auto capture = [](std::uint32_t code, std::uint16_t module) {
        return [code, module](const JournalEntry& x) {
            return x.command && x.command->type == DecodedCommand::kDevice && x.command->code() == code &&
                   x.command->index == 1 && x.command->value == module && x.command->words.size() >= 2 &&
                   x.command->words[1] == 1;
        };
    };
    for (const bool capturing : {true, false}) {
        SCOPED_TRACE(capturing);
        OnUi([this] { kernel->H_StartSystem(); });
        ASSERT_EQ(kernel->GetSystemState(), 1u);
        if (capturing)
            OnUi([this] { kernel->H_StartSdo(); });
        e.journal().clear();
        OnUi([this] { kernel->H_PauseSystem(); });
        // Module 2 is the last to be stopped, so the command that ends module 1's capture is
        // expected in the journal by then.
        ASSERT_TRUE(e.journal().waitFor([](const JournalEntry& x) { return IsDevice(x, kStop, 1, 2); }, 10000));
        EXPECT_EQ(e.journal().count(capture(27, 1)), capturing ? 1u : 0u) << Journal(0);
        // Reads 0 during the pause in both rounds, so this state alone cannot tell Continue
        // whether to arm again; the kernel has to remember it separately.
        EXPECT_EQ(kernel->GetSdoState(), 0u);
        e.journal().clear();
        OnUi([this] { kernel->H_ContinueSystem(); });
        ASSERT_TRUE(e.journal().waitFor([](const JournalEntry& x) { return IsDevice(x, kStart, 1, 2); }, 10000));
        // Arming may come after the last module's Start, so it is waited for in the first round.
        // In the second, none may have been sent.
        if (capturing)
            EXPECT_TRUE(e.journal().waitFor(capture(26, 1), 5000)) << Journal(0);
        else
            EXPECT_EQ(e.journal().count(capture(26, 1)), 0u) << Journal(0);
        EXPECT_EQ(kernel->GetSdoState(), capturing ? 1u : 0u);
        // Ends capture and acquisition, so the second round starts with both off and shows that
        // nothing is carried over from the first.
        OnUi([this] {
            kernel->H_StopSdo();
            kernel->H_StopSystem();
        });
        ASSERT_EQ(kernel->GetSystemState(), 0u);
    }
}

TEST_F(EmulatorBringUpTest, WithNobodyListeningAYesTriesAgainAboutOnceASecond)
{
    auto& e = AddEmulator(1, 2);
    BringUp();
    const std::string address = plat::formatIpv4(e.ipv4());
    e.stop(); // the connection drops and nothing listens any more
    ASSERT_TRUE(WaitUntil([&] { return Asked(address); }));
    // Taken after the first question about the lost device, so the difference counts the repeated
    // ones.
    const std::size_t before = prompt.count();
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    const std::size_t asked = prompt.count() - before;
    // Each question follows an attempt; the operator's yes comes at once every time.
    EXPECT_GE(asked, 2u);
    // About one question a second gives three or four in 3.5 seconds; the bounds of 2 and 5 leave
    // room for a slow machine, yet would catch a loop that asks without a pause.
    EXPECT_LE(asked, 5u);
    EXPECT_TRUE(Asked("No connection with network device: " + address));
}
