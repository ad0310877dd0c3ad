// The operator switches the waveforms on (OSC Start, then OSC Record) on the tool bar while a
// measurement with automatic restart at its pulse limit goes through a restart: OSC Start as
// the restart stops the modules, or while its next files wait for them, and OSC Record while
// they wait. The buttons are offered then, and what the operator switched on holds in every
// file after it: every waveform the modules send from then on is in a file or told as not
// written.
#include "RestartCommandsTest.h"

#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <iostream>

namespace {

enum class OscStartMoment { AsTheRestartStopsTheModules, WhileTheFilesWait };

const char* MomentName(OscStartMoment moment)
{
    switch (moment) {
    case OscStartMoment::AsTheRestartStopsTheModules: return "AsTheRestartStopsTheModules";
    case OscStartMoment::WhileTheFilesWait: return "WhileTheFilesWait";
    }
    return "?";
}

void PrintTo(OscStartMoment moment, std::ostream* out) { *out << MomentName(moment); }

class OscRecordAtARestartTest : public RestartCommandsTest, public ::testing::WithParamInterface<OscStartMoment> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgramWithHeldPrompt(4868)); }
};

TEST_P(OscRecordAtARestartTest, TheWaveformsSwitchedOnAsTheFilesWaitAreInTheFilesAfter)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(StartWithRestart());
    if (GetParam() == OscStartMoment::AsTheRestartStopsTheModules) {
        bool inTheStop = false;
        ASSERT_TRUE(ClickAsTheRestartStopsTheModules(main_cmd::OscStart, inTheStop));
        std::cout << "OSC Start clicked " << (inTheStop ? "as the restart stopped the modules\n" : "after that\n");
    } else {
        emulator->startHits(Hits(1500));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return FilesWait(6); }, 60000)) << Questions() << KernelConsole(kernel);
    // The modules send nothing while the files wait: the waveforms sent so far came before
    // the operator switched the recording on.
    ToolbarUpToDate();
    if (GetParam() == OscStartMoment::WhileTheFilesWait)
        EXPECT_TRUE(ToolbarClick(main_cmd::OscStart)) << "OSC Start not offered while the files wait";
    ToolbarUpToDate();
    const std::uint64_t sentBefore = emulator->waveformsSent();
    EXPECT_TRUE(ToolbarClick(main_cmd::OscRecord)) << "OSC Record not offered while the files wait";
    EXPECT_TRUE(FilesWait(6)) << "clicked after the restart had started";
    EXPECT_TRUE(Checked(main_cmd::OscRecord)) << "OSC Record not shown pressed";
    emulator->startHits(Hits(1500));
    ASSERT_TRUE(QTest::qWaitFor([&] { return RecordingInto(8) && kernel.H_GetSumEvents() > 100; }, 60000))
        << Questions() << KernelConsole(kernel);
    EXPECT_TRUE(Checked(main_cmd::OscRecord)) << "OSC Record no longer shown pressed";
    emulator->stopHits();
    // What the modules sent is in: the files before hold their limits, this one the rest.
    (void)QTest::qWaitFor([&] { return kernel.H_GetSumEvents() + 3 * kPulses >= emulator->hitsSent(); }, 10000);
    Trigger(main_cmd::Stop);
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    const std::uint64_t sent = emulator->waveformsSent() - sentBefore;
    const std::uint64_t told = WavesTold();
    std::uint64_t inFiles = 0;
    for (int n = 5; n <= 8; ++n) {
        const auto files = MeasurementReadBack::Read(File(n, "qrd"), File(n, "osc"));
        std::cout << Numbered(n, "qrd") << ": " << files.hitRecords << " hits, " << files.waveforms << " waveforms\n";
        inFiles += files.waveforms;
        if (n >= 6)
            EXPECT_GT(files.waveforms, 0u) << Numbered(n, "osc") << " holds no waveform";
    }
    std::cout << sent << " waveforms sent after OSC Record, " << inFiles << " in the files, " << told
              << " told as not written\n";
    EXPECT_EQ(inFiles + told, sent) << "every waveform sent after OSC Record is in a file or told, once\n"
                                    << KernelConsole(kernel);
}

INSTANTIATE_TEST_SUITE_P(Moments, OscRecordAtARestartTest,
                         ::testing::Values(OscStartMoment::AsTheRestartStopsTheModules, OscStartMoment::WhileTheFilesWait),
                         [](const ::testing::TestParamInfo<OscStartMoment>& info) {
                             return std::string(MomentName(info.param));
                         });

} // namespace
