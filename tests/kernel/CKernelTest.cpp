/*
 * Drives a CKernel through start-up, configuration, measurement, error boxes and exit, with its
 * surroundings replaced by test doubles. The fixture's Services hands the kernel a prompt, a
 * clock, a folder and factories, and InitKernel then brings up the console and the managers. The
 * fake managers append their calls to one shared list, so a test can compare the exact order of
 * what the kernel asked for. Most tests clear that list after InitKernel to see only the step
 * under test. Text output is checked through the console the factory made, through the questions
 * the prompt recorded, or through files in a temporary folder.
 */
#include "kernel/config/CConfigMan.h"
#include "kernel/console/CConsoleLog.h"
#include "kernel/core/CKernel.h"
#include "kernel/core/CKernelApp.h"
#include "kernel/managers/IDataManager.h"
#include "kernel/core/IFileChooser.h"
#include "kernel/managers/IHardwareManager.h"
#include "kernel/core/KernelNotify.h"
#include "kernel/managers/IdleDataManager.h"
#include "kernel/managers/KernelHardware.h"
#include "kernel/hardware/COrvaneHard.h"
#include "platform/Clock.h"
#include "platform/LoopMessenger.h"
#include "platform/ScriptedPrompt.h"

#include "FakeConfigHost.h"
#include "LocalZone.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

using Calls = std::vector<std::string>;

// Stands in for the hardware side and writes each action into the shared list, with its arguments
// where it has some. The plain queries IsAutoSaveCfg, GetMaxChannel and GetModel leave no entry,
// so the expected lists need not follow how often the kernel asks them.
class FakeHardware : public IHardwareManager {
public:
    // The list is held by reference and belongs to the fixture, which outlives the kernels created
    // inside the test bodies.
    FakeHardware(Calls& calls, bool starts, int exitAnswer = 1)
        : calls_(calls), starts_(starts), exitAnswer_(exitAnswer)
    {
    }
    void InitHardware() override { calls_.push_back("InitHardware"); }
    void GoOffLine() override { calls_.push_back("GoOffLine"); }
    bool StartHardware() override
    {
        calls_.push_back("StartHardware");
        return starts_;
    }
    int QueryExit() override
    {
        calls_.push_back("QueryExit");
        return exitAnswer_;
    }
    void PrepareNewMeas(int a, int b) override
    {
        calls_.push_back("PrepareNewMeas " + std::to_string(a) + " " + std::to_string(b));
    }
    void StopSystem() override { calls_.push_back("StopSystem"); }
    bool IsAutoSaveCfg() const override { return true; }
    void SaveConfigBlocks() override { calls_.push_back("SaveConfigBlocks"); }
    int OpenConfig() override
    {
        calls_.push_back("OpenConfig");
        return 1;
    }
    void WriteReportStr(const std::string& text, int list) override
    {
        calls_.push_back("Report " + std::to_string(list) + " " + text);
    }
    void WriteReportLine(std::uint32_t id) override
    {
        calls_.push_back("ReportLine " + std::to_string(id));
    }
    // UpdateMaxChanSizesTheWorkArrays depends on this 3 for its array sizes.
    unsigned GetMaxChannel() const override { return 3; }
    COrvaneHard* GetModel() override { return nullptr; }

private:
    Calls& calls_;
    bool starts_;
    int exitAnswer_;
};

// Overrides only what the tests look at and inherits the rest from IdleDataManager. QueryStart
// agrees without leaving an entry; a test that needs a refusal supplies its own class.
class FakeDataMan : public IdleDataManager {
public:
    explicit FakeDataMan(Calls& calls) : calls_(calls) {}
    void EndCycle() override { calls_.push_back("EndCycle"); }
    void ResizeArrays() override { calls_.push_back("ResizeArrays"); }
    bool QueryStart() override { return true; }
    void RecreateStorage() override { calls_.push_back("RecreateStorage"); }

private:
    Calls& calls_;
};

// Builds a kernel with a recording console, scripted prompt and, on request, fake managers.
class KernelTest : public ::testing::Test {
protected:
    // Time texts are compared literally, so the zone of the machine running the tests must not
    // matter.
    void SetUp() override { UseUtcAsLocalTime(); }

