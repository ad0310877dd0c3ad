// Pause and Continue from the menu during a measurement against the module emulator: the
// modules stop while the system is paused and their clock runs on; after Continue their hits
// are decoded and written again at once. The data file holds every hit the emulator sent.
#include "MeasuringFrameTest.h"

#include "main/frame/bars/CViewBar.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/COnlineParamWnd.h"

#include <QLineEdit>
#include <QTest>

#include <numeric>

namespace {

// Longer than two averaging intervals: the modules' time then lies beyond the window of the
// interval the pause froze.
constexpr int kPauseMs = 4000;
constexpr int kRunMs = 3000;
constexpr std::uint64_t kRatePerChannel = 100;
constexpr int kHitsPerChannel = 7;
// The run-on count of the hits, whose total the view bar's counter shows.
constexpr int kHitsRunOn = 8;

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

// Paused in mid-interval while the modules send fast: the view bar's counter and the bars of
// the hits per channel show every hit the paused file holds, although the modules close no
// averaging period at a pause. After Continue the interval the pause showed is not counted a
// second time.
TEST_F(PauseContinueTest, WhilePausedTheCounterAndTheBarsShowEveryHitThePausedFileHolds)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();
    frame->ToggleGraphWindow(kHitsPerChannel, 1);
    frame->ToggleGraphWindow(kHitsRunOn, 1);
    auto* perChannel = dynamic_cast<COnlineParamWnd*>(frame->FindWindowByType(kHitsPerChannel));
    auto* viewBar = frame->findChild<CViewBar*>();
    ASSERT_TRUE(perChannel && viewBar && frame->FindWindowByType(kHitsRunOn));
    const auto bars = [perChannel] {
        std::vector<std::uint64_t> values;
        for (const GraphBar& bar : perChannel->Graph()->Model().Bars())
            values.push_back(static_cast<std::uint64_t>(bar.value));
        return values;
    };
    const auto shown = [&] {
        const auto values = bars();
        return std::accumulate(values.begin(), values.end(), std::uint64_t{0});
    };
    const auto counter = [viewBar] { return viewBar->CountField().text().trimmed().toULongLong(); };
    ASSERT_NO_FATAL_FAILURE(PrepareAndStart(*frame, kernel, {"Paused.qrd", {}}));
    StartHits(2000);
    // Some intervals in, and the counter running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() >= 5000 && counter() > 0; }, kTimeoutMs));
    QAction* pause = FindAction(*frame, "&Pause");
    pause->trigger();
    ASSERT_EQ(kernel.GetSystemState(), 3u);
    const auto file = MeasurementReadBack::Read(DataFile("Paused.qrd"), {});
    EXPECT_EQ(file.hitRecords, emulator->hitsSent()) << "the hits the modules sent before they paused";
    // The windows take the pause's interval from a posted message.
    (void)QTest::qWaitFor([&] { return shown() >= file.hitRecords && counter() >= file.hitRecords; }, kTimeoutMs);
    EXPECT_EQ(counter(), file.hitRecords);
    const auto paused = bars();
    ASSERT_EQ(paused.size(), file.hitsPerChannel.size());
    for (std::size_t ch = 0; ch < paused.size(); ++ch)
        EXPECT_EQ(paused[ch], file.hitsPerChannel[ch]) << "channel " << ch + 1;

    pause->trigger();
    ASSERT_EQ(kernel.GetSystemState(), 1u);
    const std::uint64_t before = file.hitRecords;
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter() > before + 2000; }, kTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(StopFromMenu(*frame, kernel));
    emulator->stopHits();
    const auto stopped = MeasurementReadBack::Read(DataFile("Paused.qrd"), {});
    (void)QTest::qWaitFor([&] { return shown() >= stopped.hitRecords; }, kTimeoutMs);
    EXPECT_EQ(shown(), stopped.hitRecords);
    EXPECT_EQ(kernel.H_GetSumEvents(), stopped.hitRecords);
    frame->EndSession();
}

} // namespace
