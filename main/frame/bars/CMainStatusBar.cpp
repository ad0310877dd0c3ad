/*
 * Lays out the status bar and routes text to its panes. Pane 0 is the bar's own message area,
 * panes 1 to 3 are permanent labels, and three further labels show loss counts. The constructor
 * loads the count formats once, and the Show methods pass them with the new count to ShowCount,
 * which fills or hides the label.
 */
#include "main/frame/bars/CMainStatusBar.h"

#include "platform/Format.h"
#include "platform/StringTable.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>

#include <cmath>

namespace {

// The texts that size the read-out panes.
constexpr std::uint32_t kPaneText2 = 32912;
// String identifiers: the first is measured for a pane width, the other three are the formats of
// the count panes.
constexpr std::uint32_t kPaneText3 = 32913;
constexpr std::uint32_t kHitsLost = 26300;
constexpr std::uint32_t kHitsNotWritten = 26301;
constexpr std::uint32_t kWavesNotWritten = 26302;

} // namespace

CMainStatusBar::CMainStatusBar(QMainWindow& frame, const plat::StringTable& strings)
    : QStatusBar(&frame)
{
    setObjectName(QStringLiteral("StatusBar"));
    const QFontMetrics metrics(font());
    const int w2 = metrics.horizontalAdvance(QString::fromStdString(strings.get(kPaneText2)));
    // Dividing by 2.0 keeps the half for rounding: widths 80 and 61 give 70.5, which becomes 71.
    const int w3 = metrics.horizontalAdvance(QString::fromStdString(strings.get(kPaneText3)));
    // Panes 1 and 3 share one width, the mean of the two texts' widths.
    const int shared = static_cast<int>(std::lround((w2 + w3) / 2.0));
    const int widths[3] = {shared, w2, shared};
    for (int i = 0; i < 3; ++i) {
        m_panes[i] = new QLabel(this);
        m_panes[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Only a minimum, so a longer read-out can still widen its pane.
        m_panes[i]->setMinimumWidth(widths[i]);
        // Permanent widgets are not covered by the temporary messages that pane 0 shows.
        addPermanentWidget(m_panes[i]);
    }
    m_lostFormat = strings.get(kHitsLost);
    m_lost = AddCountPane("HitsLost");
    m_notWrittenFormat = strings.get(kHitsNotWritten);
    m_notWritten = AddCountPane("HitsNotWritten");
    m_wavesNotWrittenFormat = strings.get(kWavesNotWritten);
    m_wavesNotWritten = AddCountPane("WavesNotWritten");
    frame.setStatusBar(this);
}

QLabel* CMainStatusBar::AddCountPane(const char* name)
{
    auto* pane = new QLabel(this);
    pane->setObjectName(QString::fromLatin1(name));
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pane->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Hidden explicitly before it is added, so the pane takes no room until ShowCount shows it.
    pane->hide();
    addPermanentWidget(pane);
    return pane;
}

void CMainStatusBar::SetPaneText(int pane, const QString& text)
{
    // An empty text removes the current message instead of showing a blank one. Pane numbers
    // outside 0 to 3 are ignored.
    if (pane == 0) {
        if (text.isEmpty())
            clearMessage();
        else
            showMessage(text);
    } else if (QLabel* label = Pane(pane)) {
        label->setText(text);
    }
}

QString CMainStatusBar::PaneText(int pane) const
{
    if (pane == 0)
        return currentMessage();
    const QLabel* label = Pane(pane);
    return label != nullptr ? label->text() : QString();
}

void CMainStatusBar::ShowHitsLost(std::uint64_t lost)
{
    ShowCount(*m_lost, m_lostFormat, lost);
}

void CMainStatusBar::ShowHitsNotWritten(std::uint64_t notWritten)
{
    ShowCount(*m_notWritten, m_notWrittenFormat, notWritten);
}

void CMainStatusBar::ShowWavesNotWritten(std::uint64_t notWritten)
{
    ShowCount(*m_wavesNotWritten, m_wavesNotWrittenFormat, notWritten);
}

void CMainStatusBar::ShowCount(QLabel& pane, const std::string& format, std::uint64_t count)
{
    // A count back at 0 hides the pane again, so a new run can clear it by reporting 0.
    if (count == 0) {
        pane.hide();
        return;
    }
    pane.setText(QString::fromStdString(plat::format(format, std::to_string(count))));
    pane.show();
}

QLabel* CMainStatusBar::Pane(int pane) const
{
    // Pane numbers start at 1 and the array at 0: pane 3 is m_panes[2].
    return pane >= 1 && pane <= 3 ? m_panes[pane - 1] : nullptr;
}