    // Without messaging the test's own thread counts as the user-interface thread, so boxes
    // are shown at once.
    KernelServices Services(bool fakes, bool starts = false, bool messaging = false)
    {
        KernelServices s;
        s.prompt = &prompt;
        s.clock = &clock;
        s.messenger = messaging ? messenger.get() : nullptr;
        s.currentFolder = dir.path();
        // The kernel gets the ownership of the log and the fixture keeps a bare pointer to look
        // into it. That pointer is good only while the kernel lives, and a second kernel started
        // in the same test replaces it.
        s.createConsole = [this] {
            auto log = std::make_unique<CConsoleLog>();
            console = log.get();
            return log;
        };
        if (fakes) {
            // The start result is copied into the factory, but exitAnswer is read from the fixture
            // when the factory runs. Without these factories the kernel falls back on its own
            // managers, as the off-line tests show.
            s.createHardware = [this, starts](CKernel&) {
                return std::make_unique<FakeHardware>(calls, starts, exitAnswer);
            };
            s.createDataManager = [this](CKernel&) { return std::make_unique<FakeDataMan>(calls); };
        }
        return s;
    }

    // Looks for the text anywhere within a line, so time stamps or labels in front do not matter.
    // The console factory must have run before, since the pointer is used unchecked.
    bool ConsoleHas(const std::string& text) const
    {
        for (const auto& line : console->Lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    // A system settings block with the report on, writing into the test's folder or to the
    // path given.
    std::vector<std::uint8_t> SystemBlock(bool reportOn, const std::filesystem::path& report = {}) const
    {
        // Everything not set below stays zero, and those zeros also end the path text. The path
        // starts at 2088, which leaves 1024 bytes of the block for it including its closing zero.
        std::vector<std::uint8_t> block(3112, 0);
        const std::uint32_t one = 1;
        std::memcpy(block.data() + 1040, &one, 4);
        if (reportOn)
            std::memcpy(block.data() + 1076, &one, 4);
        const std::string path = (report.empty() ? dir / "report.txt" : report).string();
        std::memcpy(block.data() + 2088, path.data(), path.size());
        return block;
    }

    // Makes a real configuration file by way of CConfigMan, so that the kernel reads the format
    // its own store writes. Block 21 carries the system settings and block 3 is 60 bytes of
    // filler, there to be found again by QueryBlock.
    std::filesystem::path WriteConfig(const std::vector<std::uint8_t>& systemBlock)
    {
        FakeConfigHost host;
        CConfigMan store(host);
        std::vector<std::uint8_t> frame(60, 7);
        store.AddBlock(3, frame.data(), 60);
        store.AddBlock(21, systemBlock.data(), static_cast<std::uint32_t>(systemBlock.size()));
        const auto path = dir / "test.cfg";
        // The fatal ASSERT form cannot be used in a function that returns a value, so a failed
        // save is noted and the test goes on.
        EXPECT_TRUE(store.Save(path));
        return path;
    }

    TempDir dir;
    plat::ManualClock clock;
    // Questions without a queued answer get No, so a test that queues nothing declines every offer
    // to save.
    plat::ScriptedPrompt prompt{plat::IDNO};
    std::unique_ptr<plat::LoopMessenger> messenger = std::make_unique<plat::LoopMessenger>();
    CConsoleLog* console = nullptr;
    Calls calls;
    int exitAnswer = 1;
};

TEST_F(KernelTest, OffLineWithMissingConfigurationStartsEmpty)
{
    CKernel kernel(Services(false));
    EXPECT_EQ(CKernelApp::GetKernel(), &kernel);
    // Start with these flags set, so that the zeros checked after InitKernel prove a reset and not
    // just a default.
    kernel.m_bLoading = 1;
    kernel.m_bOscRecording = 1;
    kernel.m_bDataLoaded = 1;

    // The first argument 1 selects off-line work. The empty configuration path makes the kernel
    // use sorvik.cfg in the current folder, which does not exist here.
    EXPECT_EQ(kernel.InitKernel(1, "", ""), 1);
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(ConsoleHas("AE Kernel dll-module build of "));
    EXPECT_TRUE(ConsoleHas("Kernel initialization sequence started."));
    EXPECT_TRUE(ConsoleHas("Data manager initialization started."));
    EXPECT_TRUE(ConsoleHas("Data manager initialization completed."));
    EXPECT_EQ(kernel.QueryBlock(21), 0);
    EXPECT_EQ(kernel.LengthCfgBlock(), 96u);
    EXPECT_EQ(kernel.GetConfigMan()->GetPath(), dir / "sorvik.cfg");
    // The missing default file is a file error, and start-up goes on.
    auto asked = prompt.questions();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Error accessing file " + (dir / "sorvik.cfg").string()
                                 + " \nOS err code = 2\nDescription = File not found.");
    EXPECT_EQ(kernel.m_bLoading, 0);
    EXPECT_EQ(kernel.m_bOscRecording, 0);
    EXPECT_EQ(kernel.m_bDataLoaded, 0);
    EXPECT_EQ(kernel.m_nCalibrFlags, -1);
    // No hardware factory was given, so the kernel must have built its own manager, with a model
    // behind GetHardPtr but no channels.
    ASSERT_NE(dynamic_cast<KernelHardware*>(kernel.GetHardwareManager()), nullptr);
    ASSERT_NE(kernel.GetHardPtr(), nullptr);
    EXPECT_EQ(kernel.IsOffline(), 1);
    EXPECT_EQ(kernel.H_GetMaxChannel(), 0u);
    EXPECT_TRUE(ConsoleHas("System works in Off-Line mode."));
}

TEST_F(KernelTest, OffLineWithValidConfigurationLoadsItAndOpensTheReport)
{
    const auto cfg = WriteConfig(SystemBlock(true));
    std::filesystem::path filters = "/data/Filters";
    {
        // The inner scope destroys the kernel before the report is read, since the closing line is
        // written only when the session ends.
        CKernel kernel(Services(false));
        EXPECT_EQ(kernel.InitKernel(1, cfg, filters), 1);
        EXPECT_EQ(prompt.count(), 0u);
        EXPECT_EQ(kernel.QueryBlock(3), 1);
        EXPECT_EQ(kernel.QueryBlock(21), 1);
        EXPECT_EQ(kernel.tolmar_get_cfg_ver_maj(), 24u);
        EXPECT_EQ(kernel.m_szFiltersFolder, std::filesystem::path("/data/Filters"));
        // The hardware model adds its own blocks to this minimal image: that is a change, and
        // the answer No lets the program close.
        EXPECT_EQ(kernel.QueryExit(), 1);
        ASSERT_EQ(prompt.count(), 1u);
        EXPECT_EQ(prompt.questions()[0].text, "Configuration data was changed.\nDo you want to save it?");
    }
    auto bytes = TempDir::ReadAll(dir / "report.txt");
    const std::string report(bytes.begin(), bytes.end());
    EXPECT_NE(report.find("Program launching.\r\n"), std::string::npos);
    EXPECT_NE(report.find("Current configuration file " + cfg.string() + ".\r\n"),
              std::string::npos);
    // The manual clock was never set, so the stamp shows its starting time.
    EXPECT_NE(report.find("01/01/20 00:00:00. System works in Off-Line mode.\r\n"),
              std::string::npos);
    EXPECT_NE(report.find("Close current report session."), std::string::npos);
}

// A configuration whose report path names a file outside its folder and the program's
// (a system file, say) writes nothing there: the report goes to the default file and says why.
TEST_F(KernelTest, AReportPathOutsideTheFoldersLeavesThatFileAlone)
{
    // A second temporary folder, outside both the configuration's folder and the program's, which
    // are the same one here. The file has a .txt ending, so only its place can be the cause of the
    // refusal.
    TempDir elsewhere;
    const std::vector<std::uint8_t> victim = {'r', 'o', 'o', 't', ':', 'x', '\n'};
    TempDir::WriteAll(elsewhere / "passwd.txt", victim);
    const auto cfg = WriteConfig(SystemBlock(true, elsewhere / "passwd.txt"));
    {
        CKernel kernel(Services(false));
        EXPECT_EQ(kernel.InitKernel(1, cfg, ""), 1);
        kernel.QueryExit();
    }
    // Equal bytes show that nothing was appended to the file and that it was not renamed away.
    EXPECT_EQ(TempDir::ReadAll(elsewhere / "passwd.txt"), victim);
    auto bytes = TempDir::ReadAll(dir / "report.txt");
    const std::string report(bytes.begin(), bytes.end());
    EXPECT_NE(report.find("Report file " + (elsewhere / "passwd.txt").string() + " refused"), std::string::npos)
        << report;
    EXPECT_NE(report.find("Program launching."), std::string::npos);
}

// Start-up adds the hardware model's blocks to the minimal file, and the first kernel saves them
// with it. The second kernel then finds them already there, so its exit sees no change and asks
// nothing. Blocks that came out different on each start would bring the question back every time.
TEST_F(KernelTest, ConfigurationSavedByTheKernelIsUnchangedAtTheNextExit)
{
    const auto cfg = WriteConfig(SystemBlock(false));
    {
        CKernel kernel(Services(false));
        ASSERT_EQ(kernel.InitKernel(1, cfg, ""), 1);
        ASSERT_EQ(kernel.DoSaveConfig(cfg), 1);
    }
    CKernel kernel(Services(false));
    ASSERT_EQ(kernel.InitKernel(1, cfg, ""), 1);
    EXPECT_EQ(kernel.QueryExit(), 1);
    EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(KernelTest, OnLineWithoutADriverFailsWithAKeptConsoleLine)
{
    CKernel kernel(Services(false));
    EXPECT_EQ(kernel.InitKernel(0, dir / "none.cfg", ""), 0);
    EXPECT_TRUE(ConsoleHas("Hardware final initialization failed."));
    // A mark above zero means the failure line was written as one to keep, so later output cannot
    // push it out of a full log.
    EXPECT_GT(console->KeepMark(), 0u);
}

TEST_F(KernelTest, OnLineWithAStartingBackEndSucceeds)
{
    CKernel kernel(Services(true, true));
    EXPECT_EQ(kernel.InitKernel(0, dir / "none.cfg", ""), 1);
    // The whole list is compared, so this also shows that start-up asks nothing of the data
    // manager that FakeDataMan records.
    EXPECT_EQ(calls, (Calls{"InitHardware", "ReportLine 38", "StartHardware"}));
}

// A factory that returns null ends the start with 0 before any recorded manager call takes place.
TEST_F(KernelTest, ConsoleThatCannotBeCreatedFailsTheStart)
{
    auto services = Services(true);
    services.createConsole = [] { return std::unique_ptr<IConsole>(); };
    CKernel kernel(services);
    EXPECT_EQ(kernel.InitKernel(1, "", ""), 0);
    EXPECT_TRUE(calls.empty());
}

// An exception from the factory must not leave InitKernel. It becomes a console line and the
// result 0.
TEST_F(KernelTest, DataManagerFailureIsReportedAndFailsTheStart)
{
    auto services = Services(true);
    services.createDataManager = [](CKernel&) -> std::unique_ptr<IDataManager> {
        throw std::runtime_error("no memory");
    };
    CKernel kernel(services);
    EXPECT_EQ(kernel.InitKernel(1, "", ""), 0);
    EXPECT_TRUE(ConsoleHas("Data manager initialization failed."));
    EXPECT_FALSE(ConsoleHas("Data manager initialization completed."));
}

TEST_F(KernelTest, NewMeasPreparesAndReports)
{
    CKernel kernel(Services(true));
    ASSERT_EQ(kernel.InitKernel(1, "", ""), 1);
    calls.clear();
    // Set the flags first, so that the zeros below can only come from NewMeas.
    kernel.m_bDataLoaded = 1;
    kernel.m_bOscLoaded = 1;
    kernel.m_bOscRecording = 1;
    EXPECT_EQ(kernel.NewMeas(1, 0), 1);
    EXPECT_EQ(kernel.m_bDataLoaded, 0);
    EXPECT_EQ(kernel.m_bOscLoaded, 0);
    EXPECT_EQ(kernel.m_bOscRecording, 0);
    EXPECT_EQ(kernel.m_bRecordGain, 1);
    // The two arguments reach the hardware in the same order, and the report line follows the
    // preparation.
    EXPECT_EQ(calls, (Calls{"PrepareNewMeas 1 0", "ReportLine 11"}));
}

TEST_F(KernelTest, ExitSavesTheHardwareBlocksAsksAndOnlyThenShutsTheHardwareDown)
{
    CKernel kernel(Services(true));
    ASSERT_EQ(kernel.InitKernel(1, dir / "k.cfg", ""), 1);
    std::vector<std::uint8_t> block(8, 1);
    // Changes the configuration held in memory, which is what makes QueryExit ask about saving.
    kernel.UpdateConfigBlock(3, block.data(), 8);
    calls.clear();

    // Yes to saving, then the save dialog is cancelled: the program stays, hardware untouched.
    TempDir::WriteAll(dir / "k.cfg", {1});
    prompt.queueAnswer(plat::IDYES);
    prompt.queueAnswer(plat::IDNO);
    EXPECT_EQ(kernel.QueryExit(), 0);
    // The hardware stores its blocks before the question, so its own changes count too. Its
    // QueryExit is missing from the list because a cancelled save stops the exit earlier.
    EXPECT_EQ(calls, (Calls{"SaveConfigBlocks"}));

    calls.clear();
    prompt.queueAnswer(plat::IDYES);
    prompt.queueAnswer(plat::IDYES);
    EXPECT_EQ(kernel.QueryExit(), 1);
    // Both answers were Yes, so the file is written first and the hardware is asked last. Its
    // answer 1 becomes the kernel's.
    EXPECT_EQ(calls, (Calls{"SaveConfigBlocks", "QueryExit"}));
    EXPECT_EQ(TempDir::ReadAll(dir / "k.cfg"), kernel.GetConfigMan()->GetImage());

}

TEST_F(KernelTest, OpenAndSaveConfiguration)
{
    const auto cfg = WriteConfig(SystemBlock(false));
    CKernel kernel(Services(true));
    ASSERT_EQ(kernel.InitKernel(1, "", ""), 1);
    calls.clear();
    kernel.m_bNewMeas = 1;
    kernel.m_bDataLoaded = 1;
    EXPECT_EQ(kernel.DoOpenConfig(cfg), 1);
    // The data storage is rebuilt before the hardware takes over the new configuration, and the
    // measurement flags are dropped along with it.
    EXPECT_EQ(calls, (Calls{"RecreateStorage", "OpenConfig"}));
    EXPECT_EQ(kernel.m_bNewMeas, 0);
    EXPECT_EQ(kernel.m_bDataLoaded, 0);
    EXPECT_EQ(kernel.QueryBlock(21), 1);

    calls.clear();
    EXPECT_EQ(kernel.DoSaveConfig(dir / "copy.cfg"), 1);
    EXPECT_EQ(calls, (Calls{"SaveConfigBlocks"}));
    // The fake hardware adds no blocks when asked to save, so loading and saving again must give
    // the same bytes.
    EXPECT_EQ(TempDir::ReadAll(dir / "copy.cfg"), TempDir::ReadAll(cfg));

    // A refused file leaves what was loaded.
    TempDir::WriteAll(dir / "bad.cfg", {1, 2, 3, 4, 5});
    calls.clear();
    EXPECT_EQ(kernel.DoOpenConfig(dir / "bad.cfg"), 0);
    // The file is judged before either manager is touched; an empty list proves that a refusal has
    // no side effects.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(kernel.QueryBlock(21), 1);
    EXPECT_EQ(prompt.questions().back().text, "Invalid configuration file. Can't load it.");
}

// Microseconds beyond a second move into the seconds, and the rest keeps its sign. With 10 s and
// -1500000, one whole second is taken off, giving 9 s and -500000, which is still 8.5 s in all. A
// value of 999999 stays as it is, and exactly 1000000 leaves 0. A null pointer is accepted.
TEST_F(KernelTest, NormalizeCarriesWholeSeconds)
{
    struct Case {
        std::uint32_t sec;
        std::int32_t usec;
        std::uint32_t wantSec;
        std::int32_t wantUsec;
    };
    const Case cases[] = {
        {10, 2500000, 12, 500000},
        {10, -1500000, 9, -500000},
        {10, 999999, 10, 999999},
        {0, 1000000, 1, 0},
    };
    for (const auto& c : cases) {
        TAG_AETIME t{c.sec, c.usec};
        CKernel::Normalize(&t);
        EXPECT_EQ(t.sec, c.wantSec) << c.usec;
        EXPECT_EQ(t.usec, c.wantUsec) << c.usec;
    }
    CKernel::Normalize(nullptr);
}

TEST_F(KernelTest, TimeToStringGivesLocalTimeAndMicroseconds)
{
    TAG_AETIME t{static_cast<std::uint32_t>(UtcSeconds(2005, 3, 31, 10, 20, 30)), 500000};
    EXPECT_EQ(CKernel::TimeToString(t), "Thu Mar 31 10:20:30 2005\n.500000");
    TAG_AETIME first{0, 7};
    // The microseconds are printed as a plain number without leading zeros, so 7 gives ".7". The
    // day of the month does get a leading zero.
    EXPECT_EQ(CKernel::TimeToString(first), "Thu Jan 01 00:00:00 1970\n.7");
}

TEST_F(KernelTest, ShowFileErrorMapsEachCauseToItsText)
{
    CKernel kernel(Services(true));
    ASSERT_EQ(kernel.InitKernel(1, "", ""), 1);
    // The position in this table is the cause number. Cause 15 lies past the named ones and falls
    // back to the text of cause 0.
    const char* texts[] = {
        "Unknown error. (by default).", "Unspecified error", "File not found.",
        "Bad path to file.", "Too many open files.", "Access to file is denied.",
        "Invalid file handle used.", "Can't remove current directory.", "Directory full.",
        "Seek error.", "Hardware I/O error.", "SHARE.EXE was not loaded or file locked.",
        "Region locked.", "Disk full.", "End of file unexpected.", "Unknown error. (by default).",
    };
    // InitKernel has already asked about the missing default configuration, so only the increase
    // is counted.
    const std::size_t before = prompt.count();
    for (int cause = 0; cause <= 15; ++cause) {
        kernel.ShowFileError("/x/data.qrd", FileError(cause, 2, "/x/data.qrd"));
        const auto asked = prompt.questions().back();
        EXPECT_EQ(asked.text, std::string("Error accessing file /x/data.qrd \nOS err code = 2\n"
                                          "Description = ")
                                  + texts[cause])
            << cause;
        EXPECT_EQ(asked.type, plat::MB_OK | plat::MB_ICONERROR);
    }
    EXPECT_EQ(prompt.count(), before + 16);
    EXPECT_TRUE(ConsoleHas("Description = File not found."));
}

// Works on a kernel that was never initialized, so a failed allocation can be told at any time.
// The result 0 lets a caller return it directly as its own failure.
TEST_F(KernelTest, MemFailedShowsBytesAndLabel)
{
    CKernel kernel(Services(true));
    EXPECT_EQ(kernel.MemFailed("CGraphWnd::CreateBuffers", 4096), 0);
    EXPECT_EQ(prompt.questions().back().text,
              "Failed to allocate 4096 bytes of memory\nFailure point:CGraphWnd::CreateBuffers");
}

TEST_F(KernelTest, BoxFromAWorkerThreadIsShownOnTheUserInterfaceThread)
{
    CKernel kernel(Services(true, false, true));
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    // Hold the user-interface thread: the worker must not wait for it.
    messenger->postCall([&] {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return release; });
    });
    std::thread worker([&] { kernel.MemFailed("CDataMan::WriteData", 10); });
    // The test's thread runs no message loop at this point. If MemFailed waited for its box to be
    // answered, this join would never return.
    worker.join();
    EXPECT_EQ(prompt.count(), 0u);
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    // Pumping first runs the held call, which finds release already set, and then the box the
    // worker posted.
    EXPECT_TRUE(messenger->waitPumping([&] { return prompt.count() == 1; }, 10000));
}

