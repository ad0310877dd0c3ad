// Long computations as the operator meets them: a map or a batch recognition shows its
// progress while it runs, the windows keep being served, and Escape stops it.
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QMessageBox>
#include <QPushButton>
#include <QProgressBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <set>
#include <string>

#include "DataWindowsSupport.h"
#include "common/ui/CLoadProgressDlg.h"
#include "common/ui/DialogRunner.h"
#include "wave/shell/CViewBar.h"
#include "wave/shell/FrameCommands.h"
#include "wave/shell/StatusBarProgress.h"
#include "wave/shell/table/CWaveHeaderDlg.h"
#include "platform/qt/QtMessenger.h"
#include "platform/qt/QtUserPrompt.h"
#include "SaveRendering.h"
#include "ActivateWindow.h"
#include "SteppingClock.h"

namespace {

using data_windows::Tone;
using data_windows::Windows;

// What a timer saw each time the program served its events during a computation.
struct Served {
    explicit Served(CMainFrame& frame) : frame(frame)
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] { Look(); });
        timer.start();
    }
    void Look()
    {
        ++times;
        if (frame.StatusProgress()->Running())
            ++timesWhileComputing;
        messages.insert(frame.statusBar()->currentMessage().toStdString());
        if (const QProgressBar* bar = frame.StatusProgress()->Bar(); bar && bar->isVisible())
            barRanges.insert(bar->maximum());
        if (onServed)
            onServed();
    }
    CMainFrame& frame;
    QTimer timer;
    int times = 0;
    int timesWhileComputing = 0; // within a computation that shows its progress on the status bar
    std::set<std::string> messages;
    std::set<int> barRanges;
    std::function<void()> onServed;
};

CLoadProgressDlg* ShownProgressDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dlg = qobject_cast<CLoadProgressDlg*>(w); dlg && dlg->isVisible())
            return dlg;
    return nullptr;
}

TEST(LongComputationsTest, AMapShowsItsProgressAndEscapeStopsIt)
{
    // Each map lasts long enough for its progress to show: its 100 lines take half a second.
    SteppingClock clock(std::chrono::milliseconds(5));
    Windows w;
    w.Open(Tone(4096, 100, 2000, 6000));
    CProcMan& pm = w.frame->ProcMan();
    auto* mapType = w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]);
    {
        Served served(*w.frame);
        QTest::keyClick(mapType, Qt::Key_Down); // wavelet
        ASSERT_EQ(pm.m_nMapType[0], TfSettings::MapWavelet);
        EXPECT_GT(served.times, 0) << "no event was served while the map was computed";
        EXPECT_TRUE(served.messages.count("Wait...loading wavelet spectrogram"));
        EXPECT_TRUE(served.barRanges.count(static_cast<int>(pm.m_nWaveletLines)));
    }
    EXPECT_EQ(w.frame->statusBar()->currentMessage().toStdString(), "Ready");
    EXPECT_EQ(w.frame->StatusProgress()->Bar(), nullptr) << "the bar goes with the computation";
    ASSERT_GT(pm.m_fMapMax[0], 0.0f);

    // Escape pressed while the next map is computed stops it: no map, and no Escape left
    // over for whatever window comes next.
    {
        Served served(*w.frame);
        bool escaped = false;
        served.onServed = [&] {
            if (!escaped)
                QTest::keyClick(mapType, Qt::Key_Escape);
            escaped = true;
        };
        QTest::keyClick(mapType, Qt::Key_Down); // Choi-Williams
        ASSERT_TRUE(escaped);
    }
    ASSERT_EQ(pm.m_nMapType[0], TfSettings::MapChoiWilliams);
    EXPECT_TRUE(w.frame->StatusProgress()->Cancelled());
    EXPECT_EQ(pm.m_fMapMax[0], 0.0f);
    EXPECT_EQ(w.prompt.count(), 0u);
    EXPECT_EQ(w.frame->statusBar()->currentMessage().toStdString(), "Ready");
    w.frame->grab().save(RenderPath("kembra-map-cancelled.png"));

    // The next computation starts afresh.
    QTest::keyClick(mapType, Qt::Key_Down); // Wigner
    EXPECT_FALSE(w.frame->StatusProgress()->Cancelled());
    EXPECT_GT(pm.m_fMapMax[0], 0.0f);
}

