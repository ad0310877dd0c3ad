/*
 * Both signals end up as one byte in a pipe: the handler writes it, and a socket notifier on the
 * read end runs Drain in the event loop, where the callback may do ordinary work.
 */
#include "main/frame/app/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The handler may only write to a pipe; the UI thread reads it.
volatile std::sig_atomic_t g_writeFd = -1;

void onTermination(int)
{
    const int fd = g_writeFd;
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
}

void setHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) : m_onSignal(std::move(onSignal))
{
    // Non-blocking, so a full pipe cannot stall the handler and Drain's loop ends once the pipe is
    // empty.
    if (::pipe2(m_fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_writeFd = m_fds[1];
    m_notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::Drain);
    setHandler(onTermination);
}

TerminationSignals::~TerminationSignals()
{
    if (m_fds[0] < 0)
        return;
    // The default actions return first, so a later signal finds no handler writing to descriptors
    // about to close.
    setHandler(SIG_DFL);
    g_writeFd = -1;
    delete m_notifier;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void TerminationSignals::Drain()
{
    char buffer[16];
    while (::read(m_fds[0], buffer, sizeof buffer) > 0) {
    }
    if (m_onSignal)
        m_onSignal();
}
