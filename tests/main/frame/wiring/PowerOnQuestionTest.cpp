// New Measurement against the real kernel and the module emulator, and the operator's No to
// switching the modules' power on: the measurement prepared will not start, and the program
// leaves neither its empty files nor a Control menu without a way on.
#include "tests/main/frame/LiveFrameTest.h"

#include "main/frame/app/CMainFrame.h"

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

constexpr std::uint32_t kPowerChannels = 2;
constexpr std::int32_t kPowerPulseLimit = 100000;
constexpr char kPowerQuestion[] = "ATTENTION! Turn Power On?";

class PowerOnQuestionTest : public LiveFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kPowerChannels, 7741)); }

    std::size_t PowerQuestions() const
    {
        const auto asked = prompt.questions();
        return std::size_t(std::count_if(asked.begin(), asked.end(),
                                         [](const auto& q) { return q.text == kPowerQuestion; }));
    }

    // The files under the test's folder named after the measurement.
    std::string FilesNamed(const std::string& stem) const
    {
        std::string found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            if (entry.is_regular_file() && entry.path().stem() == stem)
                found += entry.path().string() + " (" + std::to_string(entry.file_size()) + " B) ";
        return found;
    }
};

// No to the power: New Measurement is offered again, the prepared pair is gone, and New
// Measurement answered Yes then measures.
TEST_F(PowerOnQuestionTest, NoToThePowerLeavesNoFilesAndNewMeasurementOffered)
{
    CMainApp program(ProgramOptions());
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();
    const auto enabled = [frame](QAction* action) { return Enabled(*frame, action); };
    QAction* newMeasurement = FindAction(*frame, "&New Measurement");
    QAction* start = FindAction(*frame, "&Start");
    ASSERT_NE(newMeasurement, nullptr);
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(newMeasurement); }, kTimeoutMs)) << Questions();

    {
        DialogRunner::ScopedScript details(
            "CMeasDetailsDlg", [this](QDialog& d) { return FillDetails(d, DataFolder(), "Refused.qrd", kPowerPulseLimit); });
        const std::size_t asked = PowerQuestions();
        prompt.setDefaultAnswer(plat::IDNO);
        newMeasurement->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return PowerQuestions() == asked + 1; }, kTimeoutMs)) << Questions();
        prompt.setDefaultAnswer(plat::IDYES);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return enabled(newMeasurement); }, kTimeoutMs))
        << "New Measurement greyed after No\n" << Questions();
    EXPECT_FALSE(enabled(start));
    EXPECT_EQ(FilesNamed("Refused"), "") << "the prepared files stay";

    // The way on: New Measurement again, Yes to the power, and the measurement starts.
    DialogRunner::ScopedScript details(
        "CMeasDetailsDlg", [this](QDialog& d) { return FillDetails(d, DataFolder(), "Granted.qrd", kPowerPulseLimit); });
    newMeasurement->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(start); }, kTimeoutMs)) << Questions();
    start->trigger();
    ASSERT_EQ(kernel.GetSystemState(), 1u) << KernelConsole(kernel);
    FindAction(*frame, "S&top")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0; }, kTimeoutMs));
    EXPECT_NE(FilesNamed("Granted"), "");
    EXPECT_EQ(FilesNamed("Refused"), "");
}

} // namespace