// The operator at a box that stays open a while: its own loop goes on serving the calls posted
// to the user-interface thread, as a modal box does, and the first box stays open until the
// workers have asked for theirs.
class OpenBoxPrompt : public plat::IUserPrompt {
public:
    OpenBoxPrompt(plat::Messenger& messenger, std::function<void()> whileFirstOpen)
        : messenger_(messenger), whileFirstOpen_(std::move(whileFirstOpen))
    {
    }
    int messageBox(const std::string& text, const std::string&, unsigned) override
    {
        texts.push_back(text);
        // Counts the boxes open at the same moment. A box shown from inside another one's loop
        // would raise this to 2.
        deepest = std::max(deepest, ++open_);
        if (texts.size() == 1) {
            whileFirstOpen_();
            // The condition is never met, so the loop serves posted calls for the full 300 ms.
            // This gives a second box every chance to appear too early. Later boxes return at
            // once.
            messenger_.waitPumping([] { return false; }, 300);
        }
        --open_;
        return plat::IDOK;
    }

    std::vector<std::string> texts;
    int deepest = 0;

private:
    plat::Messenger& messenger_;
    std::function<void()> whileFirstOpen_;
    int open_ = 0;
};

TEST_F(KernelTest, BoxesFromWorkerThreadsShowOneAtATimeAndAnOpenFaultIsNotAskedAgain)
{
    // Pairs each cause with a fitting system error number, so the two kinds of failure differ in
    // both.
    const auto fail = [](CKernel& kernel, const char* label, int cause = FileError::diskFull) {
        kernel.ShowFileError(label, FileError(cause, cause == FileError::diskFull ? ENOSPC : EIO, label));
    };
    // The prompt has to exist before the kernel, yet its callback needs the kernel. The pointer is
    // filled in before the first worker starts, so the callback never finds it null.
    CKernel* shown = nullptr;
    OpenBoxPrompt open(*messenger, [&] {
        // The disk goes on failing on two workers while the first box is read: the same text
        // again, and another fault.
        std::thread data([&] {
            for (int i = 0; i < 50; ++i)
                fail(*shown, "Event data");
        });
        std::thread osc([&] { fail(*shown, "OnSdoMsg:Write", FileError::hardIO); });
        // These joins run on the user-interface thread, inside the open box. They return only
        // because ShowFileError posts its box and does not wait for it.
        data.join();
        osc.join();
        // And the program's own thread meets the full disk with another file while the box's
        // loop runs: the box open tells that fault already.
        fail(*shown, "Header");
    });
    KernelServices services = Services(true, false, true);
    services.prompt = &open;
    CKernel kernel(std::move(services));
    shown = &kernel;
    std::thread first([&] { fail(kernel, "Event data"); });
    first.join();
    EXPECT_TRUE(messenger->waitPumping([&] { return open.texts.size() == 2; }, 10000));
    // Once the first is closed, the other fault waiting; nothing else comes after.
    EXPECT_FALSE(messenger->waitPumping([&] { return open.texts.size() > 2; }, 300));
    // In all 53 failures are reported: the first, fifty repeats, one hardware error and one for
    // "Header". Only two boxes appear, because a full disk that is already on show is not told
    // again, even under another file name.
    ASSERT_EQ(open.texts.size(), 2u);
    EXPECT_EQ(open.texts[0].rfind("Error accessing file Event data", 0), 0u);
    EXPECT_EQ(open.texts[1].rfind("Error accessing file OnSdoMsg:Write", 0), 0u);
    EXPECT_EQ(open.deepest, 1);

    // A later failure, once no box is open, is shown again.
    std::thread later([&] { fail(kernel, "Header"); });
    later.join();
    EXPECT_TRUE(messenger->waitPumping([&] { return open.texts.size() == 3; }, 10000));
}

