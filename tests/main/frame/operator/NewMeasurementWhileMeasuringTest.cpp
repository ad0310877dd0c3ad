// New Measurement while a measurement runs or is paused, and Exit while paused, as the operator
// meets them against the module emulator. The program asks before it stops anything; No leaves
// the measurement as it was; Yes ends it as Stop does (both files whole, with their final heads
// and every hit the modules sent) and goes on at once into the next files without the details
// dialog. Exit while paused ends the recording the same way. The modules record again in the
// next measurement and in the next session.
#include "OperatorTest.h"

#include "common/CfgText.h"
#include "kernel/managers/IDataManager.h"
#include "main/frame/bars/CChannelPanelView.h"
#include "main/frame/bars/CControlBars.h"
#include "main/frame/bars/CViewBar.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/frame/app/FramePostTools.h"
#include "main/post/filter/CFilterView.h"
#include "main/post/filter/EventListModel.h"
#include "main/post/filter/engine/EventListTexts.h"
#include "platform/qt/QtMessenger.h"
#include "platform/qt/QtUserPrompt.h"
#include "tests/support/TickBox.h"
#include "tests/main/frame/HeldPrompt.h"
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>

#include <string>
#include <QComboBox>

namespace {

constexpr const char* kNewMeasQuestion = "Are you sure you want to stop system work and start new measurement?";
// The events run-on window: it feeds the view bar's hit count.
constexpr int kEventsRunOn = 8;
constexpr std::uint32_t kWaveEvery = 25;

struct Case {
    const char* name;
    bool paused;
    bool waveforms;
};

std::string CaseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }

class NewMeasurementWhileMeasuringTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4817)); }

    std::filesystem::path File(const std::string& name) const { return DataFolder() / name; }

    // Hits on every channel and, when asked, a waveform after every few hits of the inputs
    // whose capture was started.
    void SendHits(bool waveforms)
    {
        emu::HitOptions hits;
        hits.channels = kChannels;
        hits.modulesPerBoard = kChannels;
        hits.ratePerChannel = 150;
        hits.averagePeriodMs = 500;
        hits.seed = 11;
        hits.waveformEveryHits = waveforms ? kWaveEvery : 0;
        hits.waveformSamples = 200;
        emulator->startHits(hits);
    }

    // Tank#05 prepared (with its waveform file and channel 1's capture ticked when waveforms
    // are asked), started, recording waveforms, the hits coming in.
    void MeasureInto05(bool waveforms)
    {
        frame->ToggleGraphWindow(kEventsRunOn, 1);
        ASSERT_NO_FATAL_FAILURE(Prepare("Tank#05.qrd", waveforms ? "Tank#05.osc" : ""));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
        if (waveforms) {
            auto* panel = frame->findChild<CChannelPanelView*>();
            ASSERT_TRUE(panel != nullptr && panel->OscCheck(0) != nullptr);
            panel->OscCheck(0)->click();
            ASSERT_TRUE(panel->OscCheck(0)->isChecked());
        }
        Trigger(main_cmd::Start);
        ASSERT_EQ(program->Kernel().GetSystemState(), 1u) << KernelConsole(program->Kernel());
        if (waveforms) {
            Trigger(main_cmd::OscStart);
            Trigger(main_cmd::OscRecord);
        }
        SendHits(waveforms);
        CKernel& kernel = program->Kernel();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return kernel.H_GetSumEvents() > 400 && (!waveforms || kernel.D_GetSDONum() >= 2); }, kTimeoutMs))
            << kernel.H_GetSumEvents() << " hits, " << kernel.D_GetSDONum() << " waveforms";
    }

    void PauseFromMenu()
    {
        Trigger(main_cmd::Pause);
        ASSERT_EQ(program->Kernel().GetSystemState(), 3u);
    }

    // The files of a closed measurement, read back: the heads must be whole, and the data file
    // must hold hits.
    MeasurementReadBack Closed(const std::string& data, const std::string& osc) const
    {
        const auto files = MeasurementReadBack::Read(File(data), osc.empty() ? std::filesystem::path() : File(osc));
        if (osc.empty()) {
            // Without a waveform file the read-back checks no head: the data file's is checked here.
            EXPECT_EQ(files.faults.size(), 1u) << "only the waveform file is missing";
            EXPECT_NE(files.dataHeader.startTime, 0) << data;
            EXPECT_GE(files.dataHeader.stopTime, files.dataHeader.startTime) << data;
            EXPECT_EQ(files.dataHeader.pulsesSum, static_cast<std::int32_t>(files.hitRecords)) << data;
        } else {
            std::string faults;
            for (const std::string& fault : files.faults)
                faults += fault + "\n";
            EXPECT_TRUE(files.faults.empty()) << data << ":\n" << faults;
        }
        EXPECT_GT(files.hitRecords, 0u) << data;
        EXPECT_NE(files.dataHeader.stopTime, 0) << data;
        return files;
    }

    // Counts the details dialogs the program shows, and cancels them.
    int detailsShown = 0;
};

