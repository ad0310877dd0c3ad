// The operator clicks Pause on the tool bar while a measurement that records its waveforms
// restarts by itself at its pulse limit: as the restart stops the modules, or while its next
// files wait for them (the tool bar, brought up to date only when the program is idle, still
// offering Pause). The files after the restart record their waveforms as before, and the
// window's title names the file being recorded, through Pause and Continue after it.
#include "RestartCommandsTest.h"

#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <iostream>

namespace {

enum class PauseMoment { AsTheRestartStopsTheModules, WhileTheFilesWait };

const char* MomentName(PauseMoment moment)
{
    switch (moment) {
    case PauseMoment::AsTheRestartStopsTheModules: return "AsTheRestartStopsTheModules";
    case PauseMoment::WhileTheFilesWait: return "WhileTheFilesWait";
    }
    return "?";
}

void PrintTo(PauseMoment moment, std::ostream* out) { *out << MomentName(moment); }

class PauseAtARestartTest : public RestartCommandsTest, public ::testing::WithParamInterface<PauseMoment> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgramWithHeldPrompt(4870)); }

    std::string Title() const { return frame->windowTitle().toStdString(); }
    // The title of a measurement recording into Tank#`n`.
    ::testing::AssertionResult TitleNames(int n, bool paused) const
    {
        const std::string title = Title();
        const std::string file = File(n, "qrd").string();
        const bool names = title.find("Data collection - " + file) != std::string::npos;
        const bool saysPaused = title.find("PAUSED") != std::string::npos;
        if (names && saysPaused == paused)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the title \"" << title << "\" while " << Numbered(n, "qrd")
                                             << (paused ? " is paused" : " records");
    }
};

TEST_P(PauseAtARestartTest, TheFilesAfterTheRestartRecordTheirWaveformsUnderTheirOwnTitle)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(StartWithRestart());
    Trigger(main_cmd::OscStart);
    Trigger(main_cmd::OscRecord);
    if (GetParam() == PauseMoment::AsTheRestartStopsTheModules) {
        bool inTheStop = false;
        ASSERT_TRUE(ClickAsTheRestartStopsTheModules(main_cmd::Pause, inTheStop));
        std::cout << "Pause clicked " << (inTheStop ? "as the restart stopped the modules\n" : "after that\n");
    } else {
        // The program busy: the tool bar shows what it showed while the measurement ran.
        Menu().SetIdleInterval(0);
        bool clicked = false;
        ClicksWhen clicks([&] { return FilesWait(6); }, [&] { return clicked = ToolbarClick(main_cmd::Pause); });
        qApp->installEventFilter(&clicks);
        emulator->startHits(Hits(1500));
        const bool waited = QTest::qWaitFor([&] { return clicks.done; }, 60000);
        qApp->removeEventFilter(&clicks);
        Menu().SetIdleInterval(200);
        ASSERT_TRUE(waited && clicked) << Questions() << KernelConsole(kernel);
    }
    emulator->startHits(Hits(1500));
    ASSERT_TRUE(QTest::qWaitFor([&] { return RecordingInto(6) && kernel.H_GetSumEvents() > 100; }, 60000))
        << Questions() << KernelConsole(kernel);
    EXPECT_TRUE(TitleNames(6, false));
    // The operator pauses the measurement under way and continues it.
    ToolbarUpToDate();
    EXPECT_TRUE(ToolbarClick(main_cmd::Pause));
    EXPECT_EQ(kernel.GetSystemState(), 3u) << "Pause did not pause";
    EXPECT_TRUE(TitleNames(6, true));
    ToolbarUpToDate();
    EXPECT_TRUE(ToolbarClick(main_cmd::Pause));
    EXPECT_EQ(kernel.GetSystemState(), 1u) << "Continue did not continue";
    EXPECT_TRUE(TitleNames(6, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return RecordingInto(7) && kernel.H_GetSumEvents() > 100; }, 60000))
        << Questions() << KernelConsole(kernel);
    EXPECT_TRUE(TitleNames(7, false));
    EXPECT_EQ(kernel.GetSdoState(), 1u) << "the waveform capture did not go on after the restart";
    emulator->stopHits();
    (void)QTest::qWaitFor([&] { return kernel.H_GetSumEvents() + 2 * kPulses >= emulator->hitsSent(); }, 10000);
    Trigger(main_cmd::Stop);
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    for (int n = 6; n <= 7; ++n) {
        const auto files = MeasurementReadBack::Read(File(n, "qrd"), File(n, "osc"));
        std::cout << Numbered(n, "qrd") << ": " << files.hitRecords << " hits, " << files.waveforms << " waveforms\n";
        EXPECT_GT(files.waveforms, 0u) << Numbered(n, "osc") << " holds no waveform";
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, PauseAtARestartTest,
                         ::testing::Values(PauseMoment::AsTheRestartStopsTheModules, PauseMoment::WhileTheFilesWait),
                         [](const ::testing::TestParamInfo<PauseMoment>& info) {
                             return std::string(MomentName(info.param));
                         });

} // namespace