// Stands between the processing manager and the frame's status-bar progress, and acts as the
// map's computation ends, where its drawing begins.
class AtMapEnd final : public TfProgress {
public:
    AtMapEnd(CProcMan& pm, std::function<void()> act) : pm_(pm), inner_(pm.m_pStatusProgress), act_(std::move(act))
    {
        pm_.m_pStatusProgress = this;
    }
    ~AtMapEnd() override { pm_.m_pStatusProgress = inner_; }
    AtMapEnd(const AtMapEnd&) = delete;
    AtMapEnd& operator=(const AtMapEnd&) = delete;

    void Begin(std::uint32_t textId, std::int32_t range) override { inner_->Begin(textId, range); }
    void Step() override { inner_->Step(); }
    void End() override
    {
        inner_->End();
        act_();
    }
    bool Cancelled() override { return inner_->Cancelled(); }

private:
    CProcMan& pm_;
    TfProgress* inner_;
    std::function<void()> act_;
};

// Pixels that differ between two pictures of the same size (all of them when the sizes differ).
int DifferentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
    return n;
}

// A long wavelet map of a single frame: once it is computed, while it is drawn, the status bar
// on the screen no longer says "Wait...loading wavelet spectrogram" over a bar (an Escape the
// operator types then has nothing to stop), and that Escape leaves the map whole and stops no
// later computation.
TEST(LongComputationsTest, OnceAMapIsComputedTheScreenNoLongerSaysWait)
{
    SteppingClock clock(std::chrono::milliseconds(5));
    Windows w;
    w.settings.tf.FreqResolution = 2;
    w.Open(Tone(8192, 100, 2000, 6000));
    ASSERT_TRUE(ActivateForTest(*w.frame));
    CProcMan& pm = w.frame->ProcMan();
    QStatusBar* status = w.frame->statusBar();
    QImage onScreen;
    QImage rendered;
    std::string message;
    bool barShown = false;
    {
        Served served(*w.frame);
        AtMapEnd atEnd(pm, [&] {
            barShown = !served.barRanges.empty();
            // What the screen shows of the status bar, and what the status bar says now.
            const QPoint at = status->mapToGlobal(QPoint(0, 0));
            onScreen = QGuiApplication::primaryScreen()
                           ->grabWindow(0, at.x(), at.y(), status->width(), status->height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
            rendered = status->grab().toImage().convertToFormat(QImage::Format_RGB32);
            message = status->currentMessage().toStdString();
            QTest::keyClick(w.frame.get(), Qt::Key_Escape);
        });
        QTest::keyClick(w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]), Qt::Key_Down);
    }
    ASSERT_EQ(pm.m_nMapType[0], TfSettings::MapWavelet);
    ASSERT_TRUE(barShown) << "the computation showed no progress";
    EXPECT_EQ(message, "Ready");
    ASSERT_FALSE(onScreen.isNull());
    onScreen.save(RenderPath("kembra-status-as-the-map-is-drawn.png"));
    EXPECT_LE(DifferentPixels(onScreen, rendered), 20) << "the screen still shows the computation's status";

    // The Escape typed meanwhile stopped nothing: the map is there, and the next one is made.
    EXPECT_FALSE(pm.m_pMap[0].Empty());
    EXPECT_GT(pm.m_fMapMax[0], 0.0f);
    EXPECT_EQ(w.map->CaptionText(), "1. Wavelet-spectrogram: Frequency,kHz / Time,mks");
    QTest::keyClick(w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]), Qt::Key_Down);
    ASSERT_EQ(pm.m_nMapType[0], TfSettings::MapChoiWilliams);
    EXPECT_FALSE(w.frame->StatusProgress()->Cancelled());
    EXPECT_FALSE(pm.m_pMap[0].Empty());
    EXPECT_EQ(w.prompt.count(), 0u);
}

