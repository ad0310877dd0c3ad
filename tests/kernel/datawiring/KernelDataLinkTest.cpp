// The data manager inside a real kernel object: notifications reach the main frame through
// the kernel, limits stop through the kernel's stop, and write failures set its flags.
#include "WaitUntil.h"
#include "kernel/console/CConsoleLog.h"
#include "kernel/core/CKernel.h"
#include "kernel/managers/IHardwareManager.h"
#include "kernel/core/KernelNotify.h"
#include "kernel/data/DataManCodes.h"
#include "kernel/datawiring/CKernelDataLink.h"
#include "tests/kernel/data/DataFakes.h"
#include "platform/BinaryFile.h"
#include "platform/LoopMessenger.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

// Hardware side of the kernel reduced to fixed answers; the one thing it records is how many times
// the kernel asked for a stop. The counter is atomic because a stop may reach it from another
// thread than the one that reads it.
class StubHardwareManager : public IHardwareManager {
public:
    void InitHardware() override {}
    void GoOffLine() override {}
    bool StartHardware() override { return true; }
    int QueryExit() override { return 1; }
    void PrepareNewMeas(int, int) override {}
    void StopSystem() override { ++stops; }
    bool IsAutoSaveCfg() const override { return false; }
    void SaveConfigBlocks() override {}
    int OpenConfig() override { return 1; }
    void WriteReportStr(const std::string&, int) override {}
    void WriteReportLine(std::uint32_t) override {}
    // Agrees with the two channels that TwoChannels gives the data manager.
    unsigned GetMaxChannel() const override { return 2; }
    COrvaneHard* GetModel() override { return nullptr; }
    std::atomic<int> stops{0};
};

// Two channels of the data manager's usual test double.
class TwoChannels : public datatest::FakeHardware {
public:
    TwoChannels()
    {
        channels = 2;
        maxAmplitude = 8000;
        startTime = {};
        rangeHigh = 0;
    }
};

// Builds a real kernel through its service factories and keeps raw pointers to the parts it makes,
// so that tests can look inside. Each test starts with a measurement already prepared and two
// notices already recorded.
class KernelDataLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable string, and dir
        // is taken from it only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "ae-link-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;

        KernelServices services;
        services.messenger = &messenger;
        services.prompt = &prompt;
        services.currentFolder = dir;
        // Ownership leaves with the returned unique_ptr; the raw pointer kept here, as in the two
        // factories below, is good only while the kernel holds the object.
        services.createConsole = [this] {
            auto log = std::make_unique<CConsoleLog>();
            console = log.get();
            return log;
        };
        services.createHardware = [this](CKernel&) {
            auto h = std::make_unique<StubHardwareManager>();
            hardwareManager = h.get();
            return h;
        };
        services.createDataManager = [this](CKernel& k) {
            CKernelDataLink::Parts parts;
            parts.messenger = &messenger;
            parts.hardware = &hardware;
            // Read anew at every call, so a change of state would be seen without rebuilding the
            // link.
            parts.systemState = [this] { return state.load(); };
            auto l = std::make_unique<CKernelDataLink>(k, parts);
            link = l.get();
            return l;
        };
        kernel = std::make_unique<CKernel>(services);
        ASSERT_EQ(kernel->InitKernel(0, dir / "none.cfg", ""), 1);
        frame = messenger.createTarget([this](std::uint32_t msg, plat::Messenger::WParam code,
                                              plat::Messenger::LParam lParam) {
            if (msg == WM_KERNEL_NOTIFY) {
                // The handler may run on the messenger's thread while a test reads the list.
                std::lock_guard guard(mutex);
                notices.push_back({static_cast<int>(code), static_cast<int>(lParam)});
            }
            return plat::Messenger::LResult(1);
        });
        // Must come before the next two calls: their notices, KN_UPDATEMAXCHAN and KN_READYLOC,
        // open every expected list.
        kernel->SetNotifyWnd(frame, WM_KERNEL_NOTIFY);
        kernel->H_UpdateMaxChan(1);
        kernel->H_QueryStart();
    }

    void TearDown() override
    {
        // The kernel goes first, while the messenger, prompt and hardware it was given pointers to
        // still exist.
        kernel.reset();
        std::filesystem::remove_all(dir);
    }

    // Hands out a copy, so callers compare it without holding the mutex.
    std::vector<std::pair<int, int>> Notices()
    {
        std::lock_guard guard(mutex);
        return notices;
    }

    bool ConsoleHas(const std::string& text) const
    {
        for (const auto& line : console->Lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    // The prompt outlives the messenger, whose UI thread may still be showing a box.
    plat::ScriptedPrompt prompt;
    plat::LoopMessenger messenger;
    TwoChannels hardware;
    std::atomic<int> state{SYSTEM_RUNNING};
    std::filesystem::path dir;
    std::unique_ptr<CKernel> kernel;
    CKernelDataLink* link = nullptr;
    StubHardwareManager* hardwareManager = nullptr;
    CConsoleLog* console = nullptr;
    plat::Messenger::Handle frame = 0;
    std::mutex mutex;
    std::vector<std::pair<int, int>> notices;
};

} // namespace

