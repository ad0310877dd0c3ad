// The configuration that ./run.sh makes for the operator's program (acquisition-harness
// --config-only against the running modules): opened by the program it shows the channels
// and a page of graph windows at once, the windows fill while the measurement runs, and
// leaving the program without changing anything asks no question about saving it.
#include "ActivateWindow.h"
#include "MeasuringFrameTest.h"

#include "RenderingFolder.h"
#include "main/frame/bars/CChannelPanelView.h"
#include "main/frame/bars/CViewBar.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CMyWnd.h"
#include "main/graphs/COnlineParamWnd.h"

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QProcess>
#include <QTest>

#include <map>

namespace {

constexpr int kHitsPerChannel = 7;
constexpr std::uint64_t kRatePerChannel = 100;
constexpr char kConfigChanged[] = "Configuration data was changed.\nDo you want to save it?";

class RunDesktopTest : public MeasuringFrameTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4545));
        QProcess harness;
        harness.setProcessChannelMode(QProcess::MergedChannels);
        harness.start(AE_BINARY_DIR "/bin/acquisition-harness",
                      {"--address", QString::fromStdString(emulator->options().address), "--port",
                       QString::number(emulator->port()), "--out", QString::fromStdString((dir / "run").string()),
                       "--config-only"});
        ASSERT_TRUE(harness.waitForFinished(60000));
        ASSERT_EQ(harness.exitCode(), 0) << harness.readAll().toStdString();
        config = dir / "run" / "harness.cfg";
        ASSERT_TRUE(std::filesystem::exists(config));
    }

    CMainApp::Options RunOptions()
    {
        CMainApp::Options options = ProgramOptions();
        options.commandLine = config.string();
        return options;
    }

    static QImage Rendered(CMyWnd& window)
    {
        auto& graph = *static_cast<CGraphFrameWnd&>(window).Graph();
        graph.RepaintNow();
        return graph.canvas().image().copy();
    }

    std::filesystem::path config;
};