struct BatchCase {
    const char* name;
    int answer;          // to "Complete the operation?"
    bool completed;      // every frame recognised
};

class BatchRecognition : public ::testing::TestWithParam<BatchCase> {};

// Paint events the status bar's progress bar gets while a computation runs.
class BarPaints final : public QObject {
public:
    explicit BarPaints(CMainFrame& frame) : frame_(frame) { qApp->installEventFilter(this); }
    ~BarPaints() override { qApp->removeEventFilter(this); }
    BarPaints(const BarPaints&) = delete;
    BarPaints& operator=(const BarPaints&) = delete;
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && frame_.StatusProgress()->Running() &&
            watched == frame_.StatusProgress()->Bar())
            ++count;
        return false;
    }

private:
    CMainFrame& frame_;
};

// The frame table's "Dispersion curves auto recognizing" over a recording: a progress window
// of its own whose Escape asks whether to stop, the status bar showing each frame's map and
// search. The events are served only between frames, at the progress window: each frame's
// computation draws its text and bar on the status bar without serving any.
TEST_P(BatchRecognition, ShowsProgressAndEscapeAsksWhetherToStop)
{
    // Each frame's map lasts long enough for its progress to show.
    SteppingClock clock;
    Windows w;
    w.Open(Tone(2048, 150, 2000, 6000), 6);
    w.prompt.queueAnswer(GetParam().answer);
    Served served(*w.frame);
    std::set<std::string> said; // every message the status bar showed
    QObject::connect(w.frame->statusBar(), &QStatusBar::messageChanged,
                     [&](const QString& text) { said.insert(text.toStdString()); });
    BarPaints barPaints(*w.frame);
    std::string caption;
    bool escaped = false;
    served.onServed = [&] {
        CLoadProgressDlg* dlg = ShownProgressDialog();
        if (!dlg || escaped)
            return;
        caption = dlg->windowTitle().toStdString();
        escaped = true;
        QTest::keyClick(dlg, Qt::Key_Escape);
    };
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [](QDialog& d) {
        static_cast<CWaveHeaderDlg&>(d).OnAutoRecognize();
        return DialogRunner::pressOk(d);
    });
    w.frame->OnCommand(FrameCommands::ShowHeader1);
    served.timer.stop();
    EXPECT_EQ(caption, "Auto recognizing process...");
    ASSERT_GE(w.prompt.count(), 1u);
    EXPECT_EQ(w.prompt.questions()[0].text, "Complete the operation?");
    EXPECT_EQ(w.frame->Slot(0).overlayChanged, GetParam().completed) << "the run's results taken as complete";
    EXPECT_GT(served.times, 0) << "the progress window served no event between frames";
    EXPECT_EQ(served.timesWhileComputing, 0) << "events served within a frame's map or search";
    EXPECT_EQ(ShownProgressDialog(), nullptr);
    if (GetParam().completed) {
        EXPECT_TRUE(said.count("Wait...loading Wigner spectrogram"));
        EXPECT_GT(barPaints.count, 0) << "the status bar's bar was not drawn during the frames";
        EXPECT_EQ(w.frame->statusBar()->currentMessage().toStdString(), "Ready");
    }
    // A map of the shown frame after the run serves the events again, so that Escape reaches it.
    served.timer.start();
    served.timesWhileComputing = 0;
    QTest::keyClick(w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]), Qt::Key_Down);
    served.timer.stop();
    ASSERT_EQ(w.frame->ProcMan().m_nMapType[0], TfSettings::MapWavelet);
    EXPECT_GT(served.timesWhileComputing, 0) << "no event served while the map was computed";
    // The frame's overlays changed: closing asks whether to save them.
    w.prompt.queueAnswer(plat::IDNO);
}

// Stands between the processing manager and the frame's status-bar progress and, the first
// time a computation's bar has moved, takes what the screen shows of the status bar then and
// what the status bar itself renders.
class AtBarMoved final : public TfProgress {
public:
    explicit AtBarMoved(CMainFrame& frame)
        : frame_(frame), inner_(frame.ProcMan().m_pStatusProgress)
    {
        frame_.ProcMan().m_pStatusProgress = this;
    }
    ~AtBarMoved() override { frame_.ProcMan().m_pStatusProgress = inner_; }
    AtBarMoved(const AtBarMoved&) = delete;
    AtBarMoved& operator=(const AtBarMoved&) = delete;

