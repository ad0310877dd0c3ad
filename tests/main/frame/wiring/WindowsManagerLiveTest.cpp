// The windows manager as the operator reaches it in the shown program, against the real kernel
// and driver and the module emulator: Window > Windows Manager while the system is stopped,
// an on-line window of the maximum amplitude against time ticked and a histogram of the
// amplitude added; after Start both count the hits that arrive.
#include "tests/main/frame/LiveFrameTest.h"

#include "common/ui/DialogRunner.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CHistWnd.h"
#include "main/graphs/COnlineParamWnd.h"
#include "main/post/windows/CWindowsMan.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "SaveRendering.h"

namespace {

constexpr std::uint32_t kChannels = 2;
constexpr std::int32_t kPulseLimit = 400;
constexpr int kMaxAmplitudeWindow = 20;

class WindowsManagerLiveTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 6363)); }
};

double Counted(CHistWnd& window)
{
    double sum = 0;
    for (const auto& line : window.Graph()->Model().Series())
        for (std::uint32_t i = 0; i < line.count; ++i)
            sum += line.points[i].y;
    return sum;
}

TEST_F(WindowsManagerLiveTest, TheOperatorAddsAnOnlineAndAHistogramWindowThatCountTheMeasurementsHits)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();
    QAction* manager = FindAction(*frame, "&Windows Manager");
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(Enabled(*frame, manager)) << "the system is stopped";
    ASSERT_EQ(frame->FindWindowByType(kMaxAmplitudeWindow), nullptr);

    bool shown = false;
    DialogRunner::ScopedScript script("CWindowsMan", [&](QDialog& d) {
        auto& dialog = static_cast<CWindowsMan&>(d);
        shown = true;
        const int row = dialog.RowOf(CWindowsMan::IDC_ADDITIONAL, kMaxAmplitudeWindow);
        EXPECT_GE(row, 0);
        if (row >= 0)
            dialog.List(CWindowsMan::IDC_ADDITIONAL).item(row)->setCheckState(Qt::Checked);
        dialog.item<QPushButton>(CWindowsMan::IDC_ADD_HIST)->click();
        return DialogRunner::pressOk(d);
    });
    manager->trigger();
    ASSERT_TRUE(shown);
    auto* online = dynamic_cast<COnlineParamWnd*>(frame->FindWindowByType(kMaxAmplitudeWindow));
    ASSERT_NE(online, nullptr);
    EXPECT_TRUE(online->isVisible()) << "shown on the current page";
    CHistWnd* histogram = nullptr;
    for (CMyWnd* w : frame->Windows())
        if (auto* h = dynamic_cast<CHistWnd*>(w))
            histogram = h;
    ASSERT_NE(histogram, nullptr);
    EXPECT_TRUE(histogram->isVisible());

    DialogRunner::ScopedScript details("CMeasDetailsDlg", [this](QDialog& d) {
        return FillDetails(d, DataFolder(), "Windows.qrd", kPulseLimit);
    });
    FindAction(*frame, "&New Measurement")->trigger();
    QAction* start = FindAction(*frame, "&Start");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(*frame, start); }, kTimeoutMs)) << Questions();
    start->trigger();
    ASSERT_EQ(kernel.GetSystemState(), 1u) << KernelConsole(kernel);
    EXPECT_FALSE(Enabled(*frame, manager)) << "not while the system runs";
    emu::HitOptions hits;
    hits.channels = kChannels;
    hits.modulesPerBoard = kChannels;
    hits.ratePerChannel = 100;
    hits.averagePeriodMs = 500;
    hits.seed = 5;
    emulator->startHits(hits);
    const auto drawn = [&] {
        return !online->Graph()->Model().Lines().empty() && online->Graph()->Model().Lines()[0].numValues > 0 &&
               Counted(*histogram) > 0;
    };
    EXPECT_TRUE(QTest::qWaitFor(drawn, kTimeoutMs)) << "histogram " << Counted(*histogram) << "\n" << Questions();
    EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs)) << Questions();
    emulator->stopHits();
    QApplication::processEvents();
    EXPECT_GT(Counted(*histogram), 0);
    EXPECT_LE(Counted(*histogram), static_cast<double>(kernel.H_GetSumEvents()));
    frame->grab().save(RenderPath("windows-manager-live.png"));
    EXPECT_TRUE(Enabled(*frame, manager)) << "stopped again";
}

} // namespace
