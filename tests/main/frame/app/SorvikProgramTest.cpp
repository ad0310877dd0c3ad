#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"

#include "TempDir.h"
#include "kernel/core/CKernel.h"
#include "kernel/lib/KernelFactory.h"
#include "platform/ScriptedPrompt.h"

#include <QApplication>
#include <QMdiArea>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr const char* kTitle = " Orvane Zelto (Vesk) ";

QString xwininfo(const QStringList& arguments)
{
    QProcess query;
    query.start("xwininfo", arguments);
    if (!query.waitForFinished(5000))
        return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput());
}

// Whether the X server shows (maps) a window of the sorvik command with the title.
bool serverShowsWindow(const char* title)
{
    // The tree lists a window as its title followed by its class: the command and the program.
    const QString owner = QString("\"%1\": (\"sorvik\" \"Orvane Zelto\")").arg(title);
    for (const QString& line : xwininfo({"-root", "-tree"}).split('\n')) {
        if (!line.contains(owner))
            continue;
        const QString id = line.trimmed().section(' ', 0, 0);
        if (xwininfo({"-id", id}).contains("Map State: IsViewable"))
            return true;
    }
    return false;
}

class SorvikProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the X server";
        // The profile goes to a folder of the test's own.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.path().string()));
        WriteConfiguration(home / "sorvik.cfg");
    }

    // A configuration as the kernel saves it, so that the program starts without a question.
    static void WriteConfiguration(const std::filesystem::path& path)
    {
        plat::ScriptedPrompt prompt;
        KernelFactory::Options options;
        options.prompt = &prompt;
        KernelFactory factory(options);
        ASSERT_NE(factory.Kernel().InitKernel(1, {}, {}), 0);
        ASSERT_EQ(factory.Kernel().DoSaveConfig(path), 1);
    }

    TempDir home;
};

TEST_F(SorvikProgramTest, ShowsAnEmptyMainWindowAndEndsWithZeroWhenClosed)
{
    plat::ScriptedPrompt prompt;
    CMainApp::Options options;
    options.commandLine = "/p";
    options.prompt = &prompt;
    options.currentFolder = home.path();
    CMainApp program(std::move(options));
    bool seen = false;
    QTimer::singleShot(0, [&] {
        CMainFrame* frame = program.MainFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
        seen = frame->isVisible();
        EXPECT_EQ(frame->windowTitle(), kTitle);
        EXPECT_EQ(frame->centralWidget(), &frame->MdiArea());
        EXPECT_TRUE(frame->MdiArea().subWindowList().isEmpty());
        frame->grab().save("/tmp/mainapp-sorvik.png");
        frame->close();
    });
    EXPECT_EQ(program.Run(), 0);
    EXPECT_TRUE(seen);
}

TEST_F(SorvikProgramTest, TheCommandShowsItsWindowAndExitsWithZero)
{
    QProcess sorvik;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    sorvik.setProcessEnvironment(env);
    sorvik.setProcessChannelMode(QProcess::ForwardedChannels);
    sorvik.setWorkingDirectory(QString::fromStdString(home.path().string()));
    sorvik.start(AE_BINARY_DIR "/bin/sorvik", {"/p"});
    ASSERT_TRUE(sorvik.waitForStarted(5000));

    bool shown = false;
    for (int i = 0; i < 150 && !shown; ++i) {
        shown = serverShowsWindow(kTitle);
        if (!shown)
            QTest::qWait(100);
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(sorvik.state(), QProcess::Running);

    // The session ends: the program closes its window as when the operator does.
    ::kill(static_cast<pid_t>(sorvik.processId()), SIGTERM);
    ASSERT_TRUE(sorvik.waitForFinished(20000));
    EXPECT_EQ(sorvik.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sorvik.exitCode(), 0);
    EXPECT_FALSE(serverShowsWindow(kTitle));
}

} // namespace
