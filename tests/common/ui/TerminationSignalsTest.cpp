// SIGTERM ends a program in any state: a UI thread that comes back to its event loop ends its
// recordings whole however long their stop takes; one that never looks at an event again
// leaves with the signal's status once the grace is over, unless it holds the session's end
// for work a cut would spoil; a save under way is dropped at once wherever it runs. The grace exit ends the whole
// process, so the program tried is a child (termination-probe).
#include "common/ui/TerminationSignals.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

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

QByteArray content(const std::filesystem::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Each case's program runs beside the others: the grace is waited out once for all.
TEST(TerminationSignalsTest, SigtermEndsTheProgramWithItsFilesWholeOrLeavesABusyOneAtGraceEnd)
{
    struct Case {
        const char* what;
        const char* mode;
        int status;
        // The file's last line once the program has ended, or its whole content when it
        // starts as "old".
        const char* fileEnds;
    };
    const Case cases[] = {
        {"recordings that take longer than the grace to end", "slow-end", 0, "end"},
        {"a UI thread that never looks at an event again", "busy", 128 + SIGTERM, nullptr},
        {"work held from the session's end for longer than the grace", "held", 0, "end"},
        {"a save on a UI thread that looks at no event", "busy-save", 0, "old"},
    };
    constexpr std::size_t kCases = std::size(cases);
    TempDir dir;
    std::unique_ptr<QProcess> probes[kCases];
    std::filesystem::path files[kCases];
    for (std::size_t i = 0; i < kCases; ++i) {
        const Case& c = cases[i];
        files[i] = dir / (std::string(c.mode) + ".txt");
        if (std::string(c.mode) == "busy-save") {
            QFile old(QString::fromStdString(files[i].string()));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        probes[i] = std::make_unique<QProcess>();
        QProcess& probe = *probes[i];
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QStringLiteral(TERMINATION_PROBE_PROGRAM),
                    {QString::fromLatin1(c.mode), QString::fromStdString(files[i].string())});
        ASSERT_TRUE(probe.waitForStarted(kStartBoundMs)) << c.what;
    }
    for (std::size_t i = 0; i < kCases; ++i) {
        ASSERT_TRUE(waitForReady(*probes[i])) << cases[i].what;
        ::kill(static_cast<pid_t>(probes[i]->processId()), SIGTERM);
    }
    for (std::size_t i = 0; i < kCases; ++i) {
        const Case& c = cases[i];
        QProcess& probe = *probes[i];
        const bool ended = probe.waitForFinished(kEndBoundMs);
        if (!ended) {
            probe.kill();
            probe.waitForFinished(kStartBoundMs);
        }
        EXPECT_TRUE(ended) << c.what;
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << c.what;
        EXPECT_EQ(probe.exitCode(), c.status) << c.what;
        if (c.fileEnds != nullptr && std::string(c.fileEnds) == "old")
            EXPECT_EQ(content(files[i]).toStdString(), "old") << c.what;
        else if (c.fileEnds != nullptr)
            EXPECT_EQ(lastLine(files[i]).toStdString(), c.fileEnds) << c.what;
    }
}

} // namespace
