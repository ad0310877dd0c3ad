#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/graphs/CMyWnd.h"
#include "kernel/console/CConsoleLog.h"
#include "kernel/core/CKernel.h"

#include "TempDir.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/frame/KernelConsoleLog.h"
#include "tests/main/frame/MainFrameRun.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QToolBar>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include "ActivateWindow.h"
#include "SaveRendering.h"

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
        main_frame_run::WriteConfiguration(home / "sorvik.cfg");
    }

    TempDir home;
};

TEST_F(SorvikProgramTest, ShowsItsFrameOffLineAndEndsWithZeroWhenTheOperatorSaysYes)
{
    // No to the exit question keeps the program; Yes ends it, and the kernel's question
    // about the changed configuration is answered No.
    plat::ScriptedPrompt prompt(plat::IDNO);
    prompt.queueAnswer(plat::IDNO);
    prompt.queueAnswer(plat::IDYES);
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
        // The menu bar with its popups, and the bars around the graph windows.
        QStringList titles;
        for (QAction* popup : frame->menuBar()->actions())
            titles << popup->text();
        EXPECT_EQ(titles.join('|'), "&File|&View|&Control|&Location|Cla&ssification|&Options|&Window|&Help");
        EXPECT_FALSE(frame->findChildren<QToolBar*>().isEmpty());
        // The factory makes the on-line windows of the program.
        for (int type : {6, 4, 101})
            frame->ToggleGraphWindow(type, 1);
        ASSERT_NE(frame->FindWindowByType(6), nullptr);
        EXPECT_EQ(frame->FindWindowByType(6)->TitleText(), "AE activity / Time, [s]");
        EXPECT_NE(frame->FindWindowByType(4), nullptr);
        QTest::qWait(100);
        frame->grab().save(RenderPath("mainframe-sorvik.png"));
        EXPECT_FALSE(frame->close());
        EXPECT_TRUE(frame->isVisible());
        // Exit, the last item of the File menu, takes the close path.
        QAction* exit = frame->menuBar()->actions().front()->menu()->actions().back();
        EXPECT_TRUE(exit->isEnabled());
        exit->trigger();
    });
    EXPECT_EQ(program.Run(), 0);
    EXPECT_TRUE(seen);
    const auto asked = prompt.questions();
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Are you sure you want to exit?");
    EXPECT_EQ(asked[1].text, "Are you sure you want to exit?");
}

TEST_F(SorvikProgramTest, APageTabShowsItsPage)
{
    // Three pages "A", "B", "C", the second one current.
    std::vector<std::uint8_t> pages(12 + 3 * 256, 0);
    const std::uint32_t head[3] = {static_cast<std::uint32_t>(pages.size()), 3, 1};
    std::memcpy(pages.data(), head, sizeof head);
    for (int page = 0; page < 3; ++page)
        pages[12 + 256 * page] = static_cast<std::uint8_t>('A' + page);
    main_frame_run::WriteConfiguration(home / "sorvik.cfg", {{250, pages}});

    plat::ScriptedPrompt prompt(plat::IDNO);
    CMainApp::Options options;
    options.commandLine = "/p";
    options.currentFolder = home.path();
    EXPECT_EQ(main_frame_run::Run(std::move(options), prompt, [](CMainApp&, CMainFrame& frame, MainFrameHost&) {
        EXPECT_EQ(frame.Pages().Count(), 3);
        auto* tabs = frame.findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(2), "C");
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_TRUE(tabs->isVisible());
        frame.ToggleGraphWindow(6, 1);
        CMyWnd* six = frame.FindWindowByType(6);
        ASSERT_NE(six, nullptr);
        EXPECT_TRUE(six->isVisible());
        tabs->setCurrentIndex(2);
        EXPECT_EQ(frame.Pages().Current(), 2);
        EXPECT_FALSE(six->isVisible()) << "a new window is on the page it was made on only";
        tabs->setCurrentIndex(1);
        EXPECT_TRUE(six->isVisible());
    }), 0);
}

// Files named on the command line that nothing could open are reported, one line each, never
// passed over in silence.
TEST_F(SorvikProgramTest, StartFilesThatNothingCouldOpenAreReported)
{
    plat::ScriptedPrompt prompt(plat::IDNO);
    CMainApp::Options options;
    options.commandLine = "/p scheme.lfg cal.clb picture.wmf vessel.ase";
    options.currentFolder = home.path();
    EXPECT_EQ(main_frame_run::Run(std::move(options), prompt, [](CMainApp& app, CMainFrame&, MainFrameHost&) {
        const CConsoleLog* console = KernelConsoleLog(app.Kernel());
        ASSERT_NE(console, nullptr);
        std::string lines;
        for (const auto& line : console->Lines())
            lines += line + "\n";
        // No window shows a picture or a model yet.
        for (const std::string said : {"picture.wmf was not opened: no picture window is open.",
                                       "vessel.ase was not opened: no 3-D model window is open."})
            EXPECT_NE(lines.find(said), std::string::npos) << said << "\n" << lines;
        // A location file is the location part's: a missing one is reported as not loaded.
        EXPECT_NE(lines.find("Location file scheme.lfg loading failed."), std::string::npos) << lines;
        EXPECT_EQ(lines.find("cal.clb was not opened"), std::string::npos) << lines;
    }), 0);
    // A calibration scheme is the calibration's: a missing one gets the file error.
    bool calibrationError = false;
    for (const auto& q : prompt.questions())
        calibrationError = calibrationError || q.text.find("cal.clb") != std::string::npos;
    EXPECT_TRUE(calibrationError);
}

// The kernel's console is a window of the program, "AE Console.", holding the kernel's log:
// behind its tray icon, or on a desktop without a tray minimised beside the main window.
TEST_F(SorvikProgramTest, TheKernelsConsoleWindowHoldsItsLogAndCanBeOpened)
{
    plat::ScriptedPrompt prompt(plat::IDNO);
    CMainApp::Options options;
    options.commandLine = "/p";
    options.currentFolder = home.path();
    EXPECT_EQ(main_frame_run::Run(std::move(options), prompt, [](CMainApp& app, CMainFrame& frame, MainFrameHost&) {
        auto* console = dynamic_cast<CConsoleWnd*>(app.Kernel().GetConsole());
        ASSERT_NE(console, nullptr);
        EXPECT_EQ(console->windowTitle(), "AE Console.");
        if (console->HasTray()) {
            EXPECT_TRUE(console->TrayIcon()->isVisible());
            EXPECT_FALSE(console->isVisible());
            emit console->TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
        } else {
            EXPECT_TRUE(WaitForWindowState([console] { return console->isVisible() && console->isMinimized(); }));
            console->showNormal();
        }
        ASSERT_TRUE(WaitForWindowState([console] { return console->isVisible() && !console->isMinimized(); }))
            << "visible " << console->isVisible() << ", minimised " << console->isMinimized();
        EXPECT_TRUE(QTest::qWaitFor(
            [console] { return console->Editor()->toPlainText().contains("Kernel initialization sequence started."); }, 5000))
            << console->Editor()->toPlainText().toStdString();
        SaveRendering(*console, RenderPath("sorvik-console.png"));
        EXPECT_TRUE(frame.isVisible());
    }), 0);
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