class NewMeasurementCaseTest : public NewMeasurementWhileMeasuringTest, public testing::WithParamInterface<Case> {};

TEST_P(NewMeasurementCaseTest, AsksThenNoLeavesItAndYesClosesBothFilesWholeAndGoesOnIntoTheNextOnes)
{
    const Case c = GetParam();
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(MeasureInto05(c.waveforms));
    if (c.paused)
        ASSERT_NO_FATAL_FAILURE(PauseFromMenu());
    const std::uint32_t state = c.paused ? 3u : 1u;
    DialogRunner::ScopedScript details("CMeasDetailsDlg", [this](QDialog& d) {
        ++detailsShown;
        return DialogRunner::pressCancel(d);
    });

    // No: nothing changes, the modules go on recording into the same files.
    prompt.queueAnswer(plat::IDNO);
    const std::size_t asked = prompt.count();
    Trigger(main_cmd::NewMeasurement);
    ASSERT_EQ(prompt.count(), asked + 1) << Questions();
    EXPECT_EQ(prompt.questions().back().text, kNewMeasQuestion);
    EXPECT_EQ(detailsShown, 0);
    EXPECT_EQ(kernel.GetSystemState(), state);
    if (!c.paused) {
        const std::uint64_t decoded = kernel.H_GetSumEvents();
        EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > decoded + 100; }, kTimeoutMs))
            << "the measurement goes on";
    }
    EXPECT_EQ(DataNameInHeader(), "Tank#05.qrd");

    // Yes: the measurement ends as at Stop, and the next one begins in the next files.
    const std::uint64_t sentWhilePaused = emulator->hitsSent();
    prompt.queueAnswer(plat::IDYES);
    Trigger(main_cmd::NewMeasurement);
    EXPECT_EQ(prompt.questions().back().text, kNewMeasQuestion);
    EXPECT_EQ(detailsShown, 0) << "no dialog: the next files follow the counters";
    const auto before = Closed("Tank#05.qrd", c.waveforms ? "Tank#05.osc" : "");
    // The modules hear the pause a moment after the program: a hit or two they send meanwhile
    // belong to this file as well (the totals below count every hit once).
    if (c.paused)
        EXPECT_GE(before.hitRecords, sentWhilePaused) << "every hit the modules sent before the pause";
    if (c.waveforms) {
        EXPECT_GE(before.waveforms, 2u);
        EXPECT_EQ(before.sdoHeader.waveCount, before.waveforms);
    }
    // The view bar's count is the closed file's.
    EXPECT_EQ(host->Commands()->Bars().ViewBar().CountField().text().toStdString(),
              std::to_string(before.hitRecords));
    EXPECT_EQ(DataNameInHeader(), "Tank#06.qrd");
    EXPECT_TRUE(std::filesystem::exists(File("Tank#06.qrd")));
    EXPECT_EQ(std::filesystem::exists(File("Tank#06.osc")), c.waveforms);

    // The kernel starts the next measurement by itself, and the modules record into it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 1u && kernel.H_GetSumEvents() > 100; },
                                kTimeoutMs))
        << "state " << kernel.GetSystemState() << ", " << kernel.H_GetSumEvents() << " hits\n"
        << KernelConsole(kernel);
    if (c.waveforms)
        EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.D_GetSDONum() >= 1; }, kTimeoutMs))
            << "the next waveform file records waveforms as the one before did";
    Trigger(main_cmd::Stop);
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    emulator->stopHits();
    const auto after = Closed("Tank#06.qrd", c.waveforms ? "Tank#06.osc" : "");
    EXPECT_EQ(before.hitRecords + after.hitRecords, emulator->hitsSent())
        << before.hitRecords << " + " << after.hitRecords;
    EXPECT_EQ(detailsShown, 0);
}

