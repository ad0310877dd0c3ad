// The operator's program started with a configuration file that lies elsewhere than the
// working folder: the kernel comes up with that file, and no default configuration is looked
// for in the working folder.
#include "tests/kernel/settings/live/LiveKernelTest.h"

#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "kernel/config/CConfigMan.h"

#include <QTest>

namespace {

class StartupConfigTest : public LiveKernelTest {};

TEST_F(StartupConfigTest, AGivenConfigurationIsUsedAndNothingIsReported)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the X server";
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir / "home").string()));
    ASSERT_NO_FATAL_FAILURE(StartEmulator(4, 6161));
    messenger = std::make_unique<plat::QtMessenger>();
    const std::filesystem::path given = dir / "given" / "harness.cfg";
    std::filesystem::create_directories(given.parent_path());
    std::filesystem::create_directories(dir / "elsewhere");
    std::filesystem::rename(WriteConfig(), given);
    messenger.reset();
    Pelkor_SetModulePort(emulator->port());

    // The program's own boxes, apart from what writing the configuration asked.
    plat::ScriptedPrompt asked(plat::IDYES);
    CMainApp::Options options;
    options.prompt = &asked;
    options.currentFolder = dir / "elsewhere";
    options.commandLine = given.string();
    CMainApp program(std::move(options));
    ASSERT_TRUE(program.InitInstance());
    CKernel& kernel = program.Kernel();
    EXPECT_EQ(kernel.GetConfigMan()->GetPath(), given);
    EXPECT_EQ(kernel.IsOffline(), 0) << "the emulator named by the given file was found";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            auto* log = dynamic_cast<CConsoleLog*>(kernel.GetConsole());
            if (log == nullptr)
                return false;
            for (const auto& line : log->Lines())
                if (line.find("Hardware final initialization completed.") != std::string::npos)
                    return true;
            return false;
        },
        kTimeoutMs));
    std::string questions;
    for (const auto& q : asked.questions())
        questions += q.text + "\n";
    EXPECT_EQ(questions.find("Error accessing file"), std::string::npos) << questions;
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere" / "sorvik.cfg"));
    program.MainFrame()->EndSession();
}

} // namespace
