// What a long computation spends on showing its progress: the maps and the batch recognition
// draw their bars and serve the program's events a bounded number of times, paced by the
// clock (here a test's own), however many steps the computation has; a progress window's
// bar shows each position that its percentage line shows; and a progress window over the
// frame does not make the frame draw its plots again.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActivateWindow.h"
#include "DataWindowsSupport.h"
#include "SaveRendering.h"
#include "SteppingClock.h"
#include "common/ui/CLoadProgressDlg.h"
#include "common/ui/DialogRunner.h"
#include "wave/shell/CViewBar.h"
#include "wave/shell/FrameCommands.h"
#include "wave/shell/StatusBarProgress.h"
#include "wave/shell/base/ProgressPacer.h"
#include "wave/shell/datawnd/panes/CWaveViewWnd.h"
#include "wave/shell/dialogs/CConvertSetupDlg.h"
#include "wave/shell/settings/CWaveletDlg.h"
#include "wave/shell/settings/CWaveletFilePage.h"
#include "wave/shell/table/CWaveHeaderDlg.h"

namespace {

using data_windows::Tone;
using data_windows::Windows;
using Clock = ProgressPacer::Clock;

// Counts, while it lives, the passes of the event loop (a zero timer fires once in each) and
// the paints of the status bar's progress bar and of progress windows' bars, with the value
// each showed.
class ProgressCost : public QObject {
public:
    explicit ProgressCost(QWidget* statusBar) : statusBar_(statusBar)
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { ++passes; });
        timer_.start();
        qApp->installEventFilter(this);
    }
    ~ProgressCost() override { qApp->removeEventFilter(this); }

    int passes = 0;
    int statusBarPaints = 0;
    int statusBarsMade = 0; // progress bars put on the status bar for the first time
    int windowBarPaints = 0;
    std::set<int> windowBarValues;     // positions a progress window's bar was painted at
    std::set<std::string> percentages; // texts its percentage line was painted with

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            // A widget is polished once, when it is first shown.
            if (auto* bar = qobject_cast<QProgressBar*>(watched); bar && statusBar_->isAncestorOf(bar))
                ++statusBarsMade;
            return false;
        }
        if (event->type() != QEvent::Paint)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
            if (statusBar_->isAncestorOf(bar))
                ++statusBarPaints;
            else if (qobject_cast<CLoadProgressDlg*>(bar->window())) {
                ++windowBarPaints;
                windowBarValues.insert(bar->value());
            }
        } else if (auto* label = qobject_cast<QLabel*>(widget); label && qobject_cast<CLoadProgressDlg*>(label->window())) {
            if (label->text().endsWith('%'))
                percentages.insert(label->text().toStdString());
        }
        return false;
    }

private:
    QWidget* statusBar_;
    QTimer timer_;
};

// Each map of a long frame, chosen in the view bar: with time standing still no bar is drawn
// and no event served; with time moving, once for every pacing interval that passed and not
// more. The status bar's bar is made once, not again for each map that shows it.
TEST(ProgressCostTest, EachMapDrawsAndServesByTheClockNotByItsSteps)
{
    Windows w;
    w.Open(Tone(4096, 100, 2000, 6000));
    ProgressCost all(w.frame->statusBar());
    auto* mapType = w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]);
    CProcMan& pm = w.frame->ProcMan();
    for (int type : {TfSettings::MapWavelet, TfSettings::MapChoiWilliams, TfSettings::MapWigner}) {
        SCOPED_TRACE(type);
        {
            const Clock::time_point still = Clock::now();
            ProgressPacer::ScopedClock frozen([still] { return still; });
            ProgressCost cost(w.frame->statusBar());
            QTest::keyClick(mapType, Qt::Key_Down);
            ASSERT_EQ(pm.m_nMapType[0], type);
            ASSERT_GT(pm.m_fMapMax[0], 0.0f);
            EXPECT_LE(cost.passes, 2);
            EXPECT_LE(cost.statusBarPaints, 2);
        }
        // The same map again, with a clock that moves as it is read.
        QTest::keyClick(mapType, Qt::Key_Up);
        long reads = 0;
        int passes = 0, paints = 0;
        {
            SteppingClock stepping;
            ProgressCost cost(w.frame->statusBar());
            QTest::keyClick(mapType, Qt::Key_Down);
            reads = stepping.reads;
            passes = cost.passes;
            paints = cost.statusBarPaints;
        }
        ASSERT_EQ(pm.m_nMapType[0], type);
        const long intervals = reads / ProgressPacer::kEvery.count();
        EXPECT_GE(passes, intervals - 2) << "the windows are served while the map is computed";
        EXPECT_LE(passes, intervals + 2);
        EXPECT_LE(paints, passes + 2) << "the bar is drawn at most once a pass";
    }
    EXPECT_EQ(w.frame->statusBar()->currentMessage().toStdString(), "Ready");
    EXPECT_EQ(w.frame->StatusProgress()->Bar(), nullptr);
    ASSERT_GT(all.statusBarPaints, 0) << "the maps showed their bar";
    EXPECT_EQ(all.statusBarsMade, 1) << "a bar is made for each map that shows one";
}