INSTANTIATE_TEST_SUITE_P(States, NewMeasurementCaseTest,
                         testing::Values(Case{"Running", false, false}, Case{"RunningWithWaveforms", false, true},
                                         Case{"Paused", true, false}, Case{"PausedWithWaveforms", true, true}),
                         CaseName);

// Exit while paused: the question "Are you sure you want to exit?" and Yes end the recording
// with its final heads and every hit; the next session proposes the next names, and its
// measurement on the same modules records hits.
TEST_F(NewMeasurementWhileMeasuringTest, ExitWhilePausedClosesBothFilesWholeAndTheNextSessionRecords)
{
    ASSERT_NO_FATAL_FAILURE(MeasureInto05(true));
    ASSERT_NO_FATAL_FAILURE(PauseFromMenu());
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, kTimeoutMs)) << Questions();
    EXPECT_NE(Questions().find("Are you sure you want to exit?"), std::string::npos) << Questions();
    Quit();
    // Every hit the modules sent this session, those sent while they heard the pause included.
    const auto files = Closed("Tank#05.qrd", "Tank#05.osc");
    EXPECT_EQ(files.hitRecords, emulator->hitsSent());
    EXPECT_GE(files.waveforms, 2u);

    ASSERT_NO_FATAL_FAILURE(Restart(ProgramOptions()));
    std::string proposed;
    DialogRunner::ScopedScript details("CMeasDetailsDlg", [&proposed](QDialog& d) {
        auto& dialog = static_cast<CMeasDetailsDlg&>(d);
        proposed = dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_DATA_NAME)->text().toStdString();
        return DialogRunner::pressOk(d);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::NewMeasurement); }, kTimeoutMs));
    Trigger(main_cmd::NewMeasurement);
    EXPECT_EQ(proposed, "Tank#06.qrd");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    Trigger(main_cmd::Start);
    SendHits(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return program->Kernel().H_GetSumEvents() > 100; }, kTimeoutMs))
        << program->Kernel().H_GetSumEvents() << " hits recorded of " << emulator->hitsSent() << " sent";
    Trigger(main_cmd::Stop);
    emulator->stopHits();
}

// A wave shown from a file view (its list's double click) opens that waveform file for review,
// which closes the last measurement's files. While a measurement runs or is paused those files
// are the kernel's: the wave is not shown, and the measurement records on into its own files,
// whole at its stop. Once it has stopped, the same double click shows the wave.
class WaveFromFileViewTest : public NewMeasurementWhileMeasuringTest, public testing::WithParamInterface<bool> {};

TEST_P(WaveFromFileViewTest, WaitsUntilTheMeasurementHasStopped)
{
    const bool paused = GetParam();
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(MeasureInto05(true));
    Trigger(main_cmd::Stop);
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    emulator->stopHits();

    // File > Filter and view of the recorded file, with its waveform file.
    chooser.picks = {File("Tank#05.qrd")};
    DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) {
        static_cast<CFileHeaderDlg&>(d).item<QCheckBox>(CFileHeaderDlg::IDC_OPEN_OSC)->setChecked(true);
        return DialogRunner::pressOk(d);
    });
    Trigger(main_cmd::FilterAndView);
    CFilterView* view = host->PostTools()->ViewAt(0);
    ASSERT_NE(view, nullptr) << Questions();
    ASSERT_EQ(view->Source().OscPath(), File("Tank#05.osc"));
    const int flags = view->Model().ColumnOf(event_list::kFlags);
    ASSERT_GE(flags, 0);
    int row = -1;
    for (int r = 0; r < view->Model().rowCount() && row < 0; ++r)
        if (event_list::WaveNumberOf(view->Model().RowAt(r).texts[static_cast<std::size_t>(flags)]) != 0)
            row = r;
    ASSERT_GE(row, 0) << "a hit of the file with its wave";
    QTableView& list = view->List();
    const auto doubleClick = [&] {
        view->showNormal();
        list.scrollTo(list.model()->index(row, flags));
        const QRect cell = list.visualRect(list.model()->index(row, flags));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    };

    // The next measurement, Tank#06, running (and paused) while the view stays open.
    DialogRunner::ScopedScript details("CMeasDetailsDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    Trigger(main_cmd::NewMeasurement);
    ASSERT_EQ(DataNameInHeader(), "Tank#06.qrd");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    const std::uint64_t sentBefore = emulator->hitsSent();
    Trigger(main_cmd::Start);
    ASSERT_EQ(kernel.GetSystemState(), 1u);
    SendHits(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > 200; }, kTimeoutMs));
    if (paused)
        ASSERT_NO_FATAL_FAILURE(PauseFromMenu());

    doubleClick();
    EXPECT_EQ(kernel.m_bOscLoaded.load(), 0) << "no waveform file opened under the measurement";
    EXPECT_FALSE(view->isMinimized());
    EXPECT_EQ(kernel.GetSystemState(), paused ? 3u : 1u);
    EXPECT_EQ(DataNameInHeader(), "Tank#06.qrd");
    if (paused)
        Trigger(main_cmd::Pause);
    const std::uint64_t decoded = kernel.H_GetSumEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > decoded + 200; }, kTimeoutMs))
        << "the measurement goes on";
    Trigger(main_cmd::Stop);
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    emulator->stopHits();
    const auto recorded = Closed("Tank#06.qrd", "");
    EXPECT_EQ(recorded.hitRecords, emulator->hitsSent() - sentBefore) << "every hit sent while it ran";

    // Stopped, the double click shows the wave.
    doubleClick();
    EXPECT_EQ(kernel.m_bOscLoaded.load(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->isMinimized(); }, kTimeoutMs));
}