TEST_F(KernelTest, YesNoByStringId)
{
    CKernel kernel(Services(true));
    prompt.queueAnswer(plat::IDYES);
    prompt.queueAnswer(plat::IDNO);
    // The same string is asked twice. Yes comes back as 1 and No as 0.
    EXPECT_EQ(kernel.H_YesNoMsg(27), 1);
    EXPECT_EQ(kernel.H_YesNoMsg(27), 0);
    EXPECT_EQ(prompt.questions()[0].type, plat::MB_YESNO | plat::MB_ICONQUESTION);
}

TEST_F(KernelTest, UpdateMaxChanSizesTheWorkArrays)
{
    CKernel kernel(Services(true));
    ASSERT_EQ(kernel.InitKernel(1, "", ""), 1);
    calls.clear();
    kernel.H_UpdateMaxChan(0);
    EXPECT_EQ(kernel.m_HitCounters.size(), 3u);
    // Each channel has 61 history entries, so three channels make 183. The argument 0 does not set
    // the size; the count comes from the hardware.
    EXPECT_EQ(kernel.m_GainHistory.size(), 3u * 61);
    EXPECT_EQ(kernel.m_LastHitTime.size(), 3u);
    EXPECT_EQ(calls, (Calls{"ResizeArrays"}));
}

