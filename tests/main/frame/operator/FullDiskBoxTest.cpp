// The disk fills under a measurement that restarts at its pulse limit, while nobody is at the
// program. The waveform file's write fails, then the data file's, then the limit's restart
// finds no room for its heads: one fault, and the operator who comes back finds one box
// telling it, not a pile of them to click away one after the other. The console keeps a line
// for each file that failed.
#include "OperatorTest.h"
#include "tests/main/frame/HeldPrompt.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TickBox.h"

#include "main/frame/bars/CChannelPanelView.h"
#include "platform/ScriptedPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

class FullDiskBoxTest : public OperatorTest {
protected:
    static constexpr std::uint32_t kPulses = 2500;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4869));
        CMainApp::Options options = ProgramOptions();
        options.prompt = &held;
        ASSERT_NO_FATAL_FAILURE(Restart(std::move(options)));
    }

    void TearDown() override
    {
        OperatorTest::TearDown();
        disk.reset();
    }

    // New Measurement into Tank#05 with its waveform file, restarting at the pulse limit, every
    // waveform of channel 1 recorded: Start, OSC Start, OSC Record.
    void StartWithRestart()
    {
        ASSERT_NO_FATAL_FAILURE(
            NewMeasurementWith({.folder = DataFolder(), .dataName = "Tank#05.qrd", .oscName = "Tank#05.osc",
                                .pulses = kPulses, .restart = true}));
        ASSERT_NO_FATAL_FAILURE(StartWithChannelOneWaves());
    }

    std::size_t Count(const std::string& haystack, const std::string& needle) const
    {
        std::size_t n = 0;
        for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
            ++n;
        return n;
    }

    HeldPrompt held{prompt};
    std::unique_ptr<FullDisk> disk;
};

TEST_F(FullDiskBoxTest, TheDiskFillingBeforeALimitsRestartIsToldInOneBox)
{
    CKernel& kernel = program->Kernel();
    const std::string restartRefused = "Error accessing file " + (DataFolder() / "Tank#06.qrd").string();
    // The first box stays up until the series has ended: the restart found no room for its
    // heads and the modules are stopped.
    held.Add({"Error accessing file", {},
              [&] { return kernel.GetSystemState() == 0u && KernelConsole(kernel).find(restartRefused) != std::string::npos; },
              plat::IDOK, 60000});
    ASSERT_NO_FATAL_FAILURE(StartWithRestart());
    emu::HitOptions hits;
    hits.channels = 1;
    hits.modulesPerBoard = kChannels;
    hits.ratePerChannel = 1500;
    hits.averagePeriodMs = 500;
    hits.seed = 17;
    hits.waveformEveryHits = 1;
    hits.waveformSamples = 100;
    emulator->startHits(hits);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > 1200; }, kTimeoutMs));
    ASSERT_LT(kernel.H_GetSumEvents(), kPulses);
    disk = std::make_unique<FullDisk>(DataFolder(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.Open() == 0 && !prompt.questions().empty(); }, 60000)) << Questions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0u; }, kTimeoutMs)) << Questions();
    emulator->stopHits();
    const std::string console = KernelConsole(kernel);
    EXPECT_GE(Count(console, "Disk full."), 2u) << "the console keeps every file's failure\n" << console;
    EXPECT_NE(console.find(restartRefused), std::string::npos) << console;
    std::size_t boxes = 0;
    for (const auto& question : prompt.questions())
        boxes += question.text.find("Disk full.") != std::string::npos;
    EXPECT_EQ(boxes, 1u) << "one full disk, one box\n" << Questions();
    Quit();
}

} // namespace
