// The operator's program, with its hit windows open, measuring a steady stream of hits from
// the module emulator: every hit the emulator sent is in the data file, none is counted lost,
// the hits per channel window shows the file's count on each channel, the AE activity window's
// rates over the run add up to the file's hits, and the maximum counts against maximum
// amplitude window reaches each channel's largest counts and amplitude in the file (it shows
// each interval's extreme hits, not every hit, so its points cannot add up to the file).
//
// 50,000 hits/s on four channels for 5 s. The rate is one a two-core machine running the
// sanitized build keeps up with; where it does not, the driver leaves the module's frames in
// the socket until the data ring has room, so a slow run only takes longer: every wait below
// is for a count to be reached, bounded far above the run's length, never a timed result.
#include "MeasuringFrameTest.h"
#include "tests/main/frame/ActivityHits.h"

#include "kernel/managers/IDataManager.h"
#include "main/frame/bars/CMainStatusBar.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/COnlineParamWnd.h"

#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double kHitsPerSecond = 50000;
constexpr std::uint64_t kHits = 250000;
constexpr int kHitsAgainstTime = 6;
constexpr int kHitsPerChannel = 7;
constexpr int kMaxCountsAgainstMaxAmplitude = 32;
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

    static std::uint64_t HitsOfRates(const COnlineParamWnd& window, CKernel& kernel)
    {
        return frame_test::HitsOfRates(window, kernel);
    }

    // The largest x (amplitude, dB) and y (counts) of a channel's points.
    static PointXY Extremes(const COnlineParamWnd& window, std::size_t channel)
    {
        PointXY top{};
        const auto& series = window.Graph()->Model().Series();
        if (channel >= series.size())
            return top;
        const GraphSeries& s = series[channel];
        for (std::uint32_t i = 0; i < s.count && i < s.points.size(); ++i) {
            top.x = std::max(top.x, s.points[i].x);
            top.y = std::max(top.y, s.points[i].y);
        }
        return top;
    }
};

TEST_F(LosslessIngestTest, EveryHitSentIsInTheFileAndInTheWindows)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();
    for (int type : {kHitsAgainstTime, kHitsPerChannel, kMaxCountsAgainstMaxAmplitude})
        frame->ToggleGraphWindow(type, 1);
    auto* perChannel = dynamic_cast<COnlineParamWnd*>(frame->FindWindowByType(kHitsPerChannel));
    auto* activity = dynamic_cast<COnlineParamWnd*>(frame->FindWindowByType(kHitsAgainstTime));
    auto* extremes = dynamic_cast<COnlineParamWnd*>(frame->FindWindowByType(kMaxCountsAgainstMaxAmplitude));
    ASSERT_TRUE(perChannel && activity && extremes);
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
    // The windows take the same intervals each from its own posted message.
    EXPECT_TRUE(QTest::qWaitFor([&] { return HitsOfRates(*activity, kernel) >= kHits; }, kArrivalMs))
        << HitsOfRates(*activity, kernel) << " in the activity window of " << kHits;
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
    EXPECT_EQ(HitsOfRates(*activity, kernel), file.hitRecords);
    ASSERT_EQ(file.maxCountsPerChannel.size(), kChannels);
    for (std::uint32_t ch = 0; ch < kChannels; ++ch) {
        const PointXY top = Extremes(*extremes, ch);
        EXPECT_EQ(top.y, file.maxCountsPerChannel[ch]) << "channel " << ch + 1;
        EXPECT_DOUBLE_EQ(top.x, kernel.Calc_Amp_dB(file.maxAmplitudePerChannel[ch], ch, 0, 0)) << "channel " << ch + 1;
    }
    frame->EndSession();
}

} // namespace
