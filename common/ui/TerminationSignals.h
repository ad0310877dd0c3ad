#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// The desktop session ends the program: SIGTERM, SIGHUP (the terminal or the session gone) and
// SIGINT (Ctrl+C) end it within seconds, in whatever state it is, without the questions of
// File > Exit. At the signal, unfinished saves are dropped at their next write (SessionEnd),
// on whatever thread they run. On the UI thread, once: every recording is closed whole
// (`endRecordings`), every dialog and box is closed and every event loop left, so that the
// program returns from its main loop. A program whose UI thread does not come back to an
// event loop within a few seconds (a computation that looks at none) leaves at once with the
// status of the signal, 128 + its number, unless work that a cut would spoil holds the
// session's end (SessionEnd::Hold): the grace then ends only once no hold is left. Once the
// UI thread is back (the signal is drained), that grace stops while the recordings close,
// however long their stop takes, so no file is cut; leaving the loops then has a fresh grace.
// One instance at a time.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Seconds the program has to end by itself once a signal came.
    static constexpr unsigned kGraceSeconds = 5;

    explicit TerminationSignals(std::function<void()> endRecordings);
    ~TerminationSignals() override;

    // Whether a signal has ended the program's loops.
    bool Received() const { return m_received; }

private:
    void Drain();
    static void CloseDialogs();

    std::function<void()> m_endRecordings;
    int m_fds[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    bool m_received = false;
};
