// Waveforms as the operator records them: OSC ticked on channel 1 in the channel panel, Start,
// OSC Start, OSC Record for a few seconds while the emulator sends a waveform after every few
// hits of the armed input, Stop. The waveform file holds channel 1's waveforms and its header
// says how many.
#include "MeasuringFrameTest.h"

#include "main/frame/bars/CChannelPanelView.h"
#include "main/frame/bars/CViewBar.h"
#include "main/frame/files/COscHeaderDlg.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CSDOWnd.h"
#include "tools/module-emulator/DecodedCommand.h"
#include "tests/support/SaveRendering.h"

#include <QTableWidget>
#include <QTest>

namespace {

class OscRecordTest : public MeasuringFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 7373)); }

    // The program shown, a measurement prepared into Osc.qrd and Osc.osc with channel 1's
    // capture ticked in the channel panel, and started.
    void StartWithChannelOnesCapture(const char* data, const char* osc, const char* waves = "")
    {
        program = std::make_unique<CMainApp>(ProgramOptions());
        frame = ShowProgram(*program);
        ASSERT_NE(frame, nullptr);
        ASSERT_NO_FATAL_FAILURE(Prepare(*frame, {data, osc, 100000, waves}));
        auto* panel = frame->findChild<CChannelPanelView*>();
        ASSERT_TRUE(panel != nullptr && panel->OscCheck(0) != nullptr);
        panel->OscCheck(0)->click();
        ASSERT_TRUE(panel->OscCheck(0)->isChecked());
        ASSERT_NO_FATAL_FAILURE(Start(*frame, program->Kernel()));
    }

    // The waveforms the program has counted into its waveform file, as the view bar shows them.
    std::uint32_t WavesShown() const
    {
        auto* viewBar = frame->findChild<CViewBar*>();
        return viewBar != nullptr ? viewBar->WaveNumber().text().toUInt() : 0;
    }

    void TearDown() override
    {
        if (frame != nullptr)
            frame->EndSession();
        program.reset();
        MeasuringFrameTest::TearDown();
    }

    std::unique_ptr<CMainApp> program;
    CMainFrame* frame = nullptr;
};

// A capture command after the start, as the module emulator journals it: device, command code,
// input.
std::string CaptureCommands(const emu::EmulatorJournal& journal)
{
    std::string all;
    for (const emu::JournalEntry& x : journal.entries())
        if (x.command && x.command->type == emu::DecodedCommand::kDevice &&
            (x.command->code() == 26 || x.command->code() == 27) && x.command->words.size() >= 2)
            all += std::string(x.command->code() == 26 ? "start " : "stop ") + std::to_string(x.command->index) +
                   "." + std::to_string(x.command->value) + " input " + std::to_string(x.command->words[1]) + "\n";
    return all;
}

TEST_F(OscRecordTest, OscStartAloneShowsChannelOnesWaveformsInTheOscilloscope)
{
    ASSERT_NO_FATAL_FAILURE(StartWithChannelOnesCapture("Scope.qrd", "Scope.osc"));
    frame->ToggleGraphWindow(101, 1);
    auto* scope = qobject_cast<CSDOWnd*>(frame->FindWindowByType(101));
    ASSERT_NE(scope, nullptr);
    emulator->journal().clear();
    QAction* oscStart = FindAction(*frame, "OSC Start");
    ASSERT_TRUE(Enabled(*frame, oscStart));
    oscStart->trigger();
    StartHits(100, 25);
    ASSERT_TRUE(QTest::qWaitFor([&] { return emulator->waveformsSent() >= 2; }, kTimeoutMs))
        << "the modules capture on channel 1's input after OSC Start alone\n"
        << CaptureCommands(emulator->journal());
    ASSERT_TRUE(QTest::qWaitFor([&] { return scope->FindInput(0, 0) > 0; }, kTimeoutMs))
        << "the oscilloscope shows channel 1's first input";
    const std::uint32_t k = scope->FindInput(0, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return scope->Graph()->Model().Buffers().at(k - 1).rangeTop > 10; }, kTimeoutMs))
        << "a waveform is drawn";
    scope->Graph()->RepaintNow();
    scope->grab().save(RenderPath("osc-start-scope.png"));
    EXPECT_EQ(WavesShown(), 0u) << "nothing is recorded without OSC Record";
    emulator->stopHits();
}

