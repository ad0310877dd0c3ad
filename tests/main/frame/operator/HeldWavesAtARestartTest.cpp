// A limit's restart holds the hits after the limit, and their waveforms, for its next files.
// When those files never take them (the session ends while they wait for the modules, or the
// disk has no room for their heads at the start), the hits and their waveforms are told as
// not written. A restart whose waveform head found no room records its data alone: the
// waveforms it does not hold are told, and those of the hits its next restart carries go into
// that restart's waveform file. Every waveform the modules sent is in a file or told, once.
#include "HeadLengths.h"
#include "OperatorTest.h"
#include "tests/main/frame/HeldPrompt.h"
#include "tests/support/FullDisk.h"

#include "common/CfgText.h"
#include "common/CMsgMan.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/BinaryFile.h"
#include "platform/ScriptedPrompt.h"
#include "platform/SessionEnd.h"
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"


#include <csignal>
#include <iostream>
#include <memory>
#include <regex>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

enum class NextFiles {
    LeftBySessionEnd,
    WithoutRoomForTheirHeads,
    WithoutRoomForTheWaveformHead,
    WithoutRoomForTheHeldHits
};

const char* NextFilesName(NextFiles c)
{
    switch (c) {
    case NextFiles::LeftBySessionEnd: return "LeftBySessionEnd";
    case NextFiles::WithoutRoomForTheirHeads: return "WithoutRoomForTheirHeads";
    case NextFiles::WithoutRoomForTheWaveformHead: return "WithoutRoomForTheWaveformHead";
    case NextFiles::WithoutRoomForTheHeldHits: return "WithoutRoomForTheHeldHits";
    }
    return "?";
}

void PrintTo(NextFiles c, std::ostream* out) { *out << NextFilesName(c); }

class HeldWavesAtARestartTest : public OperatorTest, public ::testing::WithParamInterface<NextFiles> {
protected:
    static constexpr std::uint32_t kPulses = 2500;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4866));
        CMainApp::Options options = ProgramOptions();
        options.prompt = &held;
        ASSERT_NO_FATAL_FAILURE(Restart(std::move(options)));
    }

    void TearDown() override
    {
        OperatorTest::TearDown();
        disk.reset();
    }

    fs::path File(int n, const char* extension) const
    {
        return DataFolder() / ("Tank#0" + std::to_string(n) + "." + extension);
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

    // The operator's Stop question stays open from before the limit until the restart has
    // made Tank#06's files, which wait for the modules; then `atTheRestart` runs, the question
    // stays open until `released`, and the answer is No.
    void MeetTheRestart(const std::function<void()>& atTheRestart, const std::function<bool()>& released)
    {
        CKernel& kernel = program->Kernel();
        bool met = false;
        held.Add({"Are you sure you want to stop system work?", {},
                  [&] {
                      if (!met && DataNameInHeader() == "Tank#06.qrd" && kernel.GetSystemState() == 0u) {
                          met = true;
                          atTheRestart();
                      }
                      return met && released();
                  },
                  plat::IDNO, 60000});
        emu::HitOptions hits;
        hits.channels = 1;
        hits.modulesPerBoard = kChannels;
        hits.ratePerChannel = 1500;
        hits.averagePeriodMs = 500;
        hits.seed = 17;
        hits.waveformEveryHits = 1;
        hits.waveformSamples = 100;
        emulator->startHits(hits);
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > 300; }, kTimeoutMs));
        ASSERT_LT(kernel.H_GetSumEvents(), kPulses);
        Trigger(main_cmd::Stop);
        ASSERT_TRUE(met) << Questions() << KernelConsole(kernel);
    }

    HeldPrompt held{prompt};
    std::unique_ptr<FullDisk> disk;
};

