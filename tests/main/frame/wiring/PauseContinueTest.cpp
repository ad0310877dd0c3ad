// Pause and Continue from the menu during a measurement against the module emulator: the
// modules stop while the system is paused and their clock runs on; after Continue their hits
// are decoded and written again at once. The data file holds every hit the emulator sent.
#include "MeasuringFrameTest.h"

#include "main/graphs/CGraphWnd.h"
#include "main/graphs/COnlineParamWnd.h"

#include <QTest>

namespace {

// Longer than two averaging intervals: the modules' time then lies beyond the window of the
// interval the pause froze.
constexpr int kPauseMs = 4000;
constexpr int kRunMs = 3000;
constexpr std::uint64_t kRatePerChannel = 100;
constexpr int kHitsPerChannel = 7;

class PauseContinueTest : public MeasuringFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 6262)); }
};

TEST_F(PauseContinueTest, EveryHitSentBeforeThePauseAndAfterContinueIsInTheFile)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();
    frame->ToggleGraphWindow(kHitsPerChannel, 1);
    ASSERT_NO_FATAL_FAILURE(PrepareAndStart(*frame, kernel, {"Pause.qrd", {}}));
    StartHits(kRatePerChannel);
    QTest::qWait(kRunMs);

    QAction* pause = FindAction(*frame, "&Pause");
    ASSERT_TRUE(Enabled(*frame, pause));
    pause->trigger();
    ASSERT_EQ(kernel.GetSystemState(), 3u);
    EXPECT_TRUE(frame->windowTitle().endsWith(" - SYSTEM PAUSED ")) << frame->windowTitle().toStdString();
    // What was decoded before the pause is on the disk while the system waits.
    QTest::qWait(300);
    const std::uint64_t sentBeforeContinue = emulator->hitsSent();
    const auto whilePaused = MeasurementReadBack::Read(DataFile("Pause.qrd"), {});
    EXPECT_GT(whilePaused.hitRecords, sentBeforeContinue / 2);
    EXPECT_LE(whilePaused.hitRecords, sentBeforeContinue);
    QTest::qWait(kPauseMs);
    EXPECT_EQ(emulator->hitsSent(), sentBeforeContinue) << "the paused modules send nothing";

    pause->trigger();
    ASSERT_EQ(kernel.GetSystemState(), 1u);
    // The file grows again within the first interval after Continue.
    const std::uint64_t written = kernel.H_GetSumEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > written + 20; }, 1500))
        << kernel.H_GetSumEvents() << " hits decoded, " << emulator->hitsSent() << " sent";
    QTest::qWait(kRunMs);
    ASSERT_NO_FATAL_FAILURE(StopFromMenu(*frame, kernel));
    emulator->stopHits();

    const std::uint64_t sent = emulator->hitsSent();
    EXPECT_GT(sent, sentBeforeContinue + 500) << "hits came after Continue";
    const auto files = MeasurementReadBack::Read(DataFile("Pause.qrd"), {});
    EXPECT_EQ(files.hitRecords, sent);
    EXPECT_EQ(static_cast<std::uint64_t>(files.dataHeader.pulsesSum), sent);
    // The window of the hits per channel counts each interval once: the modules' counts of
    // the periods it was given, never more than the hits (the period in progress at the stop
    // is not among them).
    QTest::qWait(200);
    auto* hits = dynamic_cast<COnlineParamWnd*>(frame->FindWindowByType(kHitsPerChannel));
    ASSERT_NE(hits, nullptr);
    const auto& bars = hits->Graph()->Model().Bars();
    ASSERT_EQ(bars.size(), files.hitsPerChannel.size());
    for (std::size_t ch = 0; ch < bars.size(); ++ch) {
        EXPECT_LE(static_cast<std::uint64_t>(bars[ch].value), files.hitsPerChannel[ch]) << "channel " << ch + 1;
        EXPECT_GE(static_cast<std::uint64_t>(bars[ch].value) + 2 * kRatePerChannel, files.hitsPerChannel[ch])
            << "channel " << ch + 1;
    }
    frame->EndSession();
}

} // namespace