TEST_F(OscRecordTest, WaveformsRecordedBeforeAPauseGoOnAfterContinue)
{
    ASSERT_NO_FATAL_FAILURE(StartWithChannelOnesCapture("Paused.qrd", "Paused.osc"));
    CKernel& kernel = program->Kernel();
    FindAction(*frame, "OSC Start")->trigger();
    QAction* oscRecord = FindAction(*frame, "OSC &Record");
    ASSERT_TRUE(Enabled(*frame, oscRecord));
    oscRecord->trigger();
    StartHits(100, 25);
    ASSERT_TRUE(QTest::qWaitFor([&] { return WavesShown() >= 2; }, kTimeoutMs)) << CaptureCommands(emulator->journal());

    QAction* pause = FindAction(*frame, "&Pause");
    // OSC Record never shows checked while it is greyed: the operator could not switch it off.
    const auto checkedButGreyed = [&] { return !Enabled(*frame, oscRecord) && oscRecord->isChecked(); };
    pause->trigger();
    ASSERT_EQ(kernel.GetSystemState(), 3u);
    EXPECT_FALSE(checkedButGreyed()) << "paused";
    QTest::qWait(1000);
    const std::uint32_t beforeContinue = WavesShown();
    pause->trigger();
    ASSERT_EQ(kernel.GetSystemState(), 1u);
    EXPECT_FALSE(checkedButGreyed()) << "continued";
    EXPECT_TRUE(QTest::qWaitFor([&] { return WavesShown() >= beforeContinue + 2; }, kTimeoutMs))
        << "the view bar stays at " << WavesShown() << "\n"
        << CaptureCommands(emulator->journal());
    EXPECT_TRUE(Enabled(*frame, oscRecord) && oscRecord->isChecked()) << "OSC Record still records";
    emulator->stopHits();
    ASSERT_NO_FATAL_FAILURE(StopFromMenu(*frame, kernel));
    const auto files = MeasurementReadBack::Read(DataFile("Paused.qrd"), DataFile("Paused.osc"));
    EXPECT_GE(files.waveforms, beforeContinue + 2);
}

// The modules send a waveform after every hit of the armed input. A pause stops their capture,
// and the waveforms they sent just before it was heard are still on their way: they are the
// measurement's, as their hits are, and the waveform file takes them.
TEST_F(OscRecordTest, EveryWaveformSentBeforeAPauseIsRecorded)
{
    // More waveforms to record than the test's pauses can see sent, however slowly they come.
    ASSERT_NO_FATAL_FAILURE(StartWithChannelOnesCapture("Pauses.qrd", "Pauses.osc", "10000"));
    CKernel& kernel = program->Kernel();
    ASSERT_EQ(kernel.D_GetNumSDO(), 10000u);
    FindAction(*frame, "OSC Start")->trigger();
    QAction* oscRecord = FindAction(*frame, "OSC &Record");
    ASSERT_TRUE(Enabled(*frame, oscRecord));
    oscRecord->trigger();
    StartHits(400, 4);
    QAction* pause = FindAction(*frame, "&Pause");
    for (int i = 0; i < 8; ++i) {
        const std::uint32_t before = WavesShown();
        ASSERT_TRUE(QTest::qWaitFor([&] { return WavesShown() >= before + 5; }, kTimeoutMs))
            << "pause " << i << ": " << WavesShown() << " waveforms recorded of " << emulator->waveformsSent();
        pause->trigger();
        ASSERT_EQ(kernel.GetSystemState(), 3u);
        QTest::qWait(200);
        pause->trigger();
        ASSERT_EQ(kernel.GetSystemState(), 1u);
    }
    emulator->stopHits();
    EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.D_GetSDONum() == emulator->waveformsSent(); }, 10000))
        << kernel.D_GetSDONum() << " waveforms recorded of " << emulator->waveformsSent() << " sent";
    ASSERT_NO_FATAL_FAILURE(StopFromMenu(*frame, kernel));
    const auto files = MeasurementReadBack::Read(DataFile("Pauses.qrd"), DataFile("Pauses.osc"));
    EXPECT_TRUE(files.faults.empty());
    EXPECT_EQ(files.hitRecords, emulator->hitsSent());
    EXPECT_EQ(files.waveforms, emulator->waveformsSent());
    EXPECT_EQ(files.markedHitsWithoutWaveform, 0u) << "every marked hit has its waveform";
}

