#include "common/ui/TerminationSignals.h"

#include "platform/SessionEnd.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler may only write to a pipe and arm the alarm; the UI thread reads the pipe.
volatile std::sig_atomic_t g_writeFd = -1;
volatile std::sig_atomic_t g_signal = 0;

void onGraceOver(int)
{
    // Work that a cut would spoil (a file copied over in place) is let finish: the grace is
    // looked at again a second later.
    if (SessionEnd::Held()) {
        ::alarm(1);
        return;
    }
    ::_exit(128 + (g_signal != 0 ? g_signal : SIGTERM));
}

void onTermination(int number)
{
    if (g_signal == 0) {
        g_signal = number;
        // At once, not when the UI thread next looks at its events: a save under way on a
        // thread that looks at none is dropped at its next write.
        SessionEnd::Begin();
        ::alarm(TerminationSignals::kGraceSeconds);
    }
    const int fd = g_writeFd;
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
}

void setHandler(int number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> endRecordings)
    : m_endRecordings(std::move(endRecordings))
{
    if (::pipe2(m_fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_writeFd = m_fds[1];
    g_signal = 0;
    m_notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::Drain);
    setHandler(SIGALRM, onGraceOver);
    for (int number : kEndingSignals)
        setHandler(number, onTermination);
}

TerminationSignals::~TerminationSignals()
{
    if (m_fds[0] < 0)
        return;
    for (int number : kEndingSignals)
        setHandler(number, SIG_DFL);
    // The program has ended its own way: no late exit cuts what follows in the process.
    ::alarm(0);
    setHandler(SIGALRM, SIG_DFL);
    g_writeFd = -1;
    g_signal = 0;
    SessionEnd::End();
    delete m_notifier;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void TerminationSignals::Drain()
{
    char buffer[16];
    while (::read(m_fds[0], buffer, sizeof buffer) > 0) {
    }
    if (m_received)
        return;
    m_received = true;
    SessionEnd::Begin();
    // The UI thread is back in an event loop: the grace, which is for one that never comes
    // back, stops while the recordings close, so that no file is cut however slow a stop is
    // (its waits are bounded). Leaving the loops gets a fresh grace.
    ::alarm(0);
    if (m_endRecordings)
        m_endRecordings();
    ::alarm(kGraceSeconds);
    CloseDialogs();
    // Every event loop returns, the nested ones of dialogs and boxes first, and none starts
    // any more: the code that waited in them unwinds to the main loop, which ends.
    QCoreApplication::exit(0);
}

void TerminationSignals::CloseDialogs()
{
    QList<QPointer<QDialog>> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible())
            shown.append(dialog);
    for (const QPointer<QDialog>& dialog : shown)
        if (dialog && dialog->isVisible())
            dialog->reject();
}
