// The configuration commands of the File menu while a measurement that records channel 1's
// waveforms is paused, as the operator meets them: Create Config and Open Config stop it first
// when he agrees, and leave it paused when he does not. Either way the view bar's waveform
// number and the title tell what the system does, and the waveform file counts the waves it
// holds.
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

// Create Config while paused replaces the channels the measurement records with: it asks to
// stop the measurement first, as Open Config does. No: no wizard, the measurement stays paused
// with its number and title, and once continued it records on under its "Data collection"
// title. Yes: the measurement ends as Stop ends it, its waveform file whole with its count,
// and the wizard makes the new configuration with the number started again.
TEST_F(PausedConfigTest, CreateConfigAsksToStopThePausedMeasurementFirst)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(RecordThenPause(3));
    const std::string paused = Title();
    const QString number = Nosc();
    const std::string stop = "Are you sure you want to stop system work?";

    prompt.queueAnswer(plat::IDNO);
    std::size_t asked = prompt.count();
    EXPECT_FALSE(CreateConfigOfFourModules(true, {}).finished) << "no wizard is shown";
    ASSERT_EQ(prompt.count(), asked + 1) << Questions();
    EXPECT_EQ(prompt.questions().back().text, stop);
    EXPECT_EQ(kernel.GetSystemState(), 3u) << "the measurement stays paused";
    EXPECT_EQ(Nosc(), number);
    EXPECT_EQ(Title(), paused);

    // Continued, it records on with its own channels, as its title says.
    const std::uint64_t counted = kernel.H_GetSumEvents();
    const std::uint32_t waves = kernel.D_GetSDONum();
    Trigger(main_cmd::Pause);
    ASSERT_EQ(kernel.GetSystemState(), 1u);
    emu::HitOptions hits = HitsOnEveryChannel(kChannels, 50, 37);
    hits.averagePeriodMs = 500;
    hits.waveformEveryHits = 20;
    hits.waveformSamples = 200;
    emulator->startHits(hits);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return kernel.H_GetSumEvents() > counted + 100 && kernel.D_GetSDONum() > waves; }, kTimeoutMs))
        << "hits and waves recorded after Continue";
    EXPECT_NE(Title().find("Data collection"), std::string::npos) << Title();
    Trigger(main_cmd::Pause);
    emulator->stopHits();
    ASSERT_EQ(kernel.GetSystemState(), 3u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Nosc() == QString::number(kernel.D_GetSDONum()); }, kTimeoutMs));
    const std::uint32_t written = kernel.D_GetSDONum();

    prompt.queueAnswer(plat::IDYES);
    asked = prompt.count();
    const NewConfiguration made = CreateConfigOfFourModules(true, {});
    ASSERT_GT(prompt.count(), asked) << Questions();
    EXPECT_EQ(prompt.questions()[asked].text, stop);
    EXPECT_EQ(kernel.GetSystemState(), 0u);
    EXPECT_TRUE(made.finished) << "the wizard follows the stop";
    EXPECT_EQ(Nosc().trimmed().toUInt(), 0u) << Nosc().toStdString();
    EXPECT_EQ(Title().find("paused.qrd"), std::string::npos) << Title();
    SaveRendering(*frame, RenderPath("paused-create-config.png"));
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