INSTANTIATE_TEST_SUITE_P(States, WaveFromFileViewTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Paused" : "Running"; });

// The measurement reaches its pulse limit while the question is open, and the kernel restarts
// into the next files by itself: Yes, given before that new measurement has started, neither
// opens the details dialog nor touches the files the kernel is about to record into. The
// restarted measurement runs on, and both files end whole with every hit.
class RestartUnderTheQuestionTest : public NewMeasurementWhileMeasuringTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4820));
        CMainApp::Options options = ProgramOptions();
        options.prompt = &held;
        ASSERT_NO_FATAL_FAILURE(Restart(std::move(options)));
    }

    HeldPrompt held{prompt};
};

TEST_F(RestartUnderTheQuestionTest, YesBeforeTheRestartedMeasurementStartsLeavesItToRun)
{
    CKernel& kernel = program->Kernel();
    constexpr std::uint32_t kLimit = 1500;
    {
        DialogRunner::ScopedScript details("CMeasDetailsDlg", [this](QDialog& d) {
            auto& dialog = static_cast<CMeasDetailsDlg&>(d);
            dialog.dataFolder = dialog.oscFolder = DataFolder();
            const auto set = [&dialog](int id, bool on) { TickBox(dialog, id, on); };
            set(CMeasDetailsDlg::IDC_NO_DATA, false);
            set(CMeasDetailsDlg::IDC_NO_OSC, true);
            set(CMeasDetailsDlg::IDC_STOP_TIME, false);
            set(CMeasDetailsDlg::IDC_STOP_PULSES, true);
            set(CMeasDetailsDlg::IDC_RESTART, true);
            dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_MAX_PULSES)->setText(QString::number(kLimit));
            dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_DATA_NAME)->setText("Tank#05.qrd");
            return DialogRunner::pressOk(d);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::NewMeasurement); }, kTimeoutMs));
        Trigger(main_cmd::NewMeasurement);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    Trigger(main_cmd::Start);
    SendHits(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > 300; }, kTimeoutMs));
    ASSERT_LT(kernel.H_GetSumEvents(), kLimit);

    // The question stays open until the limit's restart has named the next files and before
    // the kernel has started them; then Yes.
    bool restartedUnderIt = false;
    held.Add({kNewMeasQuestion, {},
              [&] {
                  restartedUnderIt = DataNameInHeader() == "Tank#06.qrd" && kernel.GetSystemState() == 0;
                  return restartedUnderIt;
              },
              plat::IDYES, 30000});
    // Were the details dialog shown, it would stay open until the kernel has started the
    // restarted measurement, as an operator reading it would.
    DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
        ++detailsShown;
        static_cast<void>(QTest::qWaitFor([&] { return kernel.GetSystemState() == 1u; }, kTimeoutMs));
        return DialogRunner::pressOk(d);
    });
    Trigger(main_cmd::NewMeasurement);
    ASSERT_TRUE(restartedUnderIt) << Questions();
    EXPECT_EQ(detailsShown, 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 1u && kernel.H_GetSumEvents() > 200; },
                                kTimeoutMs))
        << "state " << kernel.GetSystemState() << ", " << kernel.H_GetSumEvents() << " hits";
    EXPECT_EQ(DataNameInHeader(), "Tank#06.qrd");
    Trigger(main_cmd::Stop);
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    emulator->stopHits();
    // The limit's file holds the limit; hits the modules sent after it, before they stopped,
    // belong to neither file (as at any restart at a limit). The restarted file holds every
    // hit the kernel counted for it.
    const auto first = Closed("Tank#05.qrd", "");
    const auto second = Closed("Tank#06.qrd", "");
    EXPECT_EQ(first.hitRecords, kLimit);
    EXPECT_EQ(second.hitRecords, kernel.H_GetSumEvents());
    EXPECT_GT(second.hitRecords, 200u);
    EXPECT_FALSE(std::filesystem::exists(File("Tank#07.qrd")));
}

