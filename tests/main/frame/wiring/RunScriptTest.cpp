// ./run.sh in its display mode under the test's X server: the emulator and the program start,
// the frame shows, and when the session closes it the script ends with 0 and no emulator is
// left running.
#include "TempDir.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess query;
    query.start(program, arguments);
    if (!query.waitForFinished(5000))
        return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput());
}

// The parent of a process, or 0.
qint64 parentOf(qint64 pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // "pid (command) state ppid ...": the command may hold blanks, its parenthesis ends it.
    const std::size_t end = line.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream rest(line.substr(end + 1));
    std::string state;
    qint64 parent = 0;
    rest >> state >> parent;
    return parent;
}

bool descendsFrom(qint64 pid, qint64 ancestor)
{
    for (int depth = 0; pid > 1 && depth < 16; ++depth) {
        pid = parentOf(pid);
        if (pid == ancestor)
            return true;
    }
    return false;
}

// The process id of the shown (mapped) window of the sorvik program started under the
// script (other tests may show theirs on the same X server), or 0.
qint64 shownSorvikPid(qint64 script)
{
    for (const QString& line : run("xwininfo", {"-root", "-tree"}).split('\n')) {
        if (!line.contains("(\"sorvik\" \"Orvane Zelto\")"))
            continue;
        const QString id = line.trimmed().section(' ', 0, 0);
        if (!run("xwininfo", {"-id", id}).contains("Map State: IsViewable"))
            continue;
        const QRegularExpression pid("_NET_WM_PID\\(CARDINAL\\) = (\\d+)");
        const auto match = pid.match(run("xprop", {"-id", id, "_NET_WM_PID"}));
        if (match.hasMatch() && descendsFrom(match.captured(1).toLongLong(), script))
            return match.captured(1).toLongLong();
    }
    return 0;
}

// The emulators started with the address the script chose for this run.
bool emulatorRunsOn(const QString& address)
{
    return run("pgrep", {"-f", "module-emulator --address " + address}).trimmed().size() > 0;
}

TEST(RunScriptTest, WithADisplayItShowsTheProgramAndEndsCleanlyWhenItCloses)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the X server";
    TempDir home;
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.insert("AE_RUN_BIN", AE_BINARY_DIR "/bin");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(home.path().string()));
    env.insert("AE_RUN_OUT", QString::fromStdString((home / "run").string()));
    script.setProcessEnvironment(env);
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(AE_SOURCE_DIR "/run.sh", {});
    ASSERT_TRUE(script.waitForStarted(5000));

    qint64 sorvik = 0;
    for (int i = 0; i < 600 && sorvik == 0 && script.state() == QProcess::Running; ++i) {
        sorvik = shownSorvikPid(script.processId());
        if (sorvik == 0)
            QTest::qWait(100);
    }
    const QString early = QString::fromLocal8Bit(script.readAll());
    ASSERT_NE(sorvik, 0) << early.toStdString();
    const QRegularExpression on("module emulator on ([0-9.]+):3820");
    const auto match = on.match(early);
    ASSERT_TRUE(match.hasMatch()) << early.toStdString();
    const QString address = match.captured(1);
    EXPECT_TRUE(emulatorRunsOn(address));

    // The session closes the frame, as when the desktop ends.
    ::kill(static_cast<pid_t>(sorvik), SIGTERM);
    ASSERT_TRUE(script.waitForFinished(30000));
    EXPECT_EQ(script.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(script.exitCode(), 0) << QString::fromLocal8Bit(script.readAll()).toStdString();
    EXPECT_FALSE(emulatorRunsOn(address)) << "the emulator was stopped";
}

} // namespace

namespace {

TEST(RunScriptTest, HeadlessItMeasuresEndsByItselfAndReportsNoFileError)
{
    TempDir home;
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("AE_RUN_BIN", AE_BINARY_DIR "/bin");
    env.insert("AE_RUN_SECONDS", "2");
    env.insert("AE_RUN_OUT", QString::fromStdString((home / "run").string()));
    script.setProcessEnvironment(env);
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(AE_SOURCE_DIR "/run.sh", {"--headless"});
    ASSERT_TRUE(script.waitForStarted(5000));
    ASSERT_TRUE(script.waitForFinished(120000)) << "the measurement ends by itself";
    const std::string output = QString::fromLocal8Bit(script.readAll()).toStdString();
    EXPECT_EQ(script.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(script.exitCode(), 0) << output;
    EXPECT_NE(output.find("heads: both accepted"), std::string::npos) << output;
    // The configuration written for the run is the one measured with: no default one is
    // looked for in the working folder.
    EXPECT_EQ(output.find("Error accessing file"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists(home / "run" / "harness.cfg"));
}

} // namespace