// The frame table's batch recognition with time standing still: its progress window pumps
// once for each percentage it shows, the status bar's bar is drawn only in those passes.
TEST(ProgressCostTest, BatchRecognitionServesOncePerShownPercentage)
{
    Windows w;
    constexpr int kFrames = 6;
    w.Open(Tone(4096, 150, 2000, 6000), kFrames);
    const Clock::time_point still = Clock::now();
    ProgressPacer::ScopedClock frozen([still] { return still; });
    ProgressCost cost(w.frame->statusBar());
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [](QDialog& d) {
        static_cast<CWaveHeaderDlg&>(d).OnAutoRecognize();
        return DialogRunner::pressOk(d);
    });
    w.frame->OnCommand(FrameCommands::ShowHeader1);
    EXPECT_TRUE(w.frame->Slot(0).overlayChanged) << "the run completed";
    EXPECT_LE(cost.passes, 3 * kFrames + 4);
    EXPECT_LE(cost.statusBarPaints, cost.passes);
    // Done: closing asks whether to save the recognised values.
    w.prompt.queueAnswer(plat::IDNO);
}

// The batch over enough frames that each moves the percentage by less than the bar's chunk:
// the bar of its progress window is drawn at each percentage its line shows.
TEST(ProgressCostTest, TheRecognitionWindowsBarFollowsItsPercentage)
{
    Windows w;
    constexpr int kFrames = 40;
    w.Open(Tone(1024, 150, 2000, 6000), kFrames);
    ProgressCost cost(w.frame->statusBar());
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [](QDialog& d) {
        static_cast<CWaveHeaderDlg&>(d).OnAutoRecognize();
        return DialogRunner::pressOk(d);
    });
    w.frame->OnCommand(FrameCommands::ShowHeader1);
    ASSERT_TRUE(w.frame->Slot(0).overlayChanged) << "the run completed";
    ASSERT_GE(cost.percentages.size(), 10u);
    for (const std::string& shown : cost.percentages) {
        const int percent = std::stoi(shown);
        EXPECT_TRUE(cost.windowBarValues.count(percent)) << "the bar was never drawn at " << shown;
    }
    w.prompt.queueAnswer(plat::IDNO);
}

// Counts the drawings of each window: the requests that bring its pixels on the screen up to
// date, made at once (a repaint) or at a pass of the event loop. Each is a trip to the display.
class WindowDrawings : public QObject {
public:
    WindowDrawings() { qApp->installEventFilter(this); }
    ~WindowDrawings() override { qApp->removeEventFilter(this); }
    WindowDrawings(const WindowDrawings&) = delete;
    WindowDrawings& operator=(const WindowDrawings&) = delete;

    int of(const QWidget* window) const
    {
        const auto found = counts_.find(window);
        return found == counts_.end() ? 0 : found->second;
    }
    // The drawings of progress windows, all of them (each gone once its loop ends).
    int ofProgressWindows() const { return progressWindows_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow()) {
            ++counts_[widget];
            if (qobject_cast<CLoadProgressDlg*>(widget))
                ++progressWindows_;
        }
        return false;
    }

private:
    std::map<const QWidget*, int> counts_;
    int progressWindows_ = 0;
};

// Stands between the processing manager and the frame's status-bar progress and notes the
// most drawings of the frame that one report of a computation's progress made.
class DrawingsPerReport final : public TfProgress {
public:
    DrawingsPerReport(CMainFrame& frame, const WindowDrawings& drawings)
        : frame_(frame), drawings_(drawings), inner_(frame.ProcMan().m_pStatusProgress)
    {
        frame_.ProcMan().m_pStatusProgress = this;
    }
    ~DrawingsPerReport() override { frame_.ProcMan().m_pStatusProgress = inner_; }
    DrawingsPerReport(const DrawingsPerReport&) = delete;
    DrawingsPerReport& operator=(const DrawingsPerReport&) = delete;