// A recorded file opened for review after Yes, while the restarted measurement is still to be
// started by the kernel: the review closes the restart's files, and the kernel's start that
// follows starts no measurement without them. New Measurement then prepares the next one.
TEST_F(NewMeasurementWhileMeasuringTest, AFileReviewedBeforeTheRestartStartsLeavesTheSystemStopped)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(MeasureInto05(false));
    prompt.queueAnswer(plat::IDYES);
    Trigger(main_cmd::NewMeasurement);
    ASSERT_EQ(DataNameInHeader(), "Tank#06.qrd");
    ASSERT_EQ(kernel.GetSystemState(), 0u) << "the restarted measurement is still to start";
    emulator->stopHits();
    ASSERT_NO_FATAL_FAILURE(ReviewFile(File("Tank#05.qrd")));
    EXPECT_FALSE(std::filesystem::exists(File("Tank#06.qrd"))) << "the restart's empty file is gone";

    // The modules are logged in again and the kernel has asked for its start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.m_bNewMeas.load() != 0 && Enabled(main_cmd::NewMeasurement); },
                                kTimeoutMs))
        << KernelConsole(kernel);
    EXPECT_FALSE(QTest::qWaitFor([&] { return kernel.GetSystemState() != 0u; }, 2000))
        << "a measurement started without files";
    EXPECT_EQ(frame->windowTitle().toStdString().find("Data collection"), std::string::npos)
        << frame->windowTitle().toStdString();

    ASSERT_NO_FATAL_FAILURE(Prepare("Tank#06.qrd", ""));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    Trigger(main_cmd::Start);
    const std::uint64_t sentBefore = emulator->hitsSent();
    SendHits(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > 200; }, kTimeoutMs));
    Trigger(main_cmd::Stop);
    emulator->stopHits();
    EXPECT_EQ(Closed("Tank#06.qrd", "").hitRecords, emulator->hitsSent() - sentBefore);
}

// The question as the operator meets it: a real box, answered from the keyboard once it shows;
// every other box is answered and recorded by the rig's script.
class KeyedPrompt final : public plat::IUserPrompt {
public:
    KeyedPrompt(plat::ScriptedPrompt& record, plat::IUserPrompt& real) : record_(record), real_(real) {}

    int messageBox(const std::string& text, const std::string& caption, unsigned type) override
    {
        if (text != kNewMeasQuestion)
            return record_.messageBox(text, caption, type);
        record_.messageBox(text, caption, type);
        return real_.messageBox(text, caption, type);
    }
    bool asking() const override { return real_.asking(); }

private:
    plat::ScriptedPrompt& record_;
    plat::IUserPrompt& real_;
};

class QuestionKeysTest : public NewMeasurementWhileMeasuringTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4818));
        CMainApp::Options options = ProgramOptions();
        options.prompt = &keyed;
        ASSERT_NO_FATAL_FAILURE(Restart(std::move(options)));
    }

    // Presses the key on the question's box once it shows; the box's own buttons and default
    // decide the answer.
    void PressOnTheBox(Qt::Key key)
    {
        keys.setInterval(10);
        QObject::connect(&keys, &QTimer::timeout, [this, key] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box == nullptr || !box->isVisible() || box->text() != kNewMeasQuestion)
                    continue;
                keys.stop();
                boxShown = true;
                SaveRendering(*box, RenderPath(QString("new-measurement-question-%1.png").arg(key == Qt::Key_Return ? "return" : "escape")));
                QTest::keyClick(box, key);
            }
        });
        keys.start();
    }

    plat::QtMessenger boxMessenger;
    plat::QtUserPrompt real{boxMessenger};
    KeyedPrompt keyed{prompt, real};
    QTimer keys;
    bool boxShown = false;
};

