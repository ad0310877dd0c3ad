// File > Exit and Save Config as the operator meets them around a paused measurement and a
// configuration started from a folder of its own: every question comes before anything ends,
// and Save Config proposes the file the program was started with.
#include "OperatorTest.h"

#include "main/frame/menu/MainCommands.h"

#include "FullDisk.h"
#include "PdfFile.h"

#include <QFileDialog>

namespace {

namespace fs = std::filesystem;

// The activity window, which the started desktop does not show: adding it changes the
// configuration.
constexpr int kActivityWindowType = 8;

class ExitQuestionsTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(5129)); }

    // Save Config's file dialog as it opens: the file it proposes; cancelled.
    fs::path ProposedBySaveConfig()
    {
        fs::path proposed;
        EXPECT_TRUE(WhileShown(
            "QFileDialog",
            [&](QWidget& window) {
                auto& dialog = static_cast<QFileDialog&>(window);
                if (!dialog.selectedFiles().isEmpty())
                    proposed = dialog.selectedFiles().front().toStdString();
                dialog.reject();
            },
            [&] { Trigger(main_cmd::SaveConfig); }));
        return proposed;
    }
};

// Exit while paused, the changed configuration's save cancelled at the choice of another
// name: the program stays, and so does the paused measurement.
TEST_F(ExitQuestionsTest, ACancelledConfigurationSaveAtExitLeavesThePausedMeasurementPaused)
{
    ASSERT_NO_FATAL_FAILURE(Prepare("paused.qrd", {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    Trigger(main_cmd::Start);
    StartHits(100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().H_GetSumEvents() > 20; }, kTimeoutMs));
    Trigger(main_cmd::Pause);
    ASSERT_EQ(program->Kernel().GetSystemState(), 3u);
    frame->ToggleGraphWindow(kActivityWindowType, 1);

    const std::size_t before = prompt.count();
    prompt.queueAnswer(plat::IDYES);  // "Are you sure you want to exit?"
    prompt.queueAnswer(plat::IDYES);  // save the changed configuration
    prompt.queueAnswer(plat::IDNO);   // not over the file: another name, then Cancel
    chooser.picks.clear();
    Trigger(main_cmd::Exit);
    ASSERT_GE(prompt.count(), before + 3) << Questions();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(program->Kernel().GetSystemState(), 3u) << "the measurement is still paused\n" << Questions();
    emulator->stopHits();
}

// Exit with a changed configuration onto a full disk: the disk is told full once, the
// configuration file keeps every byte, and the operator is told why the program stays open.
TEST_F(ExitQuestionsTest, AnExitWhoseConfigurationCannotBeSavedSaysWhyTheProgramStays)
{
    frame->ToggleGraphWindow(kActivityWindowType, 1);
    const std::string before = ReadFileText(ConfigPath());
    const std::size_t asked = prompt.count();
    {
        FullDisk full(dir.path(), 64);
        prompt.queueAnswer(plat::IDYES);  // "Are you sure you want to exit?"
        prompt.queueAnswer(plat::IDYES);  // save the changed configuration
        prompt.queueAnswer(plat::IDYES);  // over its file
        Trigger(main_cmd::Exit);
    }
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(ReadFileText(ConfigPath()) == before);
    const auto questions = prompt.questions();
    std::vector<std::string> told;
    for (std::size_t i = asked + 3; i < questions.size(); ++i)
        told.push_back(questions[i].text);
    ASSERT_EQ(told.size(), 2u) << Questions();
    EXPECT_NE(told[0].find("Disk full."), std::string::npos) << told[0];
    EXPECT_EQ(told[1], "The changed configuration could not be saved.\nThe program stays open, so that it is not lost.");
}

// The program started with a configuration whose image was last saved in another folder:
// Save Config proposes the file it was started with.
TEST_F(ExitQuestionsTest, SaveConfigProposesTheFileTheProgramWasStartedWith)
{
    fs::create_directories(dir / "elsewhere");
    fs::create_directories(dir / "site");
    ASSERT_TRUE(NameInFileDialogOf(dir / "elsewhere" / "old.cfg", [&] { Trigger(main_cmd::SaveConfig); }));
    ASSERT_TRUE(fs::exists(dir / "elsewhere" / "old.cfg")) << Questions();
    // Exit, every question answered Yes; the modules are let go for the next start.
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, kTimeoutMs)) << Questions();
    Quit();
    const fs::path started = dir / "site" / "harness.cfg";
    fs::copy_file(dir / "elsewhere" / "old.cfg", started);

    CMainApp::Options options = ProgramOptions();
    options.commandLine = started.string();
    ASSERT_NO_FATAL_FAILURE(Restart(std::move(options)));
    EXPECT_EQ(ProposedBySaveConfig(), started);
}

} // namespace
