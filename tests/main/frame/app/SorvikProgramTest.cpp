#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"

#include "TempDir.h"

#include <QApplication>
#include <QMdiArea>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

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
    }

    TempDir home;
};

TEST_F(SorvikProgramTest, ShowsAnEmptyMainWindowAndEndsWithZeroWhenClosed)
{
    CMainApp program;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        CMainFrame* frame = program.MainFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
        seen = frame->isVisible();
        EXPECT_EQ(frame->windowTitle(), kTitle);
        EXPECT_EQ(frame->centralWidget(), &frame->MdiArea());
        EXPECT_TRUE(frame->MdiArea().subWindowList().isEmpty());
        frame->grab().save("/tmp/uicore-sorvik.png");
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