// Plays the file dialog. With no answer set it acts as cancelled and leaves the path alone;
// otherwise it puts the answer into the path.
class ScriptedChooser : public IFileChooser {
public:
    bool chooseFile(bool open, const std::string& filter, const std::string& ext,
                    std::filesystem::path& path) override
    {
        // Recorded before the path is overwritten, because the same argument brings the starting
        // path in and takes the choice out.
        asked.push_back({open, filter, ext, path});
        if (!answer)
            return false;
        path = *answer;
        return true;
    }
    struct Ask {
        bool open;
        std::string filter;
        std::string extension;
        std::filesystem::path start;
    };
    std::optional<std::filesystem::path> answer;
    std::vector<Ask> asked;
};

TEST_F(KernelTest, QueryCfgFileOnlyChoosesThePath)
{
    ScriptedChooser chooser;
    auto services = Services(true);
    services.chooser = &chooser;
    CKernel kernel(services);
    ASSERT_EQ(kernel.InitKernel(1, dir / "a.cfg", ""), 1);
    // No answer is set yet, so this is a cancelled dialog: the result is 0 and the path stays.
    EXPECT_EQ(kernel.QueryCfgFile(), 0);
    EXPECT_EQ(kernel.GetConfigMan()->GetPath(), dir / "a.cfg");
    chooser.answer = dir / "b.cfg";
    EXPECT_EQ(kernel.QueryCfgFile(), 1);
    EXPECT_EQ(kernel.GetConfigMan()->GetPath(), dir / "b.cfg");
    ASSERT_EQ(chooser.asked.size(), 2u);
    EXPECT_TRUE(chooser.asked[0].open);
    EXPECT_EQ(chooser.asked[0].start, dir / "a.cfg");
    EXPECT_EQ(chooser.asked[0].extension, "*.cfg");
    EXPECT_EQ(chooser.asked[0].filter,
              "Configuration files (*.cfg) | *.cfg | All files ( *.* ) | *.* | |");
    // Only the stored path changes. The chosen file is neither created nor needs to exist, and
    // loading it is a separate step.
    EXPECT_FALSE(std::filesystem::exists(dir / "b.cfg"));
}

