// The operator stops a measurement soon after its start, while the modules send fast: the
// windows of the hits per channel and of the AE activity show every hit the status bar counts
// and the data file holds, as File > Open of the recording shows them, although the modules
// never close the averaging period the stop cut short.
#include "MeasuringFrameTest.h"
#include "tests/main/frame/ActivityHits.h"

#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/COnlineParamWnd.h"
#include "tests/support/SaveRendering.h"

#include <QCheckBox>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace early_stop_graphs {

constexpr int kHitsAgainstTime = 6;
constexpr int kHitsPerChannel = 7;
constexpr double kHitsPerSecond = 2000;

// When the operator presses Stop: once the status bar counts this many hits.
struct EarlyStop {
    const char* name;
    std::uint64_t hitsBeforeStop;
};

void PrintTo(const EarlyStop& stop, std::ostream* out) { *out << stop.name; }

class EarlyStopGraphsTest : public MeasuringFrameTest, public ::testing::WithParamInterface<EarlyStop> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4747)); }

    static std::vector<std::uint64_t> Bars(const COnlineParamWnd& window)
    {
        std::vector<std::uint64_t> values;
        for (const GraphBar& bar : window.Graph()->Model().Bars())
            values.push_back(static_cast<std::uint64_t>(bar.value));
        return values;
    }

    static std::uint64_t HitsOfRates(const COnlineParamWnd& window, CKernel& kernel)
    {
        return frame_test::HitsOfRates(window, kernel);
    }
};

TEST_P(EarlyStopGraphsTest, TheWindowsShowEveryHitOfAMeasurementStoppedSoonAfterItsStart)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();
    frame->ToggleGraphWindow(kHitsPerChannel, 1);
    frame->ToggleGraphWindow(kHitsAgainstTime, 1);
    auto* perChannel = dynamic_cast<COnlineParamWnd*>(frame->FindWindowByType(kHitsPerChannel));
    auto* activity = dynamic_cast<COnlineParamWnd*>(frame->FindWindowByType(kHitsAgainstTime));
    ASSERT_TRUE(perChannel && activity);
    ASSERT_NO_FATAL_FAILURE(PrepareAndStart(*frame, kernel, {"Early.qrd", {}}));
    StartHits(kHitsPerSecond);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() >= GetParam().hitsBeforeStop; }, kTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(StopFromMenu(*frame, kernel));
    emulator->stopHits();

    const auto file = MeasurementReadBack::Read(DataFile("Early.qrd"), {});
    ASSERT_GT(file.hitRecords, 0u);
    const std::uint64_t counted = kernel.H_GetSumEvents();
    EXPECT_EQ(counted, file.hitRecords);
    // The windows take the stop's last interval each from its own posted message.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto bars = Bars(*perChannel);
            return std::accumulate(bars.begin(), bars.end(), std::uint64_t{0}) >= counted;
        },
        kTimeoutMs));
    const auto live = Bars(*perChannel);
    SaveRendering(*perChannel, RenderPath(QString("early-stop-%1-live.png").arg(GetParam().name)));
    SaveRendering(*activity, RenderPath(QString("early-stop-%1-activity.png").arg(GetParam().name)));
    ASSERT_EQ(live.size(), file.hitsPerChannel.size());
    for (std::size_t ch = 0; ch < live.size(); ++ch)
        EXPECT_EQ(live[ch], file.hitsPerChannel[ch]) << "channel " << ch + 1 << " live";
    EXPECT_EQ(HitsOfRates(*activity, kernel), file.hitRecords);

    // File > Open of the recording, read whole at once.
    DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    program.Frame()->LoadDataFile(DataFile("Early.qrd"), 0, 0);
    const auto opened = Bars(*perChannel);
    SaveRendering(*perChannel, RenderPath(QString("early-stop-%1-opened.png").arg(GetParam().name)));
    EXPECT_EQ(opened, live);
    frame->EndSession();
}

INSTANTIATE_TEST_SUITE_P(Stops, EarlyStopGraphsTest,
                         ::testing::Values(EarlyStop{"InItsFirstTenthOfASecond", 400},
                                           EarlyStop{"InItsSecondSecond", 12000}),
                         [](const ::testing::TestParamInfo<EarlyStop>& info) { return info.param.name; });

} // namespace early_stop_graphs