    void Begin(std::uint32_t textId, std::int32_t range) override { inner_->Begin(textId, range); }
    void Step() override
    {
        inner_->Step();
        const QProgressBar* bar = frame_.StatusProgress()->Bar();
        if (!onScreen.isNull() || !bar || bar->value() == 0)
            return;
        QStatusBar* status = frame_.statusBar();
        const QPoint at = status->mapToGlobal(QPoint(0, 0));
        onScreen = QGuiApplication::primaryScreen()
                       ->grabWindow(0, at.x(), at.y(), status->width(), status->height())
                       .toImage()
                       .convertToFormat(QImage::Format_RGB32);
        rendered = status->grab().toImage().convertToFormat(QImage::Format_RGB32);
        message = status->currentMessage().toStdString();
    }
    void End() override { inner_->End(); }
    bool Cancelled() override { return inner_->Cancelled(); }
    void ServeEvents(bool serve) override { inner_->ServeEvents(serve); }

    QImage onScreen;
    QImage rendered;
    std::string message;

private:
    CMainFrame& frame_;
    TfProgress* inner_;
};

// Within a frame of the batch recognition, where no event is served, the screen still shows
// the status bar's text and moving bar as the status bar has them.
TEST(LongComputationsTest, TheBatchsStatusBarIsOnTheScreenWithinAFrame)
{
    SteppingClock clock;
    Windows w;
    w.Open(Tone(2048, 150, 2000, 6000), 3);
    ASSERT_TRUE(ActivateForTest(*w.frame));
    AtBarMoved atBar(*w.frame);
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [&](QDialog& d) {
        // Away from the frame's status bar, so that the screen shows it.
        d.move(w.frame->geometry().topLeft());
        static_cast<CWaveHeaderDlg&>(d).OnAutoRecognize();
        return DialogRunner::pressOk(d);
    });
    w.frame->OnCommand(FrameCommands::ShowHeader1);
    ASSERT_FALSE(atBar.onScreen.isNull()) << "the status bar's bar never moved";
    atBar.onScreen.save(RenderPath("kembra-status-within-a-batch-frame.png"));
    EXPECT_EQ(atBar.message, "Wait...loading Wigner spectrogram");
    EXPECT_LE(DifferentPixels(atBar.onScreen, atBar.rendered), 20) << "the screen lags behind the status bar";
    // The frame's overlays changed: closing asks whether to save them.
    w.prompt.queueAnswer(plat::IDNO);
}

// Escape typed while the batch recognition runs goes to the window that has the keyboard, as
// the operator's keys do: that is the progress window, not the frame behind it (where it was
// lost), so the run asks whether to stop.
TEST(LongComputationsTest, EscapeTypedDuringTheRecognitionReachesItsProgressWindow)
{
    Windows w;
    w.Open(Tone(2048, 150, 2000, 6000), 12);
    w.prompt.queueAnswer(plat::IDYES);
    Served served(*w.frame);
    int shownTicks = 0;
    std::string typedInto; // the class of the window the key went to
    served.onServed = [&] {
        CLoadProgressDlg* dlg = ShownProgressDialog();
        if (!dlg || !typedInto.empty())
            return;
        // The keyboard may take a round trip to the X server to move: a few turns of the
        // event loop, then the key goes wherever it is.
        QWidget* active = QApplication::activeWindow();
        if (active != dlg && ++shownTicks < 8)
            return;
        QWidget* target = active ? active : w.frame.get();
        typedInto = target->metaObject()->className();
        QTest::keyClick(target, Qt::Key_Escape);
    };
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [](QDialog& d) {
        static_cast<CWaveHeaderDlg&>(d).OnAutoRecognize();
        return DialogRunner::pressOk(d);
    });
    w.frame->OnCommand(FrameCommands::ShowHeader1);
    served.timer.stop();
    ASSERT_FALSE(typedInto.empty()) << "no progress window was shown";
    EXPECT_EQ(typedInto, "CLoadProgressDlg");
    ASSERT_GE(w.prompt.count(), 1u);
    EXPECT_EQ(w.prompt.questions()[0].text, "Complete the operation?");
    EXPECT_FALSE(w.frame->Slot(0).overlayChanged) << "the run was stopped";
}