    void Begin(std::uint32_t textId, std::int32_t range) override
    {
        // Each frame of the batch begins with its map.
        if (textId == TextWigner)
            progressWindowAtFrames.push_back(drawings_.ofProgressWindows());
        Note([&] { inner_->Begin(textId, range); });
    }
    void Step() override { Note([&] { inner_->Step(); }); }
    void End() override { Note([&] { inner_->End(); }); }
    bool Cancelled() override { return inner_->Cancelled(); }
    void ServeEvents(bool serve) override { inner_->ServeEvents(serve); }

    int most = 0;
    // The drawings of progress windows so far, as each frame's map began.
    std::vector<int> progressWindowAtFrames;

private:
    template <typename Report>
    void Note(const Report& report)
    {
        const int before = drawings_.of(&frame_);
        report();
        most = std::max(most, drawings_.of(&frame_) - before);
    }

    CMainFrame& frame_;
    const WindowDrawings& drawings_;
    TfProgress* inner_;
};

// The batch recognition over frames long enough that the status bar shows each frame's text
// and bar, and the progress window a new percentage at each frame: the status bar's text and
// bar come in one drawing of the frame; the progress window's bar and percentage are drawn
// together, in the pass that the new percentage brings.
TEST(ProgressCostTest, TheBatchDrawsTextAndBarOfEachWindowInOneGo)
{
    Windows w;
    constexpr int kFrames = 6;
    w.Open(Tone(2048, 150, 2000, 6000), kFrames);
    // Every reading of the clock is a pass of the pacers.
    SteppingClock clock(ProgressPacer::kEvery);
    WindowDrawings drawings;
    DrawingsPerReport perReport(*w.frame, drawings);
    ProgressCost cost(w.frame->statusBar());
    std::set<std::string> said;
    QObject::connect(w.frame->statusBar(), &QStatusBar::messageChanged,
                     [&](const QString& text) { said.insert(text.toStdString()); });
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [](QDialog& d) {
        static_cast<CWaveHeaderDlg&>(d).OnAutoRecognize();
        return DialogRunner::pressOk(d);
    });
    w.frame->OnCommand(FrameCommands::ShowHeader1);
    ASSERT_TRUE(w.frame->Slot(0).overlayChanged) << "the run completed";
    ASSERT_TRUE(said.count("Auto recognizing process...")) << "the status bar showed no search";
    ASSERT_GT(cost.statusBarPaints, 0) << "the status bar's bar was not drawn";
    EXPECT_EQ(perReport.most, 1) << "a report of progress drew the frame more than once";
    ASSERT_GE(cost.percentages.size(), static_cast<std::size_t>(kFrames - 1));
    // From one frame to the next: its new percentage, drawn once.
    const std::vector<int>& at = perReport.progressWindowAtFrames;
    ASSERT_EQ(at.size(), static_cast<std::size_t>(kFrames));
    for (std::size_t k = 1; k < at.size(); ++k)
        EXPECT_LE(at[k] - at[k - 1], 1) << "frame " << k;
    EXPECT_EQ(w.frame->statusBar()->currentMessage().toStdString(), "Ready");
    w.prompt.queueAnswer(plat::IDNO);
}

// The batch recognition over frames whose searches each show their text and bar: the status
// bar keeps them from one frame to the next and says "Ready" once, when the run is over, not
// for the moment between two frames (each time a drawing of the frame, and a blink under the
// run's own progress window).
TEST(ProgressCostTest, TheBatchSaysReadyOnceItsLastFrameIsDone)
{
    Windows w;
    constexpr int kFrames = 6;
    w.Open(Tone(2048, 150, 2000, 6000), kFrames);
    // Every reading of the clock is a pass of the pacers: each frame's search lasts long
    // enough to show its text and bar.
    SteppingClock clock(ProgressPacer::kEvery);
    std::vector<std::string> said;
    QObject::connect(w.frame->statusBar(), &QStatusBar::messageChanged,
                     [&](const QString& text) { said.push_back(text.toStdString()); });
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [](QDialog& d) {
        static_cast<CWaveHeaderDlg&>(d).OnAutoRecognize();
        return DialogRunner::pressOk(d);
    });
    w.frame->OnCommand(FrameCommands::ShowHeader1);
    ASSERT_TRUE(w.frame->Slot(0).overlayChanged) << "the run completed";
    ASSERT_TRUE(std::count(said.begin(), said.end(), "Auto recognizing process...") > 0)
        << "the status bar showed no search";
    EXPECT_EQ(std::count(said.begin(), said.end(), "Ready"), 1);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "Ready");
    EXPECT_EQ(w.frame->StatusProgress()->Bar(), nullptr) << "the bar stays after the run";
    w.prompt.queueAnswer(plat::IDNO);
}

