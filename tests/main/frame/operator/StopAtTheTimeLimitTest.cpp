// The operator's Stop that meets a time limit: the question "stop system work?" is still open
// when the limit stops the kernel. The limit is what ended the measurement: its file says so,
// holds whole records, and "time is over" is told once, not again for every stop that
// followed.
#include "OperatorTest.h"
#include "tests/main/frame/HeldPrompt.h"

#include "common/TagMeasHeader.h"
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <memory>
#include <string>

namespace {

constexpr char kTimeIsOver[] = "Measurement time is over.\nSystem stopped!";
constexpr char kAskStop[] = "Are you sure you want to stop system work?";

class StopAtTheTimeLimitTest : public OperatorTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4846));
        CMainApp::Options options = ProgramOptions();
        options.prompt = &held;
        ASSERT_NO_FATAL_FAILURE(Restart(std::move(options)));
    }

    std::size_t TimesTold(const std::string& text) const
    {
        std::size_t n = 0;
        for (const auto& question : prompt.questions())
            n += question.text == text ? 1 : 0;
        return n;
    }

    // Every call posted before this one has been served (a notice held for a box included).
    void ServePosted()
    {
        auto served = std::make_shared<bool>(false);
        ASSERT_TRUE(program->Messenger().postCall([served] { *served = true; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return *served; }, kTimeoutMs));
    }

    HeldPrompt held{prompt};
};

TEST_F(StopAtTheTimeLimitTest, AStopAskedAsTheLimitFallsEndsTheMeasurementAtTheLimitToldOnce)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(Prepare("Limit.qrd", {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    // The details dialog counts the limit in minutes: the kernel is given 4 s directly.
    kernel.D_SetIsType(1, 0, 0, 0, 0);
    kernel.D_SetRealLimitTime(0, 3, 1000000);
    Trigger(main_cmd::Start);
    ASSERT_EQ(kernel.GetSystemState(), 1u) << KernelConsole(kernel);
    StartHits(200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > 100; }, kTimeoutMs));

    // The operator's question stays open until the limit has stopped the kernel; then Yes.
    bool metTheLimit = false;
    held.Add({kAskStop, {},
              [&] {
                  metTheLimit = kernel.GetSystemState() == 0u;
                  return metTheLimit;
              },
              plat::IDYES, 60000});
    Trigger(main_cmd::Stop);
    ASSERT_TRUE(metTheLimit) << Questions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TimesTold(kTimeIsOver) > 0; }, kTimeoutMs)) << Questions();
    emulator->stopHits();
    ASSERT_NO_FATAL_FAILURE(ServePosted());
    ASSERT_NO_FATAL_FAILURE(ServePosted());

    EXPECT_EQ(TimesTold(kTimeIsOver), 1u) << Questions();
    EXPECT_EQ(kernel.GetSystemState(), 0u);
    EXPECT_FALSE(Enabled(main_cmd::Stop)) << "Stop still offered after the measurement ended";
    // A data file alone (no waveform file): its hits and its head.
    const auto files = MeasurementReadBack::Read(DataFolder() / "Limit.qrd", {});
    EXPECT_GT(files.hitRecords, 100u);
    EXPECT_EQ(files.dataHeader.stopReason, MEAS_STOP_TIME) << "the time limit ended the measurement";
    EXPECT_NE(files.dataHeader.stopTime, 0);
}

} // namespace
