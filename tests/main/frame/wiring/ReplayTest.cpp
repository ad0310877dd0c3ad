// A recorded file reviewed in the main window: File > Open lists it; with "Show result
// diagrams only" (the default) it is read whole at once and the windows hold its totals;
// without it the file is replayed at its own pace while the desktop goes on, and the file
// reading panel's Cancel stops the replay with what was read kept in the windows.
#include "MeasuringFrameTest.h"

#include "FileDialogListing.h"

#include "main/frame/bars/CMainMenu.h"
#include "main/frame/bars/CReadPanel.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/COnlineParamWnd.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <numeric>
#include <set>

namespace {

constexpr int kHitsPerChannel = 7;   // the window with the hits of each channel
constexpr int kRecordMs = 6000;

class ReplayTest : public MeasuringFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 9595)); }

    // A measurement of a few seconds, recorded as the operator records one, with the window of
    // the hits per channel open.
    void Record(CMainFrame& frame, CKernel& kernel)
    {
        frame.ToggleGraphWindow(kHitsPerChannel, 1);
        ASSERT_NO_FATAL_FAILURE(PrepareAndStart(frame, kernel, {"Replay.qrd", {}}));
        StartHits(100);
        QTest::qWait(kRecordMs);
        ASSERT_NO_FATAL_FAILURE(StopFromMenu(frame, kernel));
        emulator->stopHits();
    }

    static QAction* Command(CMainFrame& frame, int id) { return frame.findChild<CMainMenu*>()->Action(id); }

    // The hits each channel's bar of the window shows.
    static std::vector<std::int64_t> BarValues(CMainFrame& frame)
    {
        std::vector<std::int64_t> values;
        if (auto* window = dynamic_cast<COnlineParamWnd*>(frame.FindWindowByType(kHitsPerChannel)))
            for (const GraphBar& bar : window->Graph()->Model().Bars())
                values.push_back(bar.value);
        return values;
    }

    static std::int64_t Sum(const std::vector<std::int64_t>& v) { return std::accumulate(v.begin(), v.end(), std::int64_t{0}); }
};

TEST_F(ReplayTest, TheOpenDialogListsTheRecordingAndResultOnlyHoldsItsTotals)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();
    ASSERT_NO_FATAL_FAILURE(Record(*frame, kernel));
    std::ofstream(DataFolder() / "notes.txt") << "not a recording";

    // File > Open: the dialog's first filter lists the recording, not the notes.
    std::set<std::string> listed;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        poll.stop();
        dialog->setDirectory(QString::fromStdString(DataFolder().string()));
        listed = ListedNames(*dialog);
        dialog->reject();
    });
    poll.start();
    Command(*frame, main_cmd::DataOpen)->trigger();
    EXPECT_EQ(listed, std::set<std::string>{"Replay.qrd"});

    // Read whole at once: the bars hold the file's hits per channel.
    const auto files = MeasurementReadBack::Read(DataFile("Replay.qrd"), {});
    ASSERT_GT(files.hitRecords, 0u);
    bool resultOnly = false;
    DialogRunner::ScopedScript header("CFileHeaderDlg", [&](QDialog& d) {
        resultOnly = static_cast<CFileHeaderDlg&>(d).item<QCheckBox>(CFileHeaderDlg::IDC_RESULT_ONLY)->isChecked();
        return DialogRunner::pressOk(d);
    });
    program.Frame()->LoadDataFile(DataFile("Replay.qrd"), 0, 0);
    EXPECT_TRUE(resultOnly) << "the default";
    EXPECT_FALSE(frame->findChild<CReadPanel*>()->isVisible()) << "no reading panel for a result";
    const auto bars = BarValues(*frame);
    ASSERT_EQ(bars.size(), files.hitsPerChannel.size());
    for (std::size_t ch = 0; ch < bars.size(); ++ch)
        EXPECT_EQ(static_cast<std::uint64_t>(bars[ch]), files.hitsPerChannel[ch]) << "channel " << ch + 1;
    frame->EndSession();
}

TEST_F(ReplayTest, AReplayAtItsPaceLeavesTheDesktopWorkingAndItsPanelActsOnIt)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();
    ASSERT_NO_FATAL_FAILURE(Record(*frame, kernel));
    const auto files = MeasurementReadBack::Read(DataFile("Replay.qrd"), {});
    auto* panel = frame->findChild<CReadPanel*>();

    DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) {
        auto* box = static_cast<CFileHeaderDlg&>(d).item<QCheckBox>(CFileHeaderDlg::IDC_RESULT_ONLY);
        if (box->isChecked())
            box->click();
        return DialogRunner::pressOk(d);
    });
    kernel.m_nReadSpeed = 0; // as recorded
    // A timer of the desktop's keeps firing while the file is read.
    int ticks = 0;
    QTimer desktop;
    QObject::connect(&desktop, &QTimer::timeout, [&] { ++ticks; });
    desktop.start(50);
    // The operator pauses from the panel, which shows while the replay runs.
    bool panelShown = false;
    QTimer::singleShot(1500, [&] {
        panelShown = panel->isVisible();
        Command(*frame, main_cmd::ReadPause)->trigger();
    });
    QElapsedTimer reading;
    reading.start();
    program.Frame()->LoadDataFile(DataFile("Replay.qrd"), 0, 0);
    const qint64 untilPaused = reading.elapsed();
    EXPECT_TRUE(panelShown);
    // A desktop frozen by the reading would not fire at all; a loaded machine fires late.
    EXPECT_GE(ticks, static_cast<int>(untilPaused / 150)) << "the desktop's timer fired " << ticks << " times in "
                                                           << untilPaused << " ms of reading";
    EXPECT_TRUE(panel->isVisible()) << "a paused reading keeps its panel";
    EXPECT_TRUE(frame->windowTitle().endsWith(" - READING PAUSED")) << frame->windowTitle().toStdString();
    ASSERT_TRUE(Enabled(*frame, Command(*frame, main_cmd::ReadContinue)));
    const std::int64_t shownAtPause = Sum(BarValues(*frame));
    EXPECT_GT(shownAtPause, 0);

    // Continue goes on from where the reading stopped; a little later the operator cancels.
    qint64 afterCancelMs = -1;
    QElapsedTimer sinceCancel;
    QTimer::singleShot(1000, [&] {
        sinceCancel.start();
        Command(*frame, main_cmd::ReadCancel)->trigger();
    });
    Command(*frame, main_cmd::ReadContinue)->trigger();
    afterCancelMs = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
    desktop.stop();

    ASSERT_GE(afterCancelMs, 0) << "the replay ended before the cancel";
    EXPECT_LT(afterCancelMs, 500) << "the reading stops soon after the cancel";
    RecordProperty("cancelled_after_ms", static_cast<int>(afterCancelMs));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(frame->windowTitle().endsWith(" - READING CANCELED")) << frame->windowTitle().toStdString();
    // What was read stays: more than at the pause, not all of the file.
    const std::int64_t shown = Sum(BarValues(*frame));
    EXPECT_GT(shown, shownAtPause);
    EXPECT_LT(shown, static_cast<std::int64_t>(files.hitRecords));
    frame->EndSession();
}

} // namespace