// Escape during the recognition over a long recording brings the program's own box "Complete
// the operation?"; once the operator has answered it and the run has ended, the keys go to the
// header dialog the run was started from again, without a click on it first. (Stopped: the
// frame's overlays are unchanged, so closing it asks nothing.)
TEST(LongComputationsTest, AfterTheShownStopQuestionTheKeyboardIsTheHeaderDialogsAgain)
{
    plat::QtMessenger messenger;
    plat::QtUserPrompt shown(messenger);
    Windows w(&shown);
    w.Open(Tone(2048, 150, 2000, 6000), 12);
    Served served(*w.frame);
    bool escaped = false;
    std::string asked;
    served.onServed = [&] {
        // The box as the operator meets it: shown over the progress window, and answered once
        // it has the keyboard.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && asked.empty()) {
            if (QApplication::activeWindow() != box)
                return;
            asked = box->text().toStdString();
            box->button(QMessageBox::Yes)->click();
            return;
        }
        CLoadProgressDlg* dlg = ShownProgressDialog();
        if (!dlg || escaped || QApplication::activeWindow() != dlg)
            return;
        escaped = true;
        QTest::keyClick(dlg, Qt::Key_Escape);
    };
    std::string activeAfter;
    bool focusInHeader = false;
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [&](QDialog& d) {
        // Shown and given the keyboard, as a window manager does with a new dialog.
        EXPECT_TRUE(ActivateForTest(d));
        static_cast<CWaveHeaderDlg&>(d).OnAutoRecognize();
        served.timer.stop();
        // The keyboard may take a round trip to the X server to move.
        static_cast<void>(QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; }, 2000));
        QWidget* active = QApplication::activeWindow();
        activeAfter = active ? active->metaObject()->className() : "none";
        const QWidget* focus = QApplication::focusWidget();
        focusInHeader = focus != nullptr && focus->window() == &d;
        SaveRendering(d, RenderPath("auto-recognize-header-after-question.png"));
        return DialogRunner::pressOk(d);
    });
    w.frame->OnCommand(FrameCommands::ShowHeader1);
    served.timer.stop();
    ASSERT_TRUE(escaped) << "no progress window had the keyboard";
    EXPECT_EQ(asked, "Complete the operation?");
    EXPECT_EQ(activeAfter, "CWaveHeaderDlg");
    EXPECT_TRUE(focusInHeader) << "the keys typed next reach no control of the header dialog";
    EXPECT_FALSE(w.frame->Slot(0).overlayChanged) << "Yes stopped the run";
}

