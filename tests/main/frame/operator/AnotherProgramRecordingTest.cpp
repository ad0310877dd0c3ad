// Two programs on one save folder, as an operator meets them when a second copy is started on
// the same configuration: the other program (here the acquisition harness, a process of its
// own against an emulator of its own) records into the names this one proposes. New
// Measurement says the files are in use and asks for other names; the other recording keeps
// every byte and ends whole. A program that only reviews the live file opens it and leaves it
// as it is. The other way round, a second program started on the folder this one records into
// refuses and leaves this program's recording as it is.
#include "OperatorTest.h"

#include "SaveRendering.h"
#include "common/CfgText.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "platform/BinaryFile.h"

#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>

#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Hits per channel.
constexpr int kActivitySumWindow = 7;

std::string Head(const fs::path& path, std::uint64_t count)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

class AnotherProgramRecordingTest : public OperatorTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartProgram(4801));
    }

    void TearDown() override
    {
        Quit();
        for (QProcess* process : {&harness, &modules})
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        OperatorTest::TearDown();
    }

    // The other program: an emulator of its own on another loopback address, and the harness
    // recording from it into the data folder until it is told to stop.
    void StartOtherRecording()
    {
        const QString address = QString::fromStdString(plat::formatIpv4(UniqueLoopback(4807)));
        modules.setProcessChannelMode(QProcess::MergedChannels);
        modules.start(AE_BINARY_DIR "/bin/module-emulator",
                      {"--address", address, "--port", "0", "--boards", "--keepalive-ms", "0", "--channels", "4",
                       "--modules", "4", "--rate", "200", "--average-ms", "1000", "--hold-until-start", "--quiet"});
        QString port;
        QString said;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                said += QString::fromLocal8Bit(modules.readAll());
                port = QRegularExpression("listening on [0-9.]+:([0-9]+)").match(said).captured(1);
                return !port.isEmpty() || modules.state() == QProcess::NotRunning;
            },
            kTimeoutMs));
        ASSERT_FALSE(port.isEmpty()) << said.toStdString();
        harness.setProcessChannelMode(QProcess::MergedChannels);
        harness.start(AE_BINARY_DIR "/bin/acquisition-harness",
                      {"--address", address, "--port", port, "--out", QString::fromStdString(DataFolder().string()),
                       "--until-signal", "--seconds", "300"});
        // Recording: hits have gone in after the file's head, and the file is held.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                std::error_code error;
                const std::uintmax_t size = fs::file_size(LiveData(), error);
                return !error && size > 40000;
            },
            2 * kTimeoutMs))
            << harness.readAll().toStdString();
        EXPECT_TRUE(BinaryFile::IsRecordedInto(LiveData())) << "the other program holds its recording";
    }

    fs::path LiveData() const { return DataFolder() / "harness.qrd"; }
    fs::path LiveOsc() const { return DataFolder() / "harness.osc"; }

    // The other program is told to stop; its own read-back of the closed files must find them
    // whole. Its report.
    std::string StopOtherRecording()
    {
        harness.terminate();
        EXPECT_TRUE(harness.waitForFinished(2 * kTimeoutMs));
        const std::string report = harness.readAll().toStdString();
        EXPECT_EQ(harness.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(harness.exitCode(), 0) << report;
        EXPECT_NE(report.find("measurement completed"), std::string::npos) << report;
        EXPECT_NE(report.find("heads: both accepted"), std::string::npos) << report;
        return report;
    }

    QProcess modules;
    QProcess harness;
};

