#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>

#include <chrono>
#include <cstdint>

#include "wave/analysis/TfProgress.h"
#include "wave/shell/base/ProgressPacer.h"

class QWidget;
namespace plat {
class StringTable;
} // namespace plat

// The progress of the map computations and of the batch recognition in the main frame's
// status bar: the running step's text in the message pane and a bar over the last pane, for
// a computation that lasts long enough to be watched ("Ready" again at its end).
// The computation runs on the UI thread and may report tens of thousands of steps: the bar
// shows the steps done and the pending events are served (so that every window stays
// painted) only when the pacer says so, a few tens of times a second. Meanwhile the
// operator's input reaches only progress dialogs: Escape asks the computation to stop and
// everything else is dropped, so that nothing starts other work halfway through this one
// (nor closes the frame under it). A loop over frames that serves the events itself between
// frames (the batch recognition) has these passes only draw the text and the bar, and keeps
// them shown from one frame to the next.
class StatusBarProgress final : public QObject, public TfProgress {
public:
    StatusBarProgress(const plat::StringTable& strings, QWidget* frame, QStatusBar* statusBar, QWidget* lastPane);
    ~StatusBarProgress() override;
    StatusBarProgress(const StatusBarProgress&) = delete;
    StatusBarProgress& operator=(const StatusBarProgress&) = delete;

    void Begin(std::uint32_t textId, std::int32_t range) override;
    void Step() override;
    void End() override;
    // Escape was pressed since the last Begin.
    bool Cancelled() override { return m_bCancelled; }
    // Nested: the events are served again once every scope that stopped them has ended. A
    // loop over frames stops them around all its frames, each frame's computation around its
    // own.
    void ServeEvents(bool serve) override;

    bool Running() const { return m_bRunning; }
    // The bar while a computation shows it (none before its first pass after kShowAfter
    // and after its end).
    const QProgressBar* Bar() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the bar (made at the first pass of a computation) with the steps done and serves
    // the pending events (or only draws the bar, when no events are served); when the pacer
    // says it is time.
    void Pace();
    // Puts the bar over the last pane, made at the first computation that shows it.
    void ShowBar();
    // Shows a text in the message pane; drawn at once while the passes serve the events.
    void ShowMessage(std::uint32_t textId);
    void Serve();
    bool Swallows(QObject* watched, QEvent* event);
    // The bar goes and the status text returns to "Ready".
    void ShowEnded();

    static constexpr std::uint32_t kReady = 57345;
    // How often the bar moves at most.
    static constexpr std::chrono::milliseconds kDrawEvery{200};
    // How long a computation runs before its text and bar are shown: a quarter of a second,
    // long enough that a map which is soon done shows none, short enough that a long one is
    // seen to run.
    static constexpr std::chrono::milliseconds kShowAfter{250};

    const plat::StringTable& m_Strings;
    QPointer<QWidget> m_pFrame;
    QPointer<QStatusBar> m_pStatusBar;
    QPointer<QWidget> m_pLastPane;
    QPointer<QProgressBar> m_pBar;
    ProgressPacer m_Pacer;
    ProgressPacer::Clock::time_point m_LastDrawn{};
    // When the computation began.
    ProgressPacer::Clock::time_point m_Begun{};
    // The bar's range and the steps done; the bar shows them at the next pass. The bar is
    // shown from the first pass after kShowAfter to the computation's end, hidden between.
    std::int32_t m_nRange = 1;
    std::int32_t m_nDone = 0;
    // The running step's text, and the one the message pane shows (0: none of ours).
    std::uint32_t m_nText = 0;
    std::uint32_t m_nShownText = 0;
    bool m_bRunning = false;
    bool m_bCancelled = false;
    // The passes serve the pending events; otherwise they draw the text and the bar at once.
    bool m_bServes = true;
    // The scopes that stopped the serving and have not ended yet.
    int m_nNotServing = 0;
    // A computation ended inside a loop over frames: its text and bar stay until the loop ends
    // (or the next computation replaces them), instead of "Ready" for the moment between two
    // frames.
    bool m_bHeld = false;
};