INSTANTIATE_TEST_SUITE_P(Answers, BatchRecognition,
                         ::testing::Values(BatchCase{"stop", plat::IDYES, false}, BatchCase{"goOn", plat::IDNO, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BatchEndCase {
    const char* name;
    bool stopped; // Escape, then Yes, once a quarter of the frames is done; else the run ends
};

class BatchInTheOpeningTable : public ::testing::TestWithParam<BatchEndCase> {};

// The opening frame table's recognition, started from row 9 (selected, the keyboard in the
// table), ends or is stopped: the keyboard is in the table again, row 9 is current and still
// the one row selected. The recognised values live only in the frames being opened, so
// Escape then asks before they go; No keeps the table, and OK opens the file with row 9
// selected.
TEST_P(BatchInTheOpeningTable, LeavesTheTableAsItWasAndEscapeAsksBeforeTheResultsGo)
{
    constexpr int kFrames = 12;
    // The events are served at every frame, so that Escape comes once a quarter is done.
    SteppingClock clock(std::chrono::milliseconds(100));
    Windows w;
    OscFixture fx;
    for (int i = 0; i < kFrames; ++i)
        fx.frames.push_back(FixtureFrame{0, 2000, Tone(2048, 150, 2000, 6000)});
    const auto path = w.dir / "batch.osc";
    fx.write(path);
    w.frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.frame.get()));
    if (GetParam().stopped)
        w.prompt.queueAnswer(plat::IDYES); // "Complete the operation?"
    w.prompt.queueAnswer(plat::IDNO);      // close without opening?
    Served served(*w.frame);
    bool escaped = false;
    served.onServed = [&] {
        CLoadProgressDlg* dlg = ShownProgressDialog();
        if (!GetParam().stopped || !dlg || escaped || std::atoi(dlg->PercentText().c_str()) < 25)
            return;
        escaped = true;
        QTest::keyClick(dlg, Qt::Key_Escape);
    };
    std::string focusAfter, currentAfter, selectedAfter, totalAfter;
    bool openAfterEscape = false;
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CWaveHeaderDlg&>(d);
        EXPECT_TRUE(ActivateForTest(d));
        QTableWidget* list = dlg.List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(8, 1)).center());
        EXPECT_TRUE(FocusForTest(*list));
        EXPECT_EQ(dlg.itemText(CWaveHeaderDlg::IDC_SELECTED), "1");
        dlg.OnAutoRecognize();
        served.timer.stop();
        // The keyboard may take a round trip to the X server to come back.
        static_cast<void>(QTest::qWaitFor([&] { return QApplication::focusWidget() == list; }, 5000));
        const QWidget* focus = QApplication::focusWidget();
        focusAfter = focus == list ? "the table" : focus ? focus->metaObject()->className() : "none";
        currentAfter = std::to_string(list->currentRow() + 1);
        for (const QModelIndex& row : list->selectionModel()->selectedRows())
            selectedAfter += std::to_string(row.row() + 1) + " ";
        totalAfter = dlg.itemText(CWaveHeaderDlg::IDC_SELECTED);
        SaveRendering(d, RenderPath(QString("kembra-table-after-batch-%1.png").arg(GetParam().name)));
        QTest::keyClick(focus ? const_cast<QWidget*>(focus) : &d, Qt::Key_Escape);
        openAfterEscape = d.isVisible();
        return DialogRunner::pressOk(d);
    });
    w.frame->SetTargetSlot(0);
    const bool opened = w.frame->DataFileOpen(path);
    served.timer.stop();
    EXPECT_EQ(escaped, GetParam().stopped);
    EXPECT_EQ(focusAfter, "the table");
    EXPECT_EQ(currentAfter, "9");
    EXPECT_EQ(selectedAfter, "9 ");
    EXPECT_EQ(totalAfter, "1");
    ASSERT_FALSE(w.prompt.questions().empty());
    const std::string asked = w.prompt.questions().back().text;
    const int recognised = std::atoi(asked.c_str());
    EXPECT_EQ(asked, std::to_string(recognised) +
                         " frames were recognised: their values are held in memory only and are lost unless the "
                         "file is opened.\nClose without opening the file?");
    if (GetParam().stopped) {
        EXPECT_GE(recognised, kFrames / 4);
        EXPECT_LT(recognised, kFrames);
    } else {
        EXPECT_EQ(recognised, kFrames);
    }
    EXPECT_TRUE(openAfterEscape) << "Escape threw the recognised frames away unasked";
    ASSERT_TRUE(opened);
    const std::vector<std::uint8_t>& marks = w.frame->ProcMan().m_pFrameMarks[0];
    ASSERT_EQ(marks.size(), static_cast<std::size_t>(kFrames));
    for (int i = 0; i < kFrames; ++i)
        EXPECT_EQ(marks[static_cast<std::size_t>(i)], i == 8 ? CWaveHeaderDlg::kSelected : 0) << "frame " << i + 1;
    // Closing asks whether to keep a complete run's overlays.
    w.prompt.queueAnswer(plat::IDNO);
}

INSTANTIATE_TEST_SUITE_P(Ends, BatchInTheOpeningTable,
                         ::testing::Values(BatchEndCase{"stopped", true}, BatchEndCase{"completed", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
