// Waveforms as the operator records them: OSC ticked on channel 1 in the channel panel, Start,
// OSC Start, OSC Record for a few seconds while the emulator sends a waveform after every few
// hits of the armed input, Stop. The waveform file holds channel 1's waveforms and its header
// says how many.
#include "MeasuringFrameTest.h"

#include "main/frame/bars/CChannelPanelView.h"
#include "main/frame/bars/CViewBar.h"
#include "main/frame/files/COscHeaderDlg.h"

#include <QTableWidget>
#include <QTest>

namespace {

class OscRecordTest : public MeasuringFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 7373)); }
};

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