TEST_P(HeldWavesAtARestartTest, EveryWaveformSentIsInAFileOrToldOnce)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(StartWithRestart());
    if (GetParam() == NextFiles::LeftBySessionEnd) {
        // The desktop session ends the program while the restart's files wait for the modules.
        ASSERT_NO_FATAL_FAILURE(MeetTheRestart([] { ::kill(::getpid(), SIGTERM); },
                                               [&] { return SessionEnd::Begun() && !Enabled(main_cmd::Stop); }));
    } else if (GetParam() == NextFiles::WithoutRoomForTheirHeads) {
        // The disk fills once the restart has tried its heads: at the start they do not fit.
        ASSERT_NO_FATAL_FAILURE(MeetTheRestart(
            [&] { disk = std::make_unique<FullDisk>(DataFolder(), DataHeadLength(File(5, "qrd")) / 2); },
            [] { return true; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Enabled(main_cmd::Stop) && !Enabled(main_cmd::Start); }, 60000))
            << Questions() << KernelConsole(kernel);
    } else if (GetParam() == NextFiles::WithoutRoomForTheHeldHits) {
        // Room for both heads and no more: the hits held since the limit, which go into the
        // data file first, do not fit, and the data file takes nothing after its head.
        ASSERT_NO_FATAL_FAILURE(MeetTheRestart(
            [&] {
                const std::uint64_t heads = DataHeadLength(File(5, "qrd")) + OscHeadLength(File(5, "osc"));
                disk = std::make_unique<FullDisk>(DataFolder(), heads + 16);
            },
            [] { return true; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 1u && AskedStartingWith("Error accessing file"); },
                                    60000))
            << Questions() << KernelConsole(kernel);
        emulator->stopHits();
        (void)QTest::qWaitFor([&] { return kernel.H_GetSumEvents() + kPulses == emulator->hitsSent(); }, 10000);
    } else {
        // Room for the data head only: Tank#06 records its data alone. The disk has room again
        // before its limit, and the next restart records both files into Tank#07.
        ASSERT_NO_FATAL_FAILURE(MeetTheRestart(
            [&] { disk = std::make_unique<FullDisk>(DataFolder(), DataHeadLength(File(5, "qrd")) + 64); },
            [] { return true; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 1u && kernel.H_GetSumEvents() > 100; },
                                    60000))
            << Questions() << KernelConsole(kernel);
        ASSERT_TRUE(AskedStartingWith("Error accessing file " + File(6, "osc").string())) << Questions();
        disk.reset();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return DataNameInHeader() == "Tank#07.qrd" && kernel.GetSystemState() == 1u && kernel.D_GetSDONum() > 0; },
            60000))
            << Questions() << KernelConsole(kernel);
        emulator->stopHits();
        (void)QTest::qWaitFor([&] { return kernel.H_GetSumEvents() + 2 * kPulses == emulator->hitsSent(); }, 10000);
    }
    emulator->stopHits();
    const std::uint64_t sent = emulator->waveformsSent();
    const std::uint64_t hitsSent = emulator->hitsSent();
    // The program ends here in both cases: what it tells it tells before the end.
    program->EndSession();
    const std::uint64_t told = WavesTold();
    const std::uint64_t hitsTold = HitsToldAsNotWritten(kernel);
    const std::string console = KernelConsole(kernel);
    Quit();
    disk.reset();
    std::uint64_t inFiles = 0, hitsInFiles = 0;
    for (int n : {5, 6, 7}) {
        if (!fs::exists(File(n, "qrd")))
            continue;
        const auto files = fs::exists(File(n, "osc")) ? MeasurementReadBack::Read(File(n, "qrd"), File(n, "osc"))
                                                      : MeasurementReadBack::ReadDataOnly(File(n, "qrd"));
        inFiles += files.waveforms;
        hitsInFiles += files.hitRecords;
        EXPECT_EQ(files.waveformsWithMarkedHit, files.waveforms) << File(n, "osc");
    }
    std::cout << hitsSent << " hits sent, " << hitsInFiles << " in the files, " << hitsTold << " told; " << sent
              << " waveforms sent, " << inFiles << " in the files, " << told << " told as not written\n";
    EXPECT_EQ(hitsInFiles + hitsTold, hitsSent) << console;
    EXPECT_EQ(inFiles + told, sent) << "every waveform sent is in a file or told as not written, once\n" << console;
}

INSTANTIATE_TEST_SUITE_P(Restarts, HeldWavesAtARestartTest,
                         ::testing::Values(NextFiles::LeftBySessionEnd, NextFiles::WithoutRoomForTheirHeads,
                                           NextFiles::WithoutRoomForTheWaveformHead, NextFiles::WithoutRoomForTheHeldHits),
                         [](const ::testing::TestParamInfo<NextFiles>& info) { return std::string(NextFilesName(info.param)); });

} // namespace
