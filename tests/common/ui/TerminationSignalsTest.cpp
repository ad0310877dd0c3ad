// SIGTERM ends a program in any state: a UI thread that comes back to its event loop ends its
// recordings whole however long their stop takes; one that never looks at an event again
// leaves with the signal's status once the grace is over. The grace exit ends the whole
// process, so the program tried is a child (termination-probe).
#include "common/ui/TerminationSignals.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>

#include "TempDir.h"

namespace {

// Generous bounds for a loaded machine and a sanitizer build; only a hang reaches them.
constexpr int kStartBoundMs = 60000;
constexpr int kEndBoundMs = 60000 + 1000 * static_cast<int>(TerminationSignals::kGraceSeconds);

bool waitForReady(QProcess& probe)
{
    QDeadlineTimer deadline(kStartBoundMs);
    while (!probe.canReadLine()) {
        if (deadline.hasExpired() || probe.state() == QProcess::NotRunning)
            return false;
        probe.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
    return probe.readLine().trimmed() == "ready";
}

QByteArray lastLine(const std::filesystem::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = in.readAll().trimmed().split('\n');
    return lines.isEmpty() ? QByteArray() : lines.last();
}

TEST(TerminationSignalsTest, SigtermEndsTheProgramWithItsFilesWholeOrLeavesABusyOneAtGraceEnd)
{
    struct Case {
        const char* what;
        const char* mode;
        int status;
        bool fileWhole;
    };
    const Case cases[] = {
        {"recordings that take longer than the grace to end", "slow-end", 0, true},
        {"a UI thread that never looks at an event again", "busy", 128 + SIGTERM, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::filesystem::path file = dir / "recording.txt";
        QProcess probe;
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QStringLiteral(TERMINATION_PROBE_PROGRAM),
                    {QString::fromLatin1(c.mode), QString::fromStdString(file.string())});
        ASSERT_TRUE(probe.waitForStarted(kStartBoundMs)) << c.what;
        ASSERT_TRUE(waitForReady(probe)) << c.what;
        ::kill(static_cast<pid_t>(probe.processId()), SIGTERM);
        const bool ended = probe.waitForFinished(kEndBoundMs);
        if (!ended) {
            probe.kill();
            probe.waitForFinished(kStartBoundMs);
        }
        ASSERT_TRUE(ended) << c.what;
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << c.what;
        EXPECT_EQ(probe.exitCode(), c.status) << c.what;
        if (c.fileWhole)
            EXPECT_EQ(lastLine(file).toStdString(), "end") << c.what;
    }
}

} // namespace
