// Stop pressed while the measurement is paused, as an operator ends a test after a break: the
// question comes first, No leaves the measurement paused with its files open, and Yes ends it
// as any Stop does. The files are then whole: heads that count what the files hold, with a stop
// time and the operator's stop as the reason, every hit the modules sent before the pause in
// the data file and every waveform with its marked hit.
#include "OperatorTest.h"

#include "common/TagMeasHeader.h"
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <iostream>
#include <string>

namespace {

class StopWhilePausedTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4879)); }

    std::string Title() const { return frame->windowTitle().toStdString(); }
};

TEST_F(StopWhilePausedTest, NoLeavesItPausedAndYesClosesBothFilesWhole)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(StartRecordingWaves("paused"));
    emu::HitOptions hits = HitsOnEveryChannel(kChannels, 500, 41);
    hits.averagePeriodMs = 500;
    hits.waveformEveryHits = 20;
    hits.waveformSamples = 200;
    emulator->startHits(hits);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.D_GetSDONum() >= 20 && kernel.H_GetSumEvents() > 2000; }, kTimeoutMs))
        << kernel.H_GetSumEvents() << " hits, " << kernel.D_GetSDONum() << " waveforms";
    Trigger(main_cmd::Pause);
    ASSERT_EQ(kernel.GetSystemState(), 3u);
    emulator->stopHits();
    const std::string paused = Title();
    ASSERT_NE(paused.find("SYSTEM PAUSED"), std::string::npos) << paused;
    const std::string stop = "Are you sure you want to stop system work?";

    // No: nothing changes; the measurement stays paused, its files open under the same title.
    prompt.queueAnswer(plat::IDNO);
    std::size_t asked = prompt.count();
    Trigger(main_cmd::Stop);
    ASSERT_EQ(prompt.count(), asked + 1) << Questions();
    EXPECT_EQ(prompt.questions().back().text, stop);
    EXPECT_EQ(kernel.GetSystemState(), 3u) << "the measurement stays paused";
    EXPECT_EQ(Title(), paused);
    EXPECT_TRUE(Enabled(main_cmd::Stop));

    // Yes: the measurement ends, and nothing offers to go on with it.
    prompt.queueAnswer(plat::IDYES);
    asked = prompt.count();
    Trigger(main_cmd::Stop);
    ASSERT_GT(prompt.count(), asked) << Questions();
    EXPECT_EQ(prompt.questions()[asked].text, stop);
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    EXPECT_EQ(Title().find("SYSTEM PAUSED"), std::string::npos) << Title();
    EXPECT_FALSE(Enabled(main_cmd::Pause));

    const auto files = MeasurementReadBack::Read(DataFolder() / "paused.qrd", DataFolder() / "paused.osc");
    std::string faults;
    for (const std::string& fault : files.faults)
        faults += fault + "\n";
    std::cout << emulator->hitsSent() << " hits sent, " << files.hitRecords << " in the data file; "
              << emulator->waveformsSent() << " waveforms sent, " << files.waveforms << " in the waveform file\n";
    EXPECT_TRUE(files.faults.empty()) << faults;
    EXPECT_FALSE(files.notClosed);
    EXPECT_EQ(files.hitRecords, emulator->hitsSent());
    EXPECT_EQ(files.dataHeader.pulsesSum, static_cast<std::int32_t>(files.hitRecords));
    EXPECT_NE(files.dataHeader.stopTime, 0);
    EXPECT_GE(files.dataHeader.stopTime, files.dataHeader.startTime);
    EXPECT_EQ(files.dataHeader.stopReason, MEAS_STOP_MANUAL);
    EXPECT_EQ(files.waveforms, emulator->waveformsSent());
    EXPECT_EQ(files.sdoHeader.waveCount, files.waveforms);
    EXPECT_EQ(files.waveformsWithMarkedHit, files.waveforms);
    EXPECT_EQ(files.markedHitsWithoutWaveform, 0u);
    EXPECT_EQ(files.waveformsOutsideRun, 0u);
}

} // namespace