// The shown frame's recognition, started from the spectrogram settings: its progress window
// is asked for a stop at each curve entry of the search, tens of thousands of times; with time
// standing still the events are served only when its percentage moves.
TEST(ProgressCostTest, TheShownFramesRecognitionServesOncePerShownPercentage)
{
    Windows w;
    w.Open(Tone(4096, 150, 2000, 6000));
    auto* mapType = w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]);
    QTest::keyClick(mapType, Qt::Key_Down); // wavelet
    CProcMan& pm = w.frame->ProcMan();
    ASSERT_GT(pm.m_fMapMax[0], 0.0f);
    w.frame->OnCommand(FrameCommands::SpectrogramSettings);
    CWaveletDlg* sheet = w.frame->WaveletSheet();
    ASSERT_NE(sheet, nullptr);
    CWaveletFilePage& page = sheet->FilePage(0);
    auto* box = page.item<QCheckBox>(page.ControlIds().autoRecognize);
    ASSERT_NE(box, nullptr);
    const Clock::time_point still = Clock::now();
    ProgressPacer::ScopedClock frozen([still] { return still; });
    ProgressCost cost(w.frame->statusBar());
    box->click();
    EXPECT_EQ(pm.m_bOverlayShown[0], 1) << "the search completed";
    EXPECT_LE(cost.passes, 101 + 4);
}

// A loop over frames asks its pacer twice at each frame, a few microseconds apart (its bar,
// then whether to stop), and works 35 ms between: the pacer still passes every 50 ms or so,
// as the clock says, and never leaves the events unserved for seconds.
TEST(ProgressCostTest, APacerAskedInBurstsPassesByTheClock)
{
    using namespace std::chrono_literals;
    Clock::time_point now = Clock::now();
    ProgressPacer::ScopedClock scripted([&now] { return now; });
    ProgressPacer pacer;
    int passes = 0;
    Clock::duration longestWithout{};
    Clock::time_point lastPass = now;
    constexpr int kFrames = 200;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int ask = 0; ask < 2; ++ask) {
            now += ask == 0 ? Clock::duration(35ms) : Clock::duration(5us);
            if (pacer.Due()) {
                ++passes;
                longestWithout = std::max(longestWithout, now - lastPass);
                lastPass = now;
            }
        }
    }
    // 7 s of work: a pass at every other frame.
    EXPECT_GE(passes, kFrames / 2 - 2);
    EXPECT_LE(passes, kFrames * 35 / 50 + 1);
    // Due once the interval has passed, seen within a frame.
    EXPECT_LE(longestWithout, Clock::duration(ProgressPacer::kEvery + 35ms + 10us))
        << "the events went unserved for that long";
}

// The average of many short frames, chosen in the frame table, with time standing still: its
// "Averaging..." window draws its bar only as the shown percentage moves, at each percentage
// its line shows, and serves the events by the clock, not at each percentage.
TEST(ProgressCostTest, TheAveragingDrawsWhatChangedAndServesByTheClock)
{
    Windows w;
    constexpr int kFrames = 250;
    w.Open(Tone(1024, 150, 2000, 6000), kFrames);
    const Clock::time_point still = Clock::now();
    ProgressPacer::ScopedClock frozen([still] { return still; });
    ProgressCost cost(w.frame->statusBar());
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [](QDialog& d) {
        auto& dlg = static_cast<CWaveHeaderDlg&>(d);
        dlg.OnSelectAll();
        dlg.checkItem(CWaveHeaderDlg::IDC_AVG_SPECTRA, true);
        return DialogRunner::pressOk(d);
    });
    w.frame->OnCommand(FrameCommands::ShowHeader1);
    CProcMan& pm = w.frame->ProcMan();
    ASSERT_EQ(pm.m_nState[0], CProcMan::StateAveraged);
    EXPECT_EQ(pm.m_nAveragedFrames[0], static_cast<std::uint32_t>(kFrames));
    EXPECT_LE(cost.passes, 4);
    EXPECT_LE(cost.windowBarPaints, 101 + 2) << "the bar is drawn once for each percentage at most";
    for (const std::string& shown : cost.percentages) {
        const int percent = std::stoi(shown);
        EXPECT_TRUE(cost.windowBarValues.count(percent)) << "the bar was never drawn at " << shown;
    }
}

