// The operator's program, with its hit windows open, measuring a steady stream of hits from
// the module emulator: every hit the emulator sent is in the data file, none is counted lost,
// and the hits per channel window shows the file's count on each channel.
//
// 50,000 hits/s on four channels for 5 s. The rate is one a two-core machine running the
// sanitized build keeps up with; where it does not, the driver leaves the module's frames in
// the socket until the data ring has room, so a slow run only takes longer: every wait below
// is for a count to be reached, bounded far above the run's length, never a timed result.
#include "MeasuringFrameTest.h"

#include "kernel/managers/IDataManager.h"
#include "main/frame/bars/CMainStatusBar.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/COnlineParamWnd.h"

#include <QLabel>
#include <QTest>

#include <numeric>

namespace {

constexpr double kHitsPerSecond = 50000;
constexpr std::uint64_t kHits = 250000;
constexpr int kHitsAgainstTime = 6;
constexpr int kHitsPerChannel = 7;
constexpr int kAmplitudeDistribution = 32;
// Far above the run's 5 s, for a loaded machine.
constexpr int kArrivalMs = 120000;

class LosslessIngestTest : public MeasuringFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4646)); }

    static std::uint64_t Shown(const COnlineParamWnd& window)
    {
        std::uint64_t total = 0;
        for (const GraphBar& bar : window.Graph()->Model().Bars())
            total += static_cast<std::uint64_t>(bar.value);
        return total;
    }
};

TEST_F(LosslessIngestTest, EveryHitSentIsInTheFileAndInTheWindows)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();
    for (int type : {kHitsAgainstTime, kHitsPerChannel, kAmplitudeDistribution})
        frame->ToggleGraphWindow(type, 1);
    auto* perChannel = dynamic_cast<COnlineParamWnd*>(frame->FindWindowByType(kHitsPerChannel));
    ASSERT_NE(perChannel, nullptr);
    ASSERT_NO_FATAL_FAILURE(PrepareAndStart(*frame, kernel, {"Ingest.qrd", {}, 0}));

    // A fixed number of hits; the modules go on closing their one-second periods after the
    // last, so the averaged records the windows count cover every hit.
    emu::HitOptions hits;
    hits.channels = kChannels;
    hits.modulesPerBoard = kChannels;
    hits.ratePerChannel = kHitsPerSecond / kChannels;
    hits.maxHits = kHits;
    hits.averagePeriodMs = 1000;
    hits.seed = 46;
    emulator->startHits(hits);
    ASSERT_TRUE(QTest::qWaitFor([&] { return emulator->hitsSent() == kHits; }, kArrivalMs))
        << emulator->hitsSent() << " sent";
    EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() >= kHits; }, kArrivalMs))
        << kernel.H_GetSumEvents() << " decoded of " << kHits;
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(*perChannel) >= kHits; }, kArrivalMs))
        << Shown(*perChannel) << " shown of " << kHits;
    ASSERT_NO_FATAL_FAILURE(StopFromMenu(*frame, kernel));
    emulator->stopHits();

    const IDataManager* data = kernel.GetDataManPtr();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->HitsLost(), 0u);
    auto* status = frame->findChild<CMainStatusBar*>();
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->HitsLostPane().isVisible()) << status->HitsLostPane().text().toStdString();

    const auto file = MeasurementReadBack::Read(DataFile("Ingest.qrd"), {});
    EXPECT_EQ(emulator->hitsSent(), kHits);
    EXPECT_EQ(file.hitRecords, kHits);
    EXPECT_EQ(static_cast<std::uint64_t>(file.dataHeader.pulsesSum), kHits);
    const auto& bars = perChannel->Graph()->Model().Bars();
    ASSERT_EQ(bars.size(), file.hitsPerChannel.size());
    for (std::size_t ch = 0; ch < bars.size(); ++ch)
        EXPECT_EQ(static_cast<std::uint64_t>(bars[ch].value), file.hitsPerChannel[ch]) << "channel " << ch + 1;
    EXPECT_EQ(std::accumulate(file.hitsPerChannel.begin(), file.hitsPerChannel.end(), std::uint64_t{0}), kHits);
    frame->EndSession();
}

} // namespace