TEST_F(KernelTest, QueryStartSetsTheStartPreparedFlagOrLogsTheFailure)
{
    struct Refusing : IdleDataManager {
        bool QueryStart() override { return false; }
    };
    {
        CKernel kernel(Services(true));
        ASSERT_EQ(kernel.InitKernel(1, "", ""), 1);
        kernel.H_QueryStart();
        EXPECT_EQ(kernel.m_bNewMeas, 1);
    }
    auto services = Services(true);
    services.createDataManager = [](CKernel&) { return std::make_unique<Refusing>(); };
    CKernel kernel(services);
    ASSERT_EQ(kernel.InitKernel(1, "", ""), 1);
    kernel.H_QueryStart();
    EXPECT_EQ(kernel.m_bNewMeas, 0);
    // A refusal clears nothing and raises no error to the caller; the zero flag and this line are
    // how it shows.
    EXPECT_TRUE(ConsoleHas("DataManager: DataManager failed on Query Start."));
}

TEST_F(KernelTest, MiscServices)
{
    CKernel kernel(Services(true));
    ASSERT_EQ(kernel.InitKernel(1, "", ""), 1);
    // A folder counts as existing, just as a file does.
    EXPECT_EQ(CKernel::IsFileExist(dir.path()), 1);
    EXPECT_EQ(CKernel::IsFileExist(dir / "nothing"), 0);
    kernel.L_DirectMsg("DATAMAN:", "ready", 1);
    EXPECT_TRUE(ConsoleHas("DATAMAN:ready"));
    kernel.ChangeTray(1, 1);
    EXPECT_EQ(console->TrayState(), 1);
    EXPECT_TRUE(console->IsShown());
    kernel.SetHelpFile(std::string(300, 'h'));
    // A path is kept whole, however long.
    EXPECT_EQ(kernel.m_szHelpFile, std::filesystem::path(std::string(300, 'h')));
    kernel.WriteReportStr("text");
    // The call names no list, so the default 0 must reach the hardware.
    EXPECT_EQ(calls.back(), "Report 0 text");
    EXPECT_EQ(kernel.m_crAxisBack, 0x707000u);
    EXPECT_EQ(kernel.m_crGraphBack, 0xC0C0C0u);
    EXPECT_EQ(kernel.m_nOscGroups, 8);
}

} // namespace