// Return takes the default button, Yes: the measurement ends and the next one goes on. Escape
// is No: the measurement runs on into its own files.
TEST_P(QuestionKeysTest, ReturnStartsTheNextMeasurementAndEscapeLeavesThisOneRunning)
{
    const bool yes = GetParam() == Qt::Key_Return;
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(MeasureInto05(false));
    PressOnTheBox(static_cast<Qt::Key>(GetParam()));
    Trigger(main_cmd::NewMeasurement);
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(DataNameInHeader(), yes ? "Tank#06.qrd" : "Tank#05.qrd");
    EXPECT_EQ(std::filesystem::exists(File("Tank#06.qrd")), yes);
    if (yes) {
        Closed("Tank#05.qrd", "");
        EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 1u && kernel.H_GetSumEvents() > 50; },
                                    kTimeoutMs));
    } else {
        EXPECT_EQ(kernel.GetSystemState(), 1u);
        const std::uint64_t decoded = kernel.H_GetSumEvents();
        EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > decoded + 100; }, kTimeoutMs));
    }
    Trigger(main_cmd::Stop);
    emulator->stopHits();
}

INSTANTIATE_TEST_SUITE_P(Keys, QuestionKeysTest, testing::Values(int{Qt::Key_Return}, int{Qt::Key_Escape}),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == Qt::Key_Return ? "Return" : "Escape";
                         });

} // namespace

// Waveforms on every hit, New Measurement answered Yes four times while they come: each next
// measurement captures and records from its modules' first record on (modules whose capture
// stayed armed across the stop would send a waveform within a millisecond of their start, before
// the measurement's capture began). Every waveform sent is in one of the files, with its hit.
TEST_F(NewMeasurementWhileMeasuringTest, TheNextMeasurementRecordsTheWaveformsOfItsFirstHits)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(NewMeasurementWith(
        {.folder = DataFolder(), .dataName = "Tank#05.qrd", .oscName = "Tank#05.osc", .pulses = 100000}));
    ASSERT_NO_FATAL_FAILURE(StartWithChannelOneWaves());
    emu::HitOptions hits;
    hits.channels = kChannels;
    hits.modulesPerBoard = kChannels;
    hits.ratePerChannel = 2000;
    hits.averagePeriodMs = 500;
    hits.seed = 11;
    hits.waveformEveryHits = 1;
    hits.waveformSamples = 100;
    emulator->startHits(hits);
    const std::vector<std::string> names{"Tank#05", "Tank#06", "Tank#07", "Tank#08", "Tank#09"};
    for (std::size_t n = 1; n < names.size(); ++n) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 1u && kernel.D_GetSDONum() >= 20; },
                                    kTimeoutMs))
            << names[n - 1] << ": " << kernel.D_GetSDONum() << " waveforms\n" << KernelConsole(kernel);
        prompt.queueAnswer(plat::IDYES);
        Trigger(main_cmd::NewMeasurement);
        ASSERT_EQ(DataNameInHeader(), names[n] + ".qrd");
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 1u && kernel.D_GetSDONum() >= 20; },
                                kTimeoutMs));
    emulator->stopHits();
    std::uint64_t waves = 0;
    for (std::size_t n = 0; n + 1 < names.size(); ++n)
        waves += Closed(names[n] + ".qrd", names[n] + ".osc").waveforms;
    EXPECT_TRUE(QTest::qWaitFor([&] { return waves + kernel.D_GetSDONum() == emulator->waveformsSent(); }, 10000))
        << waves << " + " << kernel.D_GetSDONum() << " waveforms recorded of " << emulator->waveformsSent();
    Trigger(main_cmd::Stop);
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    waves = 0;
    for (const std::string& name : names) {
        const auto files = Closed(name + ".qrd", name + ".osc");
        EXPECT_EQ(files.markedHitsWithoutWaveform, 0u) << name << ": hits whose waveform is in no file";
        waves += files.waveforms;
    }
    EXPECT_EQ(waves, emulator->waveformsSent());
    EXPECT_EQ(kernel.GetDataManPtr()->WavesNotWritten(), 0u);
}
