#include "wave/shell/StatusBarProgress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QStatusBar>

#include <algorithm>

#include "common/ui/CLoadProgressDlg.h"
#include "platform/StringTable.h"
#include "wave/shell/base/ProgressTimeSpent.h"

StatusBarProgress::StatusBarProgress(const plat::StringTable& strings, QWidget* frame, QStatusBar* statusBar,
                                     QWidget* lastPane)
    : m_Strings(strings), m_pFrame(frame), m_pStatusBar(statusBar), m_pLastPane(lastPane)
{
}

StatusBarProgress::~StatusBarProgress()
{
    if (m_bRunning)
        qApp->removeEventFilter(this);
    delete m_pBar;
}

void StatusBarProgress::Begin(std::uint32_t textId, std::int32_t range)
{
    const ProgressTimeSpent::Measure measure;
    m_bCancelled = false;
    if (!m_bRunning) {
        m_bRunning = true;
        qApp->installEventFilter(this);
    }
    // A computation shorter than the pacer's interval serves nothing: the first pass comes
    // when it has lasted that long; its text and bar come later still (Pace).
    m_Pacer.Restart();
    m_Begun = m_Pacer.LastRead();
    m_nText = textId;
    // Ranges are 16-bit: a longer count is clamped to the bar's last step.
    m_nRange = std::clamp<std::int32_t>(range, 1, 0xFFFF);
    m_nDone = 0;
    if (m_pBar) {
        // A bar held from the frame before is drawn from its start at this computation's
        // first pass, with whatever else that pass draws.
        m_pBar->setUpdatesEnabled(false);
        m_pBar->setRange(0, m_nRange);
        m_pBar->setValue(0);
        m_pBar->setUpdatesEnabled(true);
    }
}

void StatusBarProgress::ServeEvents(bool serve)
{
    const ProgressTimeSpent::Measure measure;
    m_nNotServing = serve ? std::max(m_nNotServing - 1, 0) : m_nNotServing + 1;
    m_bServes = m_nNotServing == 0;
    if (m_bServes && m_bHeld && !m_bRunning)
        ShowEnded();
}

void StatusBarProgress::Step()
{
    if (!m_bRunning)
        return;
    if (m_nDone < m_nRange)
        ++m_nDone;
    if (m_Pacer.Due())
        Pace();
}

void StatusBarProgress::End()
{
    const ProgressTimeSpent::Measure measure;
    if (!m_bRunning)
        return;
    m_bRunning = false;
    qApp->removeEventFilter(this);
    const bool shown = Bar() || m_nShownText != 0;
    // Inside a loop over frames the next frame's computation follows at once: "Ready" and the
    // bar taken away for that moment would be two more drawings on the display for each
    // frame, and a status bar blinking under the loop's own progress window.
    if (!m_bServes && m_nNotServing > 1) {
        m_bHeld = m_bHeld || shown;
        return;
    }
    ShowEnded();
    // A map's drawing follows its computation before the event loop paints again: the status
    // bar says now that the computation is over, so that "Wait..." and its bar never stand
    // over work that Escape no longer stops. (A loop over frames paints at its own passes.)
    const bool map = m_nText == TextWavelet || m_nText == TextChoiWilliams || m_nText == TextWigner;
    if (shown && map && m_pStatusBar)
        m_pStatusBar->repaint();
}

void StatusBarProgress::ShowEnded()
{
    m_bHeld = false;
    // The bar stays for the next computation, hidden: making a widget and taking it away
    // again at each computation cost more than the computation's progress itself.
    if (m_pBar)
        m_pBar->hide();
    if (m_nShownText != 0 && m_pStatusBar)
        ShowMessage(kReady);
    m_nShownText = 0;
}

void StatusBarProgress::Pace()
{
    const ProgressTimeSpent::Measure measure;
    // A computation is watched once it has lasted kShowAfter: a bar shown and taken away
    // within a moment tells nothing, and costs a drawing on the display each way. Until then
    // the passes only serve the events (Escape among them).
    const ProgressPacer::Clock::time_point now = m_Pacer.LastRead();
    if (now - m_Begun < kShowAfter) {
        if (m_bServes)
            Serve();
        return;
    }
    bool textChanged = false;
    if (m_nShownText != m_nText && m_pStatusBar) {
        ShowMessage(m_nText);
        m_nShownText = m_nText;
        textChanged = true;
    }
    bool barChanged = false;
    if (!Bar()) {
        ShowBar();
        barChanged = true;
    }
    // Each drawing costs a round trip to the display, which a loaded machine makes long: the
    // bar moves a few times a second, the events are served at every pass.
    if (m_pBar && m_pBar->value() != m_nDone && (m_pBar->value() == 0 || now - m_LastDrawn >= kDrawEvery)) {
        // The bar would draw itself at once for a large move; it is drawn with the pass below
        // instead, once, whatever the move.
        m_pBar->setUpdatesEnabled(false);
        m_pBar->setValue(m_nDone);
        m_pBar->setUpdatesEnabled(true);
        m_LastDrawn = now;
        barChanged = true;
    }
    if (m_bServes)
        Serve();
    else if (textChanged)
        m_pStatusBar->repaint(); // the text and the bar in one drawing
    else if (barChanged && m_pBar)
        m_pBar->repaint();
}

void StatusBarProgress::ShowMessage(std::uint32_t textId)
{
    // The status bar draws a new message at once, a trip to the display of its own. A loop
    // over frames has its passes draw the text with the bar, or leaves it (the "Ready" between
    // two of its frames) to the pass it makes itself right after.
    const bool drawLater = !m_bServes && m_pStatusBar->updatesEnabled();
    if (drawLater)
        m_pStatusBar->setUpdatesEnabled(false);
    m_pStatusBar->showMessage(QString::fromStdString(m_Strings.get(textId)));
    if (drawLater)
        m_pStatusBar->setUpdatesEnabled(true);
}

void StatusBarProgress::ShowBar()
{
    if (!m_pLastPane)
        return;
    if (!m_pBar) {
        m_pBar = new QProgressBar(m_pLastPane);
        m_pBar->setTextVisible(false);
        m_pBar->hide();
    }
    // The pane may have changed its size since the bar was last shown.
    m_pBar->setGeometry(m_pLastPane->rect());
    m_pBar->setRange(0, m_nRange);
    m_pBar->show();
}

const QProgressBar* StatusBarProgress::Bar() const
{
    return m_pBar && !m_pBar->isHidden() ? m_pBar.data() : nullptr;
}

void StatusBarProgress::Serve()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool StatusBarProgress::Swallows(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
        break;
    case QEvent::Close:
        return watched == m_pFrame.data();
    default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false; // seen again at the widget it is meant for
    // A progress dialog of a loop over frames takes its Escape and close box itself.
    return !qobject_cast<CLoadProgressDlg*>(widget->window());
}

bool StatusBarProgress::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_bRunning || !Swallows(watched, event))
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        m_bCancelled = true;
    return true;
}