// New Measurement with the names the other program records into: each file is said to be in
// use (never offered for overwriting), the operator chooses other names, and this program
// measures into those while the other one goes on; the other's files keep every byte.
TEST_F(AnotherProgramRecordingTest, ANewMeasurementOnTheFilesAnotherProgramRecordsIntoAsksForOtherNames)
{
    ASSERT_NO_FATAL_FAILURE(StartOtherRecording());
    const std::uint64_t dataLength = fs::file_size(LiveData());
    const std::string dataBefore = Head(LiveData(), dataLength);
    const std::string oscBefore = Head(LiveOsc(), 1 << 20);
    ASSERT_FALSE(oscBefore.empty());
    const std::size_t asked = prompt.count();
    chooser.picks = {DataFolder() / "mine.qrd", DataFolder() / "mine.osc"};
    ASSERT_NO_FATAL_FAILURE(Prepare("harness.qrd", "harness.osc"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();

    std::vector<std::string> said;
    for (std::size_t i = asked; i < prompt.questions().size(); ++i)
        said.push_back(prompt.questions()[i].text);
    const auto inUse = [](const fs::path& file) {
        return "File " + file.string() +
               " is in use by another program: a measurement is being recorded into it.\nChoose another name?";
    };
    EXPECT_NE(std::find(said.begin(), said.end(), inUse(LiveData())), said.end()) << Questions();
    EXPECT_NE(std::find(said.begin(), said.end(), inUse(LiveOsc())), said.end()) << Questions();
    for (const std::string& text : said)
        EXPECT_EQ(text.find("exist.\nDo you want to overwrite it?"), std::string::npos) << text;
    EXPECT_EQ(Head(LiveData(), dataLength), dataBefore) << "the other program's recording was cut";
    EXPECT_EQ(Head(LiveOsc(), 1 << 20), oscBefore);

    // This program records into the names chosen, beside the other one.
    Trigger(main_cmd::Start);
    StartHits(200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().H_GetSumEvents() > 50; }, kTimeoutMs));
    emulator->stopHits();
    Trigger(main_cmd::Stop);
    EXPECT_GT(fs::file_size(DataFolder() / "mine.qrd"), 96u);
    EXPECT_TRUE(frame->windowTitle().contains("mine.qrd")) << frame->windowTitle().toStdString();

    EXPECT_EQ(Head(LiveData(), dataLength), dataBefore);
    StopOtherRecording();
    EXPECT_GT(fs::file_size(LiveData()), dataLength) << "the other program went on recording";
}

// No to the question, or Cancel in the save dialog that Yes opens, leaves the measurement
// unprepared and the other program's files whole.
TEST_F(AnotherProgramRecordingTest, DecliningAnotherNameLeavesStartOffAndTheOtherFilesWhole)
{
    ASSERT_NO_FATAL_FAILURE(StartOtherRecording());
    // A measurement prepared first: the modules have logged in, so that the next box is the
    // one about the file.
    ASSERT_NO_FATAL_FAILURE(Prepared("first.qrd"));
    const std::uint64_t dataLength = fs::file_size(LiveData());
    const std::string dataBefore = Head(LiveData(), dataLength);
    prompt.queueAnswer(plat::IDNO);
    ASSERT_NO_FATAL_FAILURE(Prepare("harness.qrd", {}));
    EXPECT_NE(Questions().find(LiveData().string() + " is in use by another program"), std::string::npos)
        << Questions();
    EXPECT_FALSE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, 2000));
    EXPECT_EQ(chooser.shown, 0) << "No asks for no other name";

    // Yes, then Cancel in the save dialog.
    ASSERT_NO_FATAL_FAILURE(Prepare("harness.qrd", {}));
    EXPECT_EQ(chooser.shown, 1);
    EXPECT_FALSE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, 2000));
    EXPECT_EQ(Head(LiveData(), dataLength), dataBefore);
    StopOtherRecording();
}

