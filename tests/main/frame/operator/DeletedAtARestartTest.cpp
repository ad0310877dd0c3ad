// A clean-up deletes the data file a limit's restart has just made, while it waits for the
// modules: the measurement records into the deleted file until its own limit, which restarts
// again. Whether the series goes on into the next files, or the desktop session ends the
// program at that next restart's stop, or as the deleted file starts (with modules so fast
// that the hits carried into it reach its limit at once, before the limit's notice has come),
// every hit the modules sent is in a file or told as not written, and so is every waveform.
#include "OperatorTest.h"

#include "common/CfgText.h"
#include "platform/SessionEnd.h"
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <QComboBox>
#include <QLineEdit>

#include <atomic>
#include <csignal>
#include <iostream>
#include <regex>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// When the desktop session ends the program.
enum class SessionEnds { Never, AtTheNextLimitsStop, AsTheDeletedFileStarts };

struct Case {
    SessionEnds end;
    // The modules send fast, on every channel: the hits after a limit, which the restart's
    // next file takes first, are more than its limit, and it reaches the limit at its start.
    bool burst;
    const char* name;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class DeletedAtARestartTest : public OperatorTest, public ::testing::WithParamInterface<Case> {
protected:
    std::uint32_t Pulses() const { return GetParam().burst ? 250 : 2500; }
    static constexpr std::uint32_t kStartCode = 20;
    static constexpr std::uint32_t kStopCode = 21;

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4877)); }

    void TearDown() override
    {
        emulator->journal().setObserver({});
        OperatorTest::TearDown();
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
                                .pulses = Pulses(), .restart = true}));
        ASSERT_NO_FATAL_FAILURE(StartWithChannelOneWaves());
    }
};

TEST_P(DeletedAtARestartTest, EveryHitAndWaveformSentIsInAFileOrToldOnce)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(StartWithRestart());
    // The modules hear the first limit's stop, then the start of the restart's files: Tank#06's
    // heads are written by then, and the file goes as the modules start. The session ends
    // there, or at the next limit's stop, where it is asked to.
    const SessionEnds end = GetParam().end;
    std::atomic<int> stops{0};
    std::atomic<bool> deleted{false};
    std::atomic<bool> signalled{false};
    emulator->journal().setObserver([&](const emu::JournalEntry& entry) {
        if (!entry.command || entry.command->type != emu::DecodedCommand::kDevice || entry.command->index != 0)
            return;
        if (entry.command->code() == kStopCode && ++stops == 2 && end == SessionEnds::AtTheNextLimitsStop &&
            !signalled.exchange(true))
            ::kill(::getpid(), SIGTERM);
        if (entry.command->code() == kStartCode && stops == 1 && fs::exists(File(6, "qrd")) && !deleted.exchange(true)) {
            fs::remove(File(6, "qrd"));
            if (end == SessionEnds::AsTheDeletedFileStarts && !signalled.exchange(true))
                ::kill(::getpid(), SIGTERM);
        }
    });
    emu::HitOptions hits;
    hits.channels = GetParam().burst ? kChannels : 1;
    hits.modulesPerBoard = kChannels;
    hits.ratePerChannel = GetParam().burst ? 5000 : 1500;
    hits.averagePeriodMs = 500;
    hits.seed = 17;
    hits.waveformEveryHits = GetParam().burst ? 20 : 1;
    hits.waveformSamples = 100;
    emulator->startHits(hits);
    if (end != SessionEnds::Never) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return SessionEnd::Begun(); }, 60000)) << Questions() << KernelConsole(kernel);
        emulator->stopHits();
    } else {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return DataNameInHeader() == "Tank#07.qrd" && kernel.GetSystemState() == 1u && kernel.D_GetSDONum() > 0; },
            60000))
            << Questions() << KernelConsole(kernel);
        emulator->stopHits();
        (void)QTest::qWaitFor([&] { return kernel.H_GetSumEvents() + 2 * Pulses() == emulator->hitsSent(); }, 10000);
        Trigger(main_cmd::Stop);
    }
    emulator->journal().setObserver({});
    ASSERT_TRUE(deleted) << "Tank#06.qrd was not there as the restart started the modules\n" << KernelConsole(kernel);
    // The program ends here in every case: what it tells it tells before the end.
    program->EndSession();
    const std::uint64_t hitsTold = HitsToldAsNotWritten(kernel);
    const std::uint64_t wavesTold = WavesTold();
    const std::string console = KernelConsole(kernel);
    Quit();
    // Counted once the program is gone: the frames the emulator had made before the modules
    // heard the stop go out until then.
    const std::uint64_t hitsSent = emulator->hitsSent();
    const std::uint64_t wavesSent = emulator->waveformsSent();
    // The waveform file of the deleted data file keeps its waveforms: they count as in a file.
    std::uint64_t hitsInFiles = 0, wavesInFiles = 0;
    for (int n = 5; n <= 9; ++n) {
        if (!fs::exists(File(n, "qrd")) && !fs::exists(File(n, "osc")))
            continue;
        const auto files = MeasurementReadBack::Read(File(n, "qrd"), File(n, "osc"));
        hitsInFiles += files.hitRecords;
        wavesInFiles += files.waveforms;
        if (n != 6)
            EXPECT_EQ(files.waveformsWithMarkedHit, files.waveforms) << File(n, "osc");
    }
    std::cout << hitsSent << " hits sent, " << hitsInFiles << " in the files, " << hitsTold << " told; " << wavesSent
              << " waveforms sent, " << wavesInFiles << " in the files, " << wavesTold << " told as not written\n";
    EXPECT_FALSE(fs::exists(File(6, "qrd")));
    EXPECT_EQ(hitsInFiles + hitsTold, hitsSent) << "every hit sent is in a file or told as not written, once\n"
                                                << console;
    EXPECT_EQ(wavesInFiles + wavesTold, wavesSent) << "every waveform sent is in a file or told as not written, once\n"
                                                   << console;
}

INSTANTIATE_TEST_SUITE_P(Restarts, DeletedAtARestartTest,
                         ::testing::Values(Case{SessionEnds::Never, false, "GoOn"},
                                           Case{SessionEnds::AtTheNextLimitsStop, false, "EndAtTheNextLimitsStop"},
                                           Case{SessionEnds::AtTheNextLimitsStop, true, "EndAtTheNextLimitsStopAfterABurst"},
                                           Case{SessionEnds::AsTheDeletedFileStarts, true, "EndAsTheDeletedFileStartsAfterABurst"}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
