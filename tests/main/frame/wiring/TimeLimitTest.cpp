// A measurement's time as the operator meets it: a marker's dialog names the seconds since
// the start, and a time limit's stop stores the time the kernel stopped, however long the
// operator leaves the "time is over" box open.
#include "MeasuringFrameTest.h"

#include "platform/ScriptedPrompt.h"

#include <QTest>
#include <QTimer>

#include <chrono>
#include <ctime>

namespace {

constexpr char kTimeIsOver[] = "Measurement time is over.\nSystem stopped!";
// The box stays open this long before the operator dismisses it.
constexpr int kOperatorTakesMs = 4000;

// The operator's answers, taking their time over the limit's box (the desktop goes on).
class SlowOperator final : public plat::IUserPrompt {
public:
    explicit SlowOperator(plat::ScriptedPrompt& answers) : answers_(answers) {}
    int messageBox(const std::string& text, const std::string& caption, unsigned type) override
    {
        if (text == kTimeIsOver) {
            boxShownAt = std::chrono::steady_clock::now();
            QTest::qWait(kOperatorTakesMs);
        }
        return answers_.messageBox(text, caption, type);
    }
    std::chrono::steady_clock::time_point boxShownAt{};

private:
    plat::ScriptedPrompt& answers_;
};

class TimeLimitTest : public MeasuringFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(2, 8484)); }
};

TEST_F(TimeLimitTest, TheMarkerNamesItsSecondsAndTheStopTimeIsTheKernels)
{
    SlowOperator slow(prompt);
    CMainApp::Options options = ProgramOptions();
    options.prompt = &slow;
    CMainApp program(options);
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();
    ASSERT_NO_FATAL_FAILURE(Prepare(*frame, {"Limit.qrd", {}}));
    // The details dialog counts the limit in minutes: the kernel is given 6 s directly.
    constexpr std::int64_t kLimitSeconds = 6;
    kernel.D_SetIsType(1, 0, 0, 0, 0);
    kernel.D_SetRealLimitTime(0, kLimitSeconds - 1, 1000000);
    ASSERT_NO_FATAL_FAILURE(Start(*frame, kernel));
    const std::time_t started = std::time(nullptr);
    StartHits(50);

    QTest::qWait(3000);
    std::string caption;
    DialogRunner::ScopedScript marker("CMarkerTextDlg", [&](QDialog& d) {
        caption = d.windowTitle().toStdString();
        return DialogRunner::pressCancel(d);
    });
    FindAction(*frame, "&Marker")->trigger();
    const long markedAfter = static_cast<long>(std::time(nullptr) - started);
    bool named = false;
    for (long s = markedAfter - 2; s <= markedAfter && !named; ++s)
        named = caption == "Text message " + std::to_string(s) + "'' marker";
    EXPECT_TRUE(named) << caption << " after " << markedAfter << " s";

    // The kernel stops at the limit; the frame's stop waits for the operator's answer. The
    // watch runs inside the box's own wait too.
    std::time_t kernelStopped = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (kernelStopped == 0 && kernel.GetSystemState() == 0)
            kernelStopped = std::time(nullptr);
    });
    watch.start(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slow.boxShownAt != std::chrono::steady_clock::time_point{}; },
                                kTimeoutMs));
    // Once the operator answered, the frame's stop rewrites the head.
    ASSERT_TRUE(QTest::qWaitFor([&] { return MeasurementReadBack::Read(DataFile("Limit.qrd"), {}).dataHeader.stopTime != 0; },
                                kOperatorTakesMs + kTimeoutMs));
    EXPECT_GE(std::chrono::steady_clock::now() - slow.boxShownAt, std::chrono::milliseconds(kOperatorTakesMs));
    ASSERT_NE(kernelStopped, 0);
    emulator->stopHits();
    const auto files = MeasurementReadBack::Read(DataFile("Limit.qrd"), {});
    const TAG_MEAS_HEADER& header = files.dataHeader;
    EXPECT_EQ(header.stopReason, 5u) << "measurement time expired";
    EXPECT_LE(std::abs(header.stopTime - static_cast<std::int32_t>(kernelStopped)), 1)
        << "stored " << header.stopTime << ", the kernel stopped at " << kernelStopped;
    // The kernel counts the limit in intervals from the first averaged record on: the stop
    // comes an interval or two after start + limit, never the operator's seconds later.
    EXPECT_GE(header.stopTime - header.startTime, kLimitSeconds);
    EXPECT_LE(header.stopTime - header.startTime, kLimitSeconds + 3);
    frame->EndSession();
}

} // namespace
