// The configuration commands of the File menu while a measurement that records channel 1's
// waveforms is paused, as the operator meets them: Create Config goes on beside the paused
// measurement, Open Config stops it first when he agrees. Either way the view bar's waveform
// number starts again, the title tells what the system does, and the waveform file counts the
// waves it holds.
#include "OperatorTest.h"

#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/COscWaveList.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/bars/CControlBars.h"
#include "main/frame/bars/CViewBar.h"
#include "platform/BinaryFile.h"
#include "platform/ScriptedPrompt.h"

namespace {

namespace fs = std::filesystem;

// The waves a waveform file counts in its head, and those it holds whole.
struct CountedWaves {
    std::uint32_t counted = 0;
    std::size_t held = 0;
};

CountedWaves ReadCounts(const fs::path& path)
{
    plat::ScriptedPrompt quiet;
    CMsgMan messages(sorvikStrings(), &quiet);
    std::int32_t version = 0;
    CFileHeaderChecker checker(messages, &version);
    CountedWaves read;
    BinaryFile file(path, BinaryFile::Mode::Read);
    CFileHeadReader::OscFileHead head;
    if (CFileHeadReader::ReadOscFileHead(file, checker, head) != CFileHeadReader::Result::Ok)
        return read;
    read.counted = head.sdoHeader.waveCount;
    file.seek(head.firstWave);
    if (const auto waves = COscWaveList::Read(file, COscWaveList::Count(file)))
        read.held = COscWaveList::WholeWaves(file, head.firstWave, *waves, head.sdoHeader.waveBufferSize);
    return read;
}

class PausedConfigTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4671)); }

    QString Nosc() { return host->Commands()->Bars().ViewBar().WaveNumber().text(); }
    std::string Title() const { return frame->windowTitle().toStdString(); }

    // A measurement into paused.qrd and paused.osc recording channel 1's waves, paused once
    // `waves` were written and the view bar numbers them.
    void RecordThenPause(std::uint32_t waves)
    {
        CKernel& kernel = program->Kernel();
        ASSERT_NO_FATAL_FAILURE(StartRecordingWaves("paused"));
        emu::HitOptions hits = HitsOnEveryChannel(kChannels, 50, 37);
        hits.averagePeriodMs = 500;
        hits.waveformEveryHits = 20;
        hits.waveformSamples = 200;
        emulator->startHits(hits);
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.D_GetSDONum() >= waves; }, kTimeoutMs));
        Trigger(main_cmd::Pause);
        emulator->stopHits();
        ASSERT_EQ(kernel.GetSystemState(), 3u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Nosc() == QString::number(kernel.D_GetSDONum()); }, kTimeoutMs))
            << Nosc().toStdString();
        ASSERT_NE(Title().find("SYSTEM PAUSED"), std::string::npos) << Title();
    }
};

// Create Config confirmed while paused: the measurement stays paused and the title says so,
// and the waveform number starts again. The new configuration's channels record no waveforms,
// so the recording ends, and the operator is told at once. Once the measurement goes on and
// stops, its waveform file counts every wave it holds.
TEST_F(PausedConfigTest, ACreatedConfigurationStartsTheWaveNumberAgainBesideThePausedMeasurement)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(RecordThenPause(3));
    const std::string paused = Title();
    const std::uint32_t written = kernel.D_GetSDONum();

    const std::size_t asked = prompt.count();
    const NewConfiguration made = CreateConfigOfFourModules(true, {});
    ASSERT_TRUE(made.finished);
    EXPECT_EQ(kernel.GetSystemState(), 3u) << "the measurement stays paused";
    EXPECT_EQ(Nosc().trimmed().toUInt(), 0u) << Nosc().toStdString();
    EXPECT_EQ(Title(), paused);
    ASSERT_EQ(prompt.count(), asked + 1) << Questions();
    EXPECT_EQ(prompt.questions().back().text,
              "Waveform recording ended: no channel of the new configuration records waveforms.");
    SaveRendering(*frame, RenderPath("paused-create-config.png"));

    Trigger(main_cmd::Pause);
    ASSERT_EQ(kernel.GetSystemState(), 1u);
    EXPECT_FALSE(Checked(main_cmd::OscRecord)) << "the button says what the kernel does";
    EXPECT_EQ(kernel.m_bOscRecording.load(), 0);
    Trigger(main_cmd::Stop);
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    const CountedWaves file = ReadCounts(DataFolder() / "paused.osc");
    EXPECT_GE(file.held, written);
    EXPECT_EQ(file.counted, file.held);
}

// Open Config while paused asks to stop the measurement first. No: nothing changes, the
// measurement stays paused with its number and title. Yes: the measurement ends as Stop ends
// it, its waveform file whole with its count, and the configuration opens with the number
// started again.
TEST_F(PausedConfigTest, OpenConfigAsksToStopThePausedMeasurementFirst)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(RecordThenPause(3));
    const std::string paused = Title();
    const QString number = Nosc();
    const std::string stop = "Are you sure you want to stop system work?";

    prompt.queueAnswer(plat::IDNO);
    std::size_t asked = prompt.count();
    EXPECT_FALSE(NameInFileDialogOf(ConfigPath(), [&] { Trigger(main_cmd::OpenConfig); })) << "no file is asked for";
    ASSERT_EQ(prompt.count(), asked + 1);
    EXPECT_EQ(prompt.questions().back().text, stop);
    EXPECT_EQ(kernel.GetSystemState(), 3u);
    EXPECT_EQ(Nosc(), number);
    EXPECT_EQ(Title(), paused);

    prompt.queueAnswer(plat::IDYES);
    asked = prompt.count();
    EXPECT_TRUE(NameInFileDialogOf(ConfigPath(), [&] { Trigger(main_cmd::OpenConfig); }));
    ASSERT_GT(prompt.count(), asked);
    EXPECT_EQ(prompt.questions()[asked].text, stop);
    EXPECT_EQ(kernel.GetSystemState(), 0u);
    EXPECT_EQ(Nosc().trimmed().toUInt(), 0u) << Nosc().toStdString();
    EXPECT_EQ(Title().find("paused.qrd"), std::string::npos) << Title();
    const CountedWaves file = ReadCounts(DataFolder() / "paused.osc");
    EXPECT_GE(file.held, 3u);
    EXPECT_EQ(file.counted, file.held);
}

} // namespace
