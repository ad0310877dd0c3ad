// The AE activity and events-summary windows fed by the real kernel and driver while the
// module emulator measures: what they hold and show must be what the kernel counted.
#include "tests/kernel/settings/live/LiveKernelTest.h"
#include "tests/main/graphs/GraphViewFakes.h"
#include "tests/main/graphs/GraphsTestStrings.h"
#include "tests/main/graphs/model/FakeGraphHost.h"

#include "kernel/core/KernelNotify.h"
#include "kernel/data/DataManCodes.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CKernelHandlers.h"
#include "main/graphs/COnlineParamWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/GraphWindowTypes.h"
#include "main/graphs/KernelOnlineAdapter.h"
#include "main/graphs/ParameterWindowRegistration.h"
#include "main/graphs/model/KernelGraphAdapter.h"

#include <QImage>
#include <QTest>

#include <algorithm>
#include "SaveRendering.h"

namespace {

constexpr std::uint32_t kChannels = 4;
constexpr std::uint32_t kCycles = 3;

class ParamWindowKernelTest : public LiveKernelTest {
protected:
    void SetUp() override
    {
        objects.colours = {RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255), RGB(0, 255, 0)};
        ASSERT_NO_FATAL_FAILURE(StartEmulator(kChannels, 4242));
        ASSERT_NO_FATAL_FAILURE(BringUpKernel(nullptr));
        CKernel& kernel = factory->Kernel();
        graphKernel = std::make_unique<KernelGraphAdapter>(kernel);
        online = std::make_unique<KernelOnlineAdapter>(kernel);
        handlers = std::make_unique<CKernelHandlers>(kernel, *messenger, kernel.m_MsgMan);
        env = std::make_unique<GraphEnvironment>(GraphEnvironment{*graphKernel, viewKernel, host, services, objects,
                                                                  graphsTestStrings(), prompt});
        env->handlers = handlers.get();
        RegisterParameterWindows(registry, *online, nullptr);
        // What the kernel counted per interval, read while its data thread waits, as a
        // window on the same list reads it.
        counter = messenger->createTarget([this, &kernel](std::uint32_t, plat::Messenger::WParam w, plat::Messenger::LParam l) {
            if (w == 0 && l == 0)
                if (const std::uint32_t* row = kernel.D_GetAvgEvents(0))
                    intervals.emplace_back(row, row + kChannels);
            return plat::Messenger::LResult(1);
        });
        ASSERT_NE(kernel.D_RegisterHandler(HLIST_GRAPH, counter, WM_QUERYDATA), 0u);
    }

    void TearDown() override
    {
        activity.reset();
        summary.reset();
        LiveKernelTest::TearDown();
    }

    std::unique_ptr<COnlineParamWnd> Make(const std::string& className, int type, QPoint at)
    {
        const GraphWindowRegistry::Maker* maker = registry.Find(className);
        std::unique_ptr<COnlineParamWnd> w(static_cast<COnlineParamWnd*>(maker->make(*env, nullptr, 0)));
        EXPECT_TRUE(maker->create(*w, className, type));
        maker->init(*w, std::nullopt);
        w->setGeometry(at.x(), at.y(), 640, 400);
        w->show();
        (void)QTest::qWaitForWindowExposed(w.get(), 10000);
        w->Layout();
        return w;
    }

    // The hits the kernel stored per channel, taken when it announces each ended cycle and the
    // stop's last one, which holds the hits after the modules' last averaging period.
    void OnNotice(int code) override
    {
        LiveKernelTest::OnNotice(code);
        if (code != KN_READYNEW && code != KN_STOPLOC)
            return;
        for (std::uint32_t ch = 0; ch < kChannels; ++ch) {
            std::uint32_t count = 0;
            online->D_GetEvData(ch, &count);
            stored[ch] += count;
        }
    }

    FakeViewKernel viewKernel;
    FakeGraphHost host;
    FakeFrameServices services;
    FakeDrawObjects objects;
    std::unique_ptr<KernelGraphAdapter> graphKernel;
    std::unique_ptr<KernelOnlineAdapter> online;
    std::unique_ptr<CKernelHandlers> handlers;
    std::unique_ptr<GraphEnvironment> env;
    GraphWindowRegistry registry;
    std::unique_ptr<COnlineParamWnd> activity;
    std::unique_ptr<COnlineParamWnd> summary;
    plat::Messenger::Handle counter = 0;
    std::vector<std::vector<std::uint32_t>> intervals;
    std::uint64_t stored[kChannels] = {};
};

