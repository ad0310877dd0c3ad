// The windows manager as the operator reaches it in the shown program, against the real kernel
// and driver and the module emulator: Window > Windows Manager while the system is stopped,
// an on-line window of the maximum amplitude against time ticked and a histogram of the
// amplitude added; after Start both count the hits that arrive.
#include "tests/main/frame/LiveFrameTest.h"

#include "common/ui/DialogRunner.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CHistWnd.h"
#include "main/graphs/COnlineParamWnd.h"
#include "main/post/windows/CWindowsMan.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>

#include "SaveRendering.h"

namespace {

constexpr std::uint32_t kChannels = 2;
// Given to the details dialog as the measurement's limit. The tests never trigger Stop: they send
// hits and wait for the kernel to return to state 0 by itself.
constexpr std::int32_t kPulseLimit = 400;
// The type number under which both the dialog's additional list and the frame know the window, so
// one constant serves to tick the row and to find the result.
constexpr int kMaxAmplitudeWindow = 20;

class WindowsManagerLiveTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 6363)); }
};

// Adds the heights of all points of all the histogram's series: bins of 3, 0 and 4 give 7. A
// window without series or points gives 0, which is how the tests tell that nothing has been
// counted yet.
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
    // The window must be absent beforehand; otherwise finding it after OK would not prove that the
    // dialog made it.
    ASSERT_EQ(frame->FindWindowByType(kMaxAmplitudeWindow), nullptr);

    // Set inside the script, so a menu command that opened no dialog is told apart from a dialog
    // that made no windows.
    bool shown = false;
    DialogRunner::ScopedScript script("CWindowsMan", [&](QDialog& d) {
        auto& dialog = static_cast<CWindowsMan&>(d);
        shown = true;
        // A negative row means the type is not listed. This is an EXPECT with a check of its own,
        // since the lambda returns an int and a fatal assertion can only leave a function
        // returning void.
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
    // The histogram is found by its class, as the test has no type number for it. If the frame
    // held several, the last one would be kept.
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
    // The hits use the channel count the rig was started with, and the measurement already runs
    // when they begin, so the kernel is ready to take them.
    emu::HitOptions hits;
    hits.channels = kChannels;
    hits.modulesPerBoard = kChannels;
    hits.ratePerChannel = 100;
    hits.averagePeriodMs = 500;
    hits.seed = 5;
    emulator->startHits(hits);
    // True only when both windows hold data in the same poll. The emptiness test comes first
    // because the first line is indexed right after it.
    const auto drawn = [&] {
        return !online->Graph()->Model().Lines().empty() && online->Graph()->Model().Lines()[0].numValues > 0 &&
               Counted(*histogram) > 0;
    };
    EXPECT_TRUE(QTest::qWaitFor(drawn, kTimeoutMs)) << "histogram " << Counted(*histogram) << "\n" << Questions();
    EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs)) << Questions();
    emulator->stopHits();
    // The kernel's state can reach 0 while events for the windows and the menu are still queued.
    // They are run here, before the final counts are read and the menu entry is checked.
    QApplication::processEvents();
    EXPECT_GT(Counted(*histogram), 0);
    // An upper bound, not an equality: the histogram may hold fewer hits than the kernel summed,
    // but a larger sum would mean that hits were counted twice.
    EXPECT_LE(Counted(*histogram), static_cast<double>(kernel.H_GetSumEvents()));
    frame->grab().save(RenderPath("windows-manager-live.png"));
    EXPECT_TRUE(Enabled(*frame, manager)) << "stopped again";
}

