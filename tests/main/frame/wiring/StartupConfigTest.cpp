// The operator's program started with a configuration file that lies elsewhere than the
// working folder: the kernel comes up with that file, and no default configuration is looked
// for in the working folder.
#include "tests/main/frame/LiveFrameTest.h"

#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "kernel/config/CConfigMan.h"

namespace {

class StartupConfigTest : public LiveFrameTest {};

TEST_F(StartupConfigTest, AGivenConfigurationIsUsedAndNothingIsReported)
{
    ASSERT_NO_FATAL_FAILURE(StartRig(4, 6161));
    // Under a name of its own, in a folder that is not the working folder.
    const std::filesystem::path given = dir / "given" / "harness.cfg";
    const std::filesystem::path elsewhere = dir / "elsewhere";
    std::filesystem::create_directories(given.parent_path());
    std::filesystem::create_directories(elsewhere);
    std::filesystem::rename(ConfigPath(), given);

    // The program's own boxes, apart from what writing the configuration asked.
    plat::ScriptedPrompt asked(plat::IDYES);
    CMainApp::Options options = ProgramOptions();
    options.prompt = &asked;
    options.currentFolder = elsewhere;
    options.commandLine = given.string();
    CMainApp program(std::move(options));
    CMainFrame* frame = ShowProgram(program);
    ASSERT_NE(frame, nullptr);
    CKernel& kernel = program.Kernel();
    EXPECT_EQ(kernel.GetConfigMan()->GetPath(), given);
    EXPECT_EQ(kernel.IsOffline(), 0) << "the emulator named by the given file was found";
    std::string questions;
    for (const auto& q : asked.questions())
        questions += q.text + "\n";
    EXPECT_EQ(questions.find("Error accessing file"), std::string::npos) << questions;
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "sorvik.cfg"));
    frame->EndSession();
}

} // namespace