// The configuration is written off screen, where the program's window first took the whole
// screen: on the operator's screen it opens maximised too.
TEST_F(RunDesktopTest, TheProgramOpensMaximised)
{
    CMainApp program(RunOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(WaitForWindowState([frame] { return frame->isMaximized(); }));
    frame->EndSession();
    program.ExitInstance();
}

TEST_F(RunDesktopTest, TheProgramShowsTheChannelsAndAPageOfWindowsThatFillWhileItMeasures)
{
    CMainApp program(RunOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();
    // The channels of the configuration, from the start.
    auto* panel = frame->findChild<CChannelPanelView*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->ChannelCount(), kChannels);
    for (std::uint32_t ch = 0; ch < kChannels; ++ch)
        EXPECT_TRUE(panel->ChanButton(ch)->isVisibleTo(panel)) << ch;
    // The page of windows, each where the configuration placed it.
    std::map<int, CMyWnd*> shown;
    for (CMyWnd* window : frame->Windows())
        if (window->isVisible())
            shown[window->WindowType()] = window;
    ASSERT_GE(shown.size(), 4u);
    for (int type : {6, 4, 20, 8, kHitsPerChannel, 101})
        ASSERT_TRUE(shown.count(type)) << "window type " << type;
    std::map<int, QImage> empty;
    for (const auto& [type, window] : shown)
        empty[type] = Rendered(*window);

    ASSERT_NO_FATAL_FAILURE(Prepare(*frame, {"Run.qrd", {}}));
    panel->OscCheck(0)->click();
    ASSERT_NO_FATAL_FAILURE(Start(*frame, kernel));
    FindAction(*frame, "OSC Start")->trigger();
    StartHits(kRatePerChannel, 25);
    QTest::qWait(5000);
    ASSERT_NO_FATAL_FAILURE(StopFromMenu(*frame, kernel));
    emulator->stopHits();

    const TempDir renderings;
    const std::filesystem::path folder = RenderingFolder(renderings.path());
    frame->grab().save(QString::fromStdString((folder / "run-desktop-measured.png").string()));
    for (const auto& [type, window] : shown)
        EXPECT_NE(Rendered(*window), empty[type]) << "window type " << type << " drew nothing";
    // The hits of each channel: the file holds every hit the modules sent, the modules count
    // them per averaging period, and the window adds up the periods it was given. Only the
    // period in progress at the stop is missing from it (its count comes after the stop).
    auto* hits = dynamic_cast<COnlineParamWnd*>(shown[kHitsPerChannel]);
    ASSERT_NE(hits, nullptr);
    QTest::qWait(200); // the window draws a moment after its last interval
    const auto sent = emulator->sentCounts().hitsByDevice;
    const auto files = MeasurementReadBack::Read(DataFile("Run.qrd"), {});
    const auto& bars = hits->Graph()->Model().Bars();
    ASSERT_EQ(bars.size(), kChannels);
    ASSERT_EQ(files.hitsPerChannel.size(), kChannels);
    std::uint64_t storedTotal = 0;
    for (std::uint32_t ch = 0; ch < kChannels; ++ch) {
        const auto shownHits = static_cast<std::uint64_t>(bars[ch].value);
        const std::uint64_t stored = files.hitsPerChannel[ch];
        const auto device = sent.find(1u << 16 | (ch + 1));
        ASSERT_NE(device, sent.end()) << "channel " << ch + 1;
        EXPECT_EQ(stored, device->second) << "channel " << ch + 1;
        EXPECT_LE(shownHits, stored) << "channel " << ch + 1;
        EXPECT_GE(shownHits + 2 * kRatePerChannel, stored) << "channel " << ch + 1;
        storedTotal += stored;
    }
    // The hits counted on: at the stop their total stands in the view bar as the file holds
    // it, the period in progress at the stop included.
    auto* viewBar = frame->findChild<CViewBar*>();
    ASSERT_NE(viewBar, nullptr);
    EXPECT_EQ(viewBar->CountField().text().toStdString(), std::to_string(storedTotal));
    frame->EndSession();
}

// Where the shown windows of the current page stand together in the window area.
QRect WindowsExtent(QMdiArea& area)
{
    QRect extent;
    for (QMdiSubWindow* window : area.subWindowList())
        if (window->isVisible() && !window->isMinimized())
            extent |= window->geometry();
    return extent;
}

// The page of windows the configuration brings fills the window area as Window > Tile fills it
// once the program's frame is maximised on a screen larger than the window the page was laid
// out for.
TEST_F(RunDesktopTest, TheStartedWindowsFillTheWindowAreaAsTileDoes)
{
    CMainApp program(RunOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    auto* area = frame->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    QApplication::processEvents();

    // The screen's own maximising, which the test's X server without a window manager leaves
    // to the program.
    frame->setGeometry(QRect(QPoint(0, 0), QSize(1280, 1000)));
    QApplication::processEvents();
    const QRect room = area->viewport()->rect();
    ASSERT_GT(room.width(), 1024) << "the window area is larger than the page's first window";
    const QRect started = WindowsExtent(*area);
    const TempDir renderings;
    const std::filesystem::path folder = RenderingFolder(renderings.path());
    frame->grab().save(QString::fromStdString((folder / "run-desktop-started.png").string()));

    FindAction(*frame, "&Tile")->trigger();
    QApplication::processEvents();
    const QRect tiled = WindowsExtent(*area);
    EXPECT_EQ(tiled, room) << "Tile fills the area";
    EXPECT_EQ(started, tiled) << "started " << started.width() << "x" << started.height() << " of "
                              << room.width() << "x" << room.height();
    frame->EndSession();
}

TEST_F(RunDesktopTest, LeavingWithoutAChangeAsksNothingAboutSaving)
{
    CMainApp program(RunOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    prompt.queueAnswer(plat::IDYES); // "Are you sure you want to exit?"
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, kTimeoutMs)) << Questions();
    for (const auto& question : prompt.questions())
        EXPECT_NE(question.text, kConfigChanged);
}

} // namespace
