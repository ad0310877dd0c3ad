// The kernel as the shared library builds it for a program: the real driver, the kernel's own
// data manager, the program's messaging and boxes.
#include "TempDir.h"
#include "kernel/console/CConsoleLog.h"
#include "kernel/core/CKernel.h"
#include "kernel/datawiring/CKernelDataLink.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/data/DataRecords.h"
#include "kernel/lib/KernelFactory.h"
#include "platform/BinaryFile.h"
#include "platform/LoopMessenger.h"
#include "platform/RecordingSoundPlayer.h"
#include "platform/ScriptedPrompt.h"
#include "common/CfgText.h"
#include "common/TagAlarm.h"
#include "tests/platform/WavBuilder.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class KernelFactoryTest : public ::testing::Test {
protected:
    KernelFactory::Options Options()
    {
        KernelFactory::Options o;
        o.messenger = &messenger;
        o.prompt = &prompt;
        o.currentFolder = dir.path();
        o.createConsole = [this] {
            auto log = std::make_unique<CConsoleLog>();
            console = log.get();
            return log;
        };
        return o;
    }

    // Runs on the user-interface thread and waits for it, as the program's own calls do.
    void OnUi(const std::function<void()>& call)
    {
        const auto target = messenger.createTarget([&call](std::uint32_t, plat::Messenger::WParam,
                                                           plat::Messenger::LParam) {
            call();
            return plat::Messenger::LResult(1);
        });
        messenger.send(target, 0x400, 0, 0);
        messenger.destroyTarget(target);
    }

    bool ConsoleHas(const std::string& text) const
    {
        if (console == nullptr)
            return false;
        for (const auto& line : console->Lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    TempDir dir;
    plat::ScriptedPrompt prompt;
    plat::LoopMessenger messenger;
    CConsoleLog* console = nullptr;
};

} // namespace

TEST_F(KernelFactoryTest, OffLineTheKernelRunsOnItsOwnDataManagerAndHardwareModel)
{
    KernelFactory factory(Options());
    CKernel& kernel = factory.Kernel();
    EXPECT_EQ(factory.DataLink(), nullptr);
    ASSERT_EQ(kernel.InitKernel(1, dir / "none.cfg", ""), 1);

    ASSERT_NE(factory.DataLink(), nullptr);
    EXPECT_EQ(kernel.GetDataManPtr(), static_cast<IDataManager*>(factory.DataLink()));
    EXPECT_EQ(kernel.GetDataExports(), static_cast<IDataManagerExports*>(factory.DataLink()));
    EXPECT_NE(kernel.GetHardPtr(), nullptr);
    EXPECT_EQ(kernel.IsOffline(), 1);
    // The data-file loaders are wired: an empty data file is read to its end, where a kernel
    // without a data manager would refuse it.
    {
        BinaryFile empty(dir / "empty.qrd", BinaryFile::Mode::CreateRead);
        kernel.m_bLoading = 1;
        EXPECT_EQ(kernel.D_LoadData(&empty, 0, 0, nullptr, 0), 1);
        EXPECT_EQ(kernel.m_bDataLoaded.load(), 1);
    }
    EXPECT_EQ(kernel.QueryExit(), 1);
}

TEST_F(KernelFactoryTest, OnLineWithNoDevicesTheStartFailsCleanly)
{
    KernelFactory factory(Options());
    CKernel& kernel = factory.Kernel();
    int result = -1;
    OnUi([&] { result = kernel.InitKernel(0, dir / "none.cfg", ""); });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(ConsoleHas("Hardware final initialization failed."));
    // The kernel is still whole and is freed with its driver adapters.
    EXPECT_NE(factory.DataLink(), nullptr);
}

TEST_F(KernelFactoryTest, WithoutMessagingTheKernelRunsHeadlessAndReadsADataFile)
{
    KernelFactory::Options o = Options();
    o.messenger = nullptr;
    KernelFactory factory(o);
    CKernel& kernel = factory.Kernel();
    ASSERT_EQ(kernel.InitKernel(1, dir / "none.cfg", ""), 1);
    ASSERT_NE(factory.DataLink(), nullptr);
    EXPECT_EQ(kernel.IsOffline(), 1);

    // One board of two channels, as a configuration would give them.
    COrvaneHard& hard = *kernel.GetHardPtr();
    hard.SetBoardTables({3}, {3}, {2}, {1}, {0}, {0});
    hard.RebuildChannels(2);
    kernel.H_UpdateMaxChan(0);
    ASSERT_EQ(kernel.H_GetMaxChannel(), 2u);

    // A data file of three hits, the last on a channel the configuration lacks.
    std::vector<std::uint8_t> bytes;
    auto addHit = [&bytes](std::uint16_t channel, std::uint32_t sec) {
        TAG_EV_DATA_OUT hit{};
        hit.channel = channel;
        hit.sec = sec;
        hit.amplitude = 100;
        hit.duration = 10;
        const std::uint32_t tag = KIND_EV_DATA | std::uint32_t(sizeof hit) << 16;
        const auto* t = reinterpret_cast<const std::uint8_t*>(&tag);
        const auto* b = reinterpret_cast<const std::uint8_t*>(&hit);
        bytes.insert(bytes.end(), t, t + sizeof tag);
        bytes.insert(bytes.end(), b, b + sizeof hit);
    };
    addHit(1, 1000);
    addHit(1, 1000);
    addHit(0, 1001);
    addHit(7, 1001);
    TempDir::WriteAll(dir / "hits.qrd", bytes);
    BinaryFile file(dir / "hits.qrd", BinaryFile::Mode::Read);
    kernel.m_bLoading = 1;
    kernel.m_nReadSpeed = 9;
    EXPECT_EQ(kernel.D_LoadData(&file, 0, 0, nullptr, 0), 1);
    EXPECT_EQ(kernel.m_bDataLoaded.load(), 1);
    ASSERT_EQ(kernel.m_HitCounters.size(), 2u);
    EXPECT_EQ(kernel.m_HitCounters[0], 1u);
    EXPECT_EQ(kernel.m_HitCounters[1], 2u);
    EXPECT_EQ(kernel.QueryExit(), 1);
}

TEST_F(KernelFactoryTest, AlarmSoundsPlayThroughTheProgramsPlayer)
{
    TempDir::WriteAll(dir / "bell.wav", WavBuilder().format().data(100).build());
    plat::RecordingSoundPlayer player;
    KernelFactory::Options options = Options();
    options.soundPlayer = &player;
    KernelFactory factory(options);
    CKernel& kernel = factory.Kernel();
    ASSERT_EQ(kernel.InitKernel(1, dir / "none.cfg", ""), 1);
    // An alarm on the system event 42 with its sound; the event fires it.
    TAG_ALARM alarm{};
    alarm.enabled = 1;
    alarm.playSound = 1;
    alarm.cond[0].key = 42;
    alarm.cond[0].enabled = 1;
    const std::u16string path = (dir / "bell.wav").u16string();
    WriteCfgText(path.c_str(), alarm.soundFile, sizeof alarm.soundFile);
    OnUi([&] {
        ASSERT_EQ(kernel.H_UpdateAlarmStorage(1, &alarm), 1);
        kernel.H_SetSound(1);
        EXPECT_NE(kernel.H_CommandProcessing(42), 0);
    });
    ASSERT_TRUE(WaitUntil([&] { return !player.requests().empty(); }, 5));
    EXPECT_TRUE(player.requests()[0].accepted);
    OnUi([&] { kernel.H_SetSound(0); });
}
