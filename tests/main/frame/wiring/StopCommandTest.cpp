// The menu's Stop during a measurement against the real kernel and the module emulator: the
// operator's answer to "Are you sure…" decides whether the system stops.
#include "tests/main/frame/LiveFrameTest.h"

#include "main/frame/app/CMainFrame.h"

#include <QTest>

namespace {

constexpr std::uint32_t kChannels = 2;
// The emulator sends no hits in this test: only the menu's Stop ends the measurement.
constexpr std::int32_t kPulseLimit = 100000;

// The parameter is the answer to the first question, Yes or No. Each answer gets a rig and a
// program of its own, so neither run sees the other's kernel state.
class StopCommandTest : public LiveFrameTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 7731)); }
};

TEST_P(StopCommandTest, TheOperatorsAnswerDecidesWhetherTheMeasurementStops)
{
    const int answer = GetParam();
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();
    const auto enabled = [frame](QAction* action) { return Enabled(*frame, action); };

    // The script has to be in place before New Measurement is triggered, because it is what fills
    // and closes the details dialog.
    DialogRunner::ScopedScript details("CMeasDetailsDlg",
                                       [this](QDialog& d) { return FillDetails(d, DataFolder(), "Stop.qrd", kPulseLimit); });
    QAction* newMeasurement = FindAction(*frame, "&New Measurement");
    ASSERT_NE(newMeasurement, nullptr);
    newMeasurement->trigger();
    QAction* start = FindAction(*frame, "&Start");
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(start); }, kTimeoutMs)) << Questions();
    start->trigger();
    ASSERT_EQ(kernel.GetSystemState(), 1u) << KernelConsole(kernel);

    QAction* stop = FindAction(*frame, "S&top");
    ASSERT_NE(stop, nullptr);
    ASSERT_TRUE(enabled(stop));
    // Counting from here leaves out whatever was asked while the program started and the
    // measurement was prepared. The answer is queued before the trigger, so it is ready when the
    // question comes.
    const std::size_t asked = prompt.count();
    prompt.queueAnswer(answer);
    stop->trigger();
    ASSERT_EQ(prompt.count(), asked + 1);
    EXPECT_EQ(prompt.questions().back().text, "Are you sure you want to stop system work?");
    if (answer == plat::IDYES) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs)) << KernelConsole(kernel);
    } else {
        // That nothing happens cannot be polled for. The event loop runs for 300 ms, so a stop
        // begun in spite of the No has time to show in the state.
        QTest::qWait(300);
        EXPECT_EQ(kernel.GetSystemState(), 1u) << "No keeps the measurement running";
        // The same command answered with Yes shows that the refusal left Stop usable, and it ends
        // the measurement before the program is destroyed.
        prompt.queueAnswer(plat::IDYES);
        stop->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, StopCommandTest, testing::Values(plat::IDYES, plat::IDNO));

} // namespace