// The operator's Stop while the modules send a waveform after every hit: they stop after the
// program has ended its files' writing, and the waveforms they send until then are the
// measurement's, as their hits are. The waveform file takes every one, each marked hit of the
// data file has its waveform, and the header counts them.
TEST_F(OscRecordTest, EveryWaveformSentUntilTheModulesStopIsRecorded)
{
    ASSERT_NO_FATAL_FAILURE(StartWithChannelOnesCapture("Stops.qrd", "Stops.osc", "10000"));
    CKernel& kernel = program->Kernel();
    FindAction(*frame, "OSC Start")->trigger();
    QAction* oscRecord = FindAction(*frame, "OSC &Record");
    ASSERT_TRUE(Enabled(*frame, oscRecord));
    oscRecord->trigger();
    StartHits(3000, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return WavesShown() >= 200; }, kTimeoutMs))
        << WavesShown() << " waveforms recorded of " << emulator->waveformsSent();
    // Stopped with the waveforms still coming.
    ASSERT_NO_FATAL_FAILURE(StopFromMenu(*frame, kernel));
    emulator->stopHits();
    const auto files = MeasurementReadBack::Read(DataFile("Stops.qrd"), DataFile("Stops.osc"));
    EXPECT_TRUE(files.faults.empty()) << (files.faults.empty() ? "" : files.faults.front());
    ASSERT_LT(emulator->waveformsSent(), 10000u) << "the count to record was not reached";
    EXPECT_EQ(files.hitRecords, emulator->hitsSent());
    EXPECT_EQ(files.waveforms, emulator->waveformsSent());
    EXPECT_EQ(files.markedHitsWithoutWaveform, 0u) << "every marked hit has its waveform";
    EXPECT_EQ(files.sdoHeader.waveCount, files.waveforms);
}

TEST_F(OscRecordTest, ChannelOnesWaveformsAreRecordedIntoTheWaveformFile)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();
    ASSERT_NO_FATAL_FAILURE(Prepare(*frame, {"Osc.qrd", "Osc.osc"}));
    auto* panel = frame->findChild<CChannelPanelView*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->OscCheck(0), nullptr) << "the channels came in with the measurement";
    panel->OscCheck(0)->click();
    ASSERT_TRUE(panel->OscCheck(0)->isChecked());
    QAction* oscStart = FindAction(*frame, "OSC Start");
    QAction* oscStop = FindAction(*frame, "OSC Stop");
    QAction* oscRecord = FindAction(*frame, "OSC &Record");
    ASSERT_NE(oscRecord, nullptr);
    EXPECT_FALSE(Enabled(*frame, oscStart)) << "not before the start";
    ASSERT_NO_FATAL_FAILURE(Start(*frame, kernel));

    ASSERT_TRUE(Enabled(*frame, oscStart)) << "capture off, running, channel 1's waveforms wanted";
    EXPECT_FALSE(Enabled(*frame, oscStop));
    EXPECT_FALSE(Enabled(*frame, oscRecord));
    oscStart->trigger();
    EXPECT_FALSE(Enabled(*frame, oscStart));
    EXPECT_TRUE(Enabled(*frame, oscStop));
    ASSERT_TRUE(Enabled(*frame, oscRecord));
    EXPECT_FALSE(oscRecord->isChecked());
    oscRecord->trigger();
    EXPECT_TRUE(Enabled(*frame, oscRecord) && oscRecord->isChecked()) << "recording";
    StartHits(100, 25);
    QTest::qWait(3000);
    // The view bar counts the waves recorded as they come.
    auto* viewBar = frame->findChild<CViewBar*>();
    ASSERT_NE(viewBar, nullptr);
    const std::uint32_t shownWhileRecording = viewBar->WaveNumber().text().toUInt();
    EXPECT_GT(shownWhileRecording, 0u);
    EXPECT_LE(shownWhileRecording, kernel.D_GetSDONum());
    ASSERT_NO_FATAL_FAILURE(StopFromMenu(*frame, kernel));
    emulator->stopHits();

    const auto files = MeasurementReadBack::Read(DataFile("Osc.qrd"), DataFile("Osc.osc"));
    EXPECT_TRUE(files.faults.empty()) << files.faults.front();
    ASSERT_GE(files.waveformsPerChannel.size(), 1u);
    EXPECT_GE(files.waveformsPerChannel[0], 1u) << "channel 1's waveforms";
    EXPECT_EQ(files.waveforms, files.waveformsPerChannel[0]) << "only channel 1 was ticked";
    EXPECT_EQ(files.sdoHeader.waveCount, files.waveforms);
    EXPECT_LE(shownWhileRecording, files.waveforms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewBar->WaveNumber().text() == QString::number(files.waveforms); }, 2000))
        << "the view bar shows " << viewBar->WaveNumber().text().toStdString() << " of " << files.waveforms;

    // The waveform file's header as the operator opens it: its count and one row per wave.
    QString shownCount;
    int rows = 0;
    DialogRunner::ScopedScript header("COscHeaderDlg", [&](QDialog& d) {
        auto& dialog = static_cast<COscHeaderDlg&>(d);
        shownCount = dialog.item<QLineEdit>(COscHeaderDlg::IDC_WAVES)->text();
        rows = dialog.item<QTableWidget>(COscHeaderDlg::IDC_LIST)->rowCount();
        return DialogRunner::pressCancel(d);
    });
    program.Frame()->SdoFileOpen(DataFile("Osc.osc"), 0);
    EXPECT_EQ(shownCount.toStdString(), std::to_string(files.waveforms));
    EXPECT_GE(rows, 1);
    frame->EndSession();
}

} // namespace