TEST_F(ParamWindowKernelTest, ActivityAndSummaryHoldWhatTheKernelCountedAndShowIt)
{
    CKernel& kernel = factory->Kernel();
    activity = Make("CEventsWnd", 6, {0, 0});
    summary = Make("CEventsSumWnd", 7, {0, 420});
    kernel.D_SetUpperLimitTime(0, 0, 1000000);
    kernel.NewMeas(1, 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Noticed(KN_STARTSYSTEM); }, kTimeoutMs)) << Console();
    kernel.D_SetUpperLimitTime(0, 0, 1000000);
    kernel.H_StartSystem();
    ASSERT_EQ(kernel.GetSystemState(), 1u) << Console();
    EXPECT_EQ(activity->LineCount(), kChannels) << "the kernel's start reached the window";
    emu::HitOptions hits;
    hits.channels = kChannels;
    hits.modulesPerBoard = kChannels;
    hits.ratePerChannel = 40;
    hits.averagePeriodMs = 1000;
    hits.seed = 7;
    emulator->startHits(hits);
    ASSERT_TRUE(QTest::qWaitFor([this] { return intervals.size() >= kCycles; }, kTimeoutMs)) << Console();
    kernel.H_StopSystem();
    emulator->stopHits();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Noticed(KN_STOPLOC); }, kTimeoutMs)) << Console();
    // The window takes the stop's last interval from a message of its own.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            const auto& shown = activity->Graph()->Model().Lines();
            return std::all_of(shown.begin(), shown.end(),
                               [this](const GraphLine& line) { return line.numValues >= intervals.size(); });
        },
        kTimeoutMs));

    // Every interval's count x 10 (events per second in tenths), as the kernel counted it.
    const auto& lines = activity->Graph()->Model().Lines();
    ASSERT_EQ(lines.size(), kChannels);
    std::uint64_t total = 0;
    for (std::uint32_t ch = 0; ch < kChannels; ++ch) {
        ASSERT_EQ(lines[ch].numValues, intervals.size()) << ch;
        for (std::size_t j = 0; j < intervals.size(); ++j) {
            EXPECT_EQ(lines[ch].values[j], static_cast<std::int32_t>(intervals[j][ch] * 10)) << ch << " " << j;
            total += intervals[j][ch];
        }
    }
    EXPECT_GT(total, 0u) << "the emulator's hits arrived";

    // The summary's bars: every hit stored per channel.
    const auto& bars = summary->Graph()->Model().Bars();
    ASSERT_EQ(bars.size(), kChannels);
    for (std::uint32_t ch = 0; ch < kChannels; ++ch)
        EXPECT_EQ(bars[ch].value, static_cast<std::int32_t>(stored[ch])) << ch;

    // Each channel's step line in its colour at the height of its last value.
    CGraphWnd& graph = *activity->Graph();
    graph.RepaintNow();
    const QImage image = graph.canvas().image().copy();
    activity->grab().save(RenderPath("online1-activity.png"));
    summary->Graph()->RepaintNow();
    summary->grab().save(RenderPath("online1-summary.png"));
    const double interval = graph.Model().Words().Interval();
    for (std::uint32_t ch = 0; ch < kChannels; ++ch) {
        const std::uint32_t n = lines[ch].numValues;
        const std::int32_t last = lines[ch].values[n - 1];
        // A later channel with the same last value is drawn over it.
        bool covered = false;
        for (std::uint32_t later = ch + 1; later < kChannels; ++later)
            covered |= lines[later].values[n - 1] == last;
        // A value of 0 lies on the time axis, drawn over the line (the stop's last interval, a
        // part of one, may have no hit on a channel).
        if (covered || last == 0)
            continue;
        const GdiPoint at = graph.canvas().LPtoDP({graph.ToLogicalX((n - 0.5) * interval), graph.ToLogicalY(double(last))});
        EXPECT_EQ(image.pixelColor(at.x, at.y), QColor(objects.Colour(ch) & 0xFF, (objects.Colour(ch) >> 8) & 0xFF,
                                                        (objects.Colour(ch) >> 16) & 0xFF))
            << "channel " << ch << " value " << last;
    }
}

} // namespace
