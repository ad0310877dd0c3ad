// A measurement's time as the operator meets it: a marker's dialog names the seconds since
// the start, and a time limit's stop stores the time the kernel stopped, the data file closed
// with it before the "time is over" box shows, however long the operator leaves the box open.
#include "MeasuringFrameTest.h"

#include "platform/ScriptedPrompt.h"

#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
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
            if (onBox)
                onBox();
            QTest::qWait(kOperatorTakesMs);
            answered = true;
        }
        return answers_.messageBox(text, caption, type);
    }
    std::chrono::steady_clock::time_point boxShownAt{};
    std::function<void()> onBox;
    bool answered = false;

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

    // The kernel stops at the limit; the frame's stop is done before the box asks for the
    // operator's answer. The watch runs inside the box's own wait too.
    std::time_t kernelStopped = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (kernelStopped == 0 && kernel.GetSystemState() == 0)
            kernelStopped = std::time(nullptr);
    });
    watch.start(20);
    // The frame's stop has rewritten the head when the box shows.
    std::int32_t stoppedUnderBox = 0;
    slow.onBox = [&] { stoppedUnderBox = MeasurementReadBack::Read(DataFile("Limit.qrd"), {}).dataHeader.stopTime; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return slow.boxShownAt != std::chrono::steady_clock::time_point{}; },
                                kTimeoutMs));
    EXPECT_NE(stoppedUnderBox, 0) << "the file's head is final under the box";
    ASSERT_TRUE(QTest::qWaitFor([&] { return slow.answered; }, kOperatorTakesMs + kTimeoutMs));
    ASSERT_NE(kernelStopped, 0);
    emulator->stopHits();
    const auto files = MeasurementReadBack::Read(DataFile("Limit.qrd"), {});
    const TAG_MEAS_HEADER& header = files.dataHeader;
    EXPECT_EQ(header.stopReason, 5u) << "measurement time expired";
    EXPECT_EQ(header.stopTime, stoppedUnderBox) << "the box left the head as it was";
    EXPECT_LE(std::abs(header.stopTime - static_cast<std::int32_t>(kernelStopped)), 1)
        << "stored " << header.stopTime << ", the kernel stopped at " << kernelStopped;
    // The kernel counts the limit in intervals from the first averaged record on: the stop
    // comes an interval or two after start + limit, never the operator's seconds later.
    EXPECT_GE(header.stopTime - header.startTime, kLimitSeconds);
    EXPECT_LE(header.stopTime - header.startTime, kLimitSeconds + 3);
    frame->EndSession();
}

} // namespace