TEST_F(KernelDataLinkTest, QueryStartPreparesTheMeasurementAndTellsTheFrame)
{
    // The test acts no further: SetUp's H_QueryStart has done everything checked here.
    EXPECT_EQ(kernel->m_bNewMeas.load(), 1);
    EXPECT_EQ(link->DataMan().ChannelCount(), 2u);
    EXPECT_EQ(link->DataMan().MaxAmplitude(), 8000);
    EXPECT_EQ(Notices(), (std::vector<std::pair<int, int>>{{KN_UPDATEMAXCHAN, 0}, {KN_READYLOC, 0}}));
}

TEST_F(KernelDataLinkTest, TheTimeLimitStopsThroughTheKernel)
{
    CDataMan& dm = link->DataMan();
    ASSERT_TRUE(dm.D_SetRealLimitTime(0, 1, 1000000)); // 3 cycles
    dm.D_SetIsType(1, 0, 0, 0, 0);
    BinaryFile file(dir / "m.qrd", BinaryFile::Mode::CreateRead);
    file.write("HDR!", 4);
    link->D_SetDataFilePtr(&file);
    {
        // One lock covers the record and all three cycle ends, so no other holder of it sees the
        // cycles half counted.
        std::lock_guard guard(dm.Lock());
        TAG_EV_DATA_OUT hit{};
        hit.channel = 1;
        dm.WriteRecord(&hit, KIND_EV_DATA);
        for (int i = 0; i < 3; ++i)
            dm.OnCycleEnd(0);
    }
    // The stop may finish on another thread, hence the wait. Six is SetUp's two notices,
    // KN_READYNEW for cycles one and two, then KN_STOPLOC and KN_STOPSYSTEM for the third.
    ASSERT_TRUE(WaitUntil([&] { return Notices().size() == 6; }));
    // The last cycle ends the location before the stop.
    const std::vector<std::pair<int, int>> expected = {{KN_UPDATEMAXCHAN, 0}, {KN_READYLOC, 0},
                                                       {KN_READYNEW, 0},      {KN_READYNEW, 0},
                                                       {KN_STOPLOC, 0},       {KN_STOPSYSTEM, 0}};
    EXPECT_EQ(Notices(), expected);
    // The kernel's stop ended the data manager's measurement: the hit is in the file.
    EXPECT_EQ(hardwareManager->stops.load(), 1);
    // The 4 bytes of "HDR!", then one record of 56: 4 bytes ahead of the hit and the 52 of the hit
    // itself.
    EXPECT_EQ(file.length(), 4u + 56u);
    EXPECT_FALSE(dm.IsLimitReached());
}

TEST_F(KernelDataLinkTest, AFailedWriteSetsTheDiskFullFlagAndReportsOnTheConsole)
{
    {
        // Closed again at once; the file only has to exist for the read-only opening below.
        BinaryFile create(dir / "ro.qrd", BinaryFile::Mode::Create);
    }
    BinaryFile file(dir / "ro.qrd", BinaryFile::Mode::Read); // writes fail
    link->D_SetDataFilePtr(&file);
    CDataMan& dm = link->DataMan();
    {
        std::lock_guard guard(dm.Lock());
        TAG_EV_DATA_OUT hit{};
        // Nothing here flushes or stops, so the write must be tried from within this loop: 293
        // records of 56 bytes make 16408 bytes.
        for (int i = 0; i < 293; ++i)
            dm.WriteRecord(&hit, KIND_EV_DATA);
    }
    EXPECT_EQ(kernel->m_bDiskFull.load(), 1);
    EXPECT_TRUE(ConsoleHas("Event data"));
    // The buffer ends up empty although the write failed, so the records are not held for another
    // try.
    EXPECT_EQ(dm.BufferedWords(), 0u);
}