// In the save dialog that Yes opens, the operator picks the other program's live file again:
// it is said to be in use again, never offered for overwriting; then an existing file of
// this folder, which is offered for overwriting once, and the measurement is prepared into it.
TEST_F(AnotherProgramRecordingTest, PickingTheLiveFileAgainIsToldInUseAndAnExistingFileIsAskedOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartOtherRecording());
    ASSERT_NO_FATAL_FAILURE(Prepared("first.qrd"));
    const fs::path old = DataFolder() / "old.qrd";
    std::ofstream(old) << "an earlier file";
    const std::uint64_t dataLength = fs::file_size(LiveData());
    const std::string dataBefore = Head(LiveData(), dataLength);
    const std::size_t asked = prompt.count();
    const int dialogs = chooser.shown;
    chooser.picks = {LiveData(), old};
    ASSERT_NO_FATAL_FAILURE(Prepare("harness.qrd", {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();

    std::size_t inUse = 0, overwriteLive = 0, overwriteOld = 0;
    const auto questions = prompt.questions();
    for (std::size_t i = asked; i < questions.size(); ++i) {
        const std::string& text = questions[i].text;
        inUse += text.find(LiveData().string() + " is in use by another program") != std::string::npos ? 1 : 0;
        overwriteLive += text == "File " + LiveData().string() + " exist.\nDo you want to overwrite it?" ? 1 : 0;
        overwriteOld += text == "File " + old.string() + " exist.\nDo you want to overwrite it?" ? 1 : 0;
    }
    EXPECT_EQ(inUse, 2u) << Questions();
    EXPECT_EQ(overwriteLive, 0u) << "the live file was offered for overwriting\n" << Questions();
    EXPECT_EQ(overwriteOld, 1u) << "one question for one file\n" << Questions();
    EXPECT_EQ(chooser.shown - dialogs, 2);
    const TAG_MEAS_HEADER& header = frame->MeasHeader();
    EXPECT_EQ(fs::path(ReadCfgUtf8(header.dataFileName, sizeof header.dataFileName)), old);
    EXPECT_EQ(Head(LiveData(), dataLength), dataBefore);
    StopOtherRecording();
}

// A program that only reviews opens the other's live file read-only: File > Open shows what is
// recorded so far, and the recording goes on undisturbed and ends whole.
TEST_F(AnotherProgramRecordingTest, ReviewingTheFileAnotherProgramRecordsIntoLeavesItRecording)
{
    ASSERT_NO_FATAL_FAILURE(StartOtherRecording());
    // The hits per channel, which the review fills.
    frame->ToggleGraphWindow(kActivitySumWindow, 1);
    auto* sums = qobject_cast<CGraphFrameWnd*>(frame->FindWindowByType(kActivitySumWindow));
    ASSERT_NE(sums, nullptr);
    const std::uint64_t dataLength = fs::file_size(LiveData());
    const std::string dataBefore = Head(LiveData(), dataLength);
    // The header tells the file is still being recorded, whole, under the dialog's own caption.
    QString stop, caption;
    bool stopWhole = false;
    ASSERT_NO_FATAL_FAILURE(ReviewFile(LiveData(), [&](QDialog& d) {
        auto& dialog = static_cast<CFileHeaderDlg&>(d);
        const auto* reason = dialog.item<QLineEdit>(CFileHeaderDlg::IDC_STOP_REASON);
        stop = reason->text();
        stopWhole = reason->isVisible() && reason->cursorPosition() == 0 &&
                    reason->width() >= reason->fontMetrics().horizontalAdvance(stop) + 4;
        caption = d.windowTitle();
        SaveRendering(d, RenderPath("live-recording-reviewed-header.png"));
    }));
    EXPECT_EQ(stop.toStdString(), "Being recorded: not stopped yet");
    EXPECT_TRUE(stopWhole) << "the stop reason shows cut";
    EXPECT_EQ(caption.toStdString(), "File header - " + LiveData().string());
    EXPECT_TRUE(frame->windowTitle().contains("harness.qrd")) << frame->windowTitle().toStdString();
    std::int64_t shown = 0;
    for (const GraphBar& bar : sums->Graph()->Model().Bars())
        shown += bar.value;
    EXPECT_GT(shown, 0) << "the hits recorded so far are shown";
    EXPECT_TRUE(BinaryFile::IsRecordedInto(LiveData()));
    EXPECT_EQ(Head(LiveData(), dataLength), dataBefore);
    StopOtherRecording();
    EXPECT_GT(fs::file_size(LiveData()), dataLength);
}

// A second program started on the folder this program records into (the harness, whose names
// this measurement uses) refuses before it writes anything there and says why; this program's
// live files keep every byte and its measurement goes on to a file that opens.
TEST_F(AnotherProgramRecordingTest, ASecondProgramOnTheFolderThisOneRecordsIntoLeavesTheRecordingWhole)
{
    ASSERT_NO_FATAL_FAILURE(Prepare("harness.qrd", "harness.osc"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    Trigger(main_cmd::Start);
    StartHits(200);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::error_code error;
            const std::uintmax_t size = fs::file_size(LiveData(), error);
            return program->Kernel().H_GetSumEvents() > 50 && !error && size > 4096;
        },
        kTimeoutMs));
    const std::uint64_t dataLength = fs::file_size(LiveData());
    const std::string dataBefore = Head(LiveData(), dataLength);
    const std::string oscBefore = Head(LiveOsc(), 1 << 20);
    ASSERT_FALSE(oscBefore.empty());

    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(AE_BINARY_DIR "/bin/acquisition-harness",
                 {"--address", QString::fromStdString(emulator->options().address), "--port",
                  QString::number(emulator->port()), "--seconds", "1", "--out",
                  QString::fromStdString(DataFolder().string())});
    ASSERT_TRUE(second.waitForFinished(2 * kTimeoutMs));
    const std::string said = second.readAll().toStdString();
    EXPECT_EQ(second.exitCode(), 1) << said;
    EXPECT_NE(said.find(LiveData().string() + " is in use by another program"), std::string::npos) << said;
    EXPECT_EQ(Head(LiveData(), dataLength), dataBefore) << "the second program wrote into the recording";
    EXPECT_EQ(Head(LiveOsc(), oscBefore.size()), oscBefore);

    emulator->stopHits();
    Trigger(main_cmd::Stop);
    ASSERT_EQ(program->Kernel().GetSystemState(), 0u);
    EXPECT_GE(fs::file_size(LiveData()), dataLength);
    ASSERT_NO_FATAL_FAILURE(ReviewFile(LiveData()));
    EXPECT_TRUE(frame->windowTitle().contains("harness.qrd")) << frame->windowTitle().toStdString();
}

} // namespace
