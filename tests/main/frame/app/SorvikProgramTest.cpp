#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"

#include "TempDir.h"

#include "kernel/core/CKernel.h"
#include "kernel/lib/KernelFactory.h"
#include "platform/ScriptedPrompt.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMdiArea>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <unistd.h>

namespace {

constexpr const char* kTitle = "Orvane Zelto";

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
    const QString owner = QString("(\"sorvik\" \"%1\")").arg(title);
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
        // The program starts in a folder that holds its configuration file.
        WriteConfiguration(home / "sorvik.cfg");
        std::error_code ec;
        previousFolder = std::filesystem::current_path(ec);
        std::filesystem::current_path(home.path());
    }
    void TearDown() override
    {
        std::error_code ec;
        if (!previousFolder.empty())
            std::filesystem::current_path(previousFolder, ec);
    }

    // A configuration as an off-line kernel saves it.
    static void WriteConfiguration(const std::filesystem::path& path)
    {
        plat::ScriptedPrompt quiet(plat::IDOK);
        KernelFactory::Options options;
        options.prompt = &quiet;
        options.currentFolder = path.parent_path();
        KernelFactory factory(options);
        factory.Kernel().InitKernel(1, path.parent_path() / "none.cfg", "");
        ASSERT_EQ(factory.Kernel().DoSaveConfig(path), 1);
    }

    TempDir home;
    std::filesystem::path previousFolder;
};

// Answers the next message boxes, one button each, once they are up; their texts are kept.
void AnswerBoxes(std::deque<QMessageBox::StandardButton> buttons, QStringList* texts)
{
    if (buttons.empty())
        return;
    QTimer::singleShot(50, [buttons, texts]() mutable {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr) {
            texts->append(box->text());
            box->button(buttons.front())->click();
            buttons.pop_front();
        }
        AnswerBoxes(buttons, texts);
    });
}

TEST_F(SorvikProgramTest, ShowsItsFrameAndEndsWithZeroWhenTheOperatorSaysYes)
{
    CMainApp program;
    bool seen = false;
    QStringList asked;
    QTimer::singleShot(0, [&] {
        CMainFrame* frame = program.MainFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
        seen = frame->isVisible();
        EXPECT_EQ(frame->windowTitle(), " Orvane Zelto (Vesk) ");
        EXPECT_EQ(frame->centralWidget(), &frame->MdiArea());
        EXPECT_TRUE(frame->MdiArea().subWindowList().isEmpty());
        frame->grab().save("/tmp/mainframe-sorvik.png");

        // No keeps the program; Yes ends it.
        AnswerBoxes({QMessageBox::No}, &asked);
        EXPECT_FALSE(frame->close());
        EXPECT_TRUE(frame->isVisible());
        // Yes to the exit; the kernel then offers to save the changed configuration: No.
        AnswerBoxes({QMessageBox::Yes, QMessageBox::No}, &asked);
        frame->close();
    });
    EXPECT_EQ(program.Run(), 0);
    EXPECT_TRUE(seen);
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0], "Are you sure you want to exit?");
    EXPECT_EQ(asked[1], "Are you sure you want to exit?");
    EXPECT_EQ(asked[2], "Configuration data was changed.\nDo you want to save it?");
}

TEST_F(SorvikProgramTest, TheCommandShowsItsWindowAndExitsWithZero)
{
    QProcess sorvik;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    sorvik.setProcessEnvironment(env);
    sorvik.setProcessChannelMode(QProcess::ForwardedChannels);
    sorvik.setWorkingDirectory(QString::fromStdString(home.path().string()));
    sorvik.start(AE_BINARY_DIR "/bin/sorvik", {});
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