// A new maximum counts by maximum amplitude window starts at the axes' first range; the hits
// that arrive set both ranges from their points, as they do for the window the desktop made.
TEST_F(WindowsManagerLiveTest, ANewMaxCountsWindowTakesItsRangesFromTheHits)
{
    constexpr int kMaxCountsWindow = 32;
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();
    // The desktop may already show a window of this type. It is toggled off so that the one
    // examined below is newly made by the dialog and has not had its ranges set before.
    if (frame->FindWindowByType(kMaxCountsWindow) != nullptr)
        frame->ToggleGraphWindow(kMaxCountsWindow, 0);
    DialogRunner::ScopedScript script("CWindowsMan", [&](QDialog& d) {
        auto& dialog = static_cast<CWindowsMan&>(d);
        const int row = dialog.RowOf(CWindowsMan::IDC_ADDITIONAL, kMaxCountsWindow);
        EXPECT_GE(row, 0);
        if (row >= 0)
            dialog.List(CWindowsMan::IDC_ADDITIONAL).item(row)->setCheckState(Qt::Checked);
        return DialogRunner::pressOk(d);
    });
    FindAction(*frame, "&Windows Manager")->trigger();
    auto* window = dynamic_cast<COnlineParamWnd*>(frame->FindWindowByType(kMaxCountsWindow));
    ASSERT_NE(window, nullptr);
    // Painted before any hit arrives, so the picture records the axes' first range for comparison
    // with the one saved after the measurement.
    window->Graph()->RepaintNow();
    SaveRendering(*window, RenderPath("max-counts-new-window-before-data.png"));

    DialogRunner::ScopedScript details("CMeasDetailsDlg", [this](QDialog& d) {
        return FillDetails(d, DataFolder(), "MaxCounts.qrd", kPulseLimit);
    });
    FindAction(*frame, "&New Measurement")->trigger();
    QAction* start = FindAction(*frame, "&Start");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(*frame, start); }, kTimeoutMs)) << Questions();
    start->trigger();
    ASSERT_EQ(kernel.GetSystemState(), 1u) << KernelConsole(kernel);
    emu::HitOptions hits;
    hits.channels = kChannels;
    hits.modulesPerBoard = kChannels;
    hits.ratePerChannel = 100;
    hits.averagePeriodMs = 500;
    hits.seed = 5;
    emulator->startHits(hits);
    EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs)) << Questions();
    emulator->stopHits();
    QApplication::processEvents();
    // The largest amplitude and counts of the points drawn.
    double xTop = 0, yTop = 0;
    std::uint32_t points = 0;
    for (const auto& series : window->Graph()->Model().Series())
        for (std::uint32_t i = 0; i < series.count; ++i) {
            xTop = std::max(xTop, series.points[i].x);
            yTop = std::max(yTop, series.points[i].y);
            ++points;
        }
    // Without points both tops would stay 0, and the lower bounds on the axis maxima below would
    // hold for an untouched axis too.
    ASSERT_GT(points, 0u) << "the hits' maxima are drawn";
    const AxisState& x = window->XAxis()->State();
    const AxisState& y = window->YAxis()->State();
    window->Graph()->RepaintNow();
    SaveRendering(*window, RenderPath("max-counts-new-window.png"));
    EXPECT_EQ(x.minimum, 0) << "amplitude from 0 dB";
    EXPECT_GE(x.maximum, xTop) << "to the largest amplitude";
    // The axis may reach three times the largest value, with 10 as the least allowance: a top of
    // 60 permits up to 180, a top of 2 permits 10 and not 6. The counts axis is held to the same
    // rule.
    EXPECT_LE(x.maximum, std::max(xTop * 3, 10.0)) << "and not far beyond";
    EXPECT_EQ(y.minimum, 0) << "counts from 0";
    EXPECT_GE(y.maximum, yTop);
    EXPECT_LE(y.maximum, std::max(yTop * 3, 10.0));
}

// The types of the frame's windows, in order.
std::vector<int> Types(CMainFrame& frame)
{
    std::vector<int> types;
    for (CMyWnd* w : frame.Windows())
        types.push_back(w->WindowType());
    // Sorted so that two lists can be compared whatever order the frame keeps its windows in.
    // Duplicates stay, so a window made twice shows up as a difference.
    std::sort(types.begin(), types.end());
    return types;
}

// Turns a type list into text for the failure message, each number followed by a space.
std::string Listed(const std::vector<int>& types)
{
    std::string text;
    for (int t : types)
        text += std::to_string(t) + " ";
    return text;
}

// OK changes only what the operator changed: an oscilloscope window without its spectrum
// window stays so, and a channel the count adds gets both.
TEST_F(WindowsManagerLiveTest, OkMakesOnlyTheWindowsTheOperatorAskedFor)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    // An oscilloscope of channel 1 alone, as the desktop can hold it.
    frame->ToggleGraphWindow(101, 1);
    // Channel 1's oscilloscope is type 101 and its spectrum window 151. The spectrum window is
    // toggled off only if it exists, since toggling is also how windows are brought up.
    if (frame->FindWindowByType(151) != nullptr)
        frame->ToggleGraphWindow(151, 0);
    const std::vector<int> before = Types(*frame);
    ASSERT_EQ(std::count(before.begin(), before.end(), 151), 0);
    QAction* manager = FindAction(*frame, "&Windows Manager");
    // OK as the dialog opens, then with the count raised by one: the channel added gets its
    // oscilloscope and its spectrum window.
    std::vector<int> expected = before;
    // Both passes work on the same frame and the same expected list. The first, raising by 0, must
    // leave the list untouched, so whatever the second adds comes from the raised count alone.
    for (const int raiseBy : {0, 1}) {
        // Stays -1 if the dialog never opens, which the check after the trigger then catches.
        int shownCount = -1;
        DialogRunner::ScopedScript script("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            shownCount = dialog.Count().value();
            dialog.Count().setValue(shownCount + raiseBy);
            return DialogRunner::pressOk(d);
        });
        manager->trigger();
        ASSERT_GE(shownCount, 1) << "channel 1's oscilloscope is counted";
        if (raiseBy > 0) {
            // Oscilloscope types are 100 plus the channel and spectrum types 150 plus the channel.
            // With a shown count of 1 raised to 2, the new windows are 102 and 152; 151 must still
            // be missing.
            expected.push_back(100 + shownCount + 1);
            expected.push_back(150 + shownCount + 1);
        }
        // The new types were appended at the end, so the list is put back in the order that Types
        // returns.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Types(*frame), expected) << "raised by " << raiseBy << ": " << Listed(Types(*frame)) << " for "
                                           << Listed(expected);
    }
    frame->grab().save(RenderPath("windows-manager-ok.png"));
    frame->EndSession();
}

} // namespace