// Counts the paints of a frame's plots and scales while a progress window stands over it, and
// after the window went those of the plots and of the frame's other controls.
class FramePaints : public QObject {
public:
    explicit FramePaints(QWidget* frame) : frame_(frame) { qApp->installEventFilter(this); }
    ~FramePaints() override { qApp->removeEventFilter(this); }

    int plotsWhileShown = 0;
    int plotsAfter = 0;
    int controlsAfter = 0;
    bool windowShown = false;
    bool windowGone = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        if (qobject_cast<CLoadProgressDlg*>(widget)) {
            windowShown = windowShown || event->type() == QEvent::Show;
            windowGone = windowShown && (windowGone || event->type() == QEvent::Hide);
            return false;
        }
        if (event->type() != QEvent::Paint || widget->window() != frame_ || !windowShown)
            return false;
        const bool plot = qobject_cast<CWaveViewWnd*>(widget) != nullptr;
        if (!windowGone)
            plotsWhileShown += plot ? 1 : 0;
        else
            ++(plot ? plotsAfter : controlsAfter);
        return false;
    }

private:
    QWidget* frame_;
};

// File > Convert over the recording the frame shows: its progress window disables the frame
// while it stands over it, which greys the frame's controls, but the plots look the same
// either way and are not drawn again, neither as the window comes nor as it goes (drawing
// plots of thousands of samples cost a loop over frames more than its progress). The screen
// still shows each plot as it is drawn.
TEST(ProgressCostTest, AProgressWindowOverTheFrameDoesNotRedrawItsPlots)
{
    Windows w;
    w.Open(OscFixture::burst(4096, 60, 2000, 6000, 600), 4);
    ASSERT_TRUE(ActivateForTest(*w.frame));
    QTest::keyClick(w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]), Qt::Key_Down); // wavelet
    ASSERT_GT(w.frame->ProcMan().m_fMapMax[0], 0.0f);
    // The windows tiled over the frame's area, so that the progress window, placed over the
    // middle of the frame, covers the map's plot.
    w.frame->OnCommand(FrameCommands::Tile);
    // Whatever opening the file left to draw is drawn now, before the count starts.
    w.frame->repaint();
    FramePaints paints(w.frame.get());
    w.names = {w.dir / "frames.osc", w.dir / "shot.wav"};
    DialogRunner::ScopedScript convert("CConvertSetupDlg", [](QDialog& d) {
        auto& dlg = static_cast<CConvertSetupDlg&>(d);
        dlg.OnSourceBrowse();
        dlg.OnPatternBrowse();
        return DialogRunner::pressOk(d);
    });
    w.frame->OnCommand(FrameCommands::Convert);
    ASSERT_TRUE(std::filesystem::exists(w.dir / "shot4.wav")) << "the conversion ran";
    ASSERT_TRUE(paints.windowGone) << "the conversion showed its progress window";
    ASSERT_TRUE(w.frame->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.controlsAfter > 0; }, 10000))
        << "the frame's controls were not drawn enabled again";
    EXPECT_EQ(paints.plotsWhileShown, 0) << "the plots were drawn again as the window came";
    EXPECT_EQ(paints.plotsAfter, 0) << "the plots were drawn again as the window went";

    for (CMyWnd* window : std::initializer_list<CMyWnd*>{w.map, w.osc}) {
        CPlotWnd* plot = window->Plot();
        ASSERT_NE(plot, nullptr);
        const QPoint at = plot->mapToGlobal(QPoint(0, 0));
        const auto screen = [&] {
            return QGuiApplication::primaryScreen()
                ->grabWindow(0, at.x(), at.y(), plot->width(), plot->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        const QImage drawn = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The server shows what the window uncovered once the program has answered its exposure.
        QImage onScreen;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (onScreen = screen()) == drawn; }, 5000))
            << "the screen does not show the plot as it is drawn";
        const QString name = window == w.map ? "map" : "osc";
        onScreen.save(RenderPath(QString("kembra-%1-after-a-progress-window.png").arg(name)));
    }
}

} // namespace
