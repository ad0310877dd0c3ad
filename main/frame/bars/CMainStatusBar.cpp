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
constexpr std::uint32_t kPaneText3 = 32913;
constexpr std::uint32_t kHitsLost = 26300;

} // namespace

CMainStatusBar::CMainStatusBar(QMainWindow& frame, const plat::StringTable& strings)
    : QStatusBar(&frame)
{
    setObjectName(QStringLiteral("StatusBar"));
    const QFontMetrics metrics(font());
    const int w2 = metrics.horizontalAdvance(QString::fromStdString(strings.get(kPaneText2)));
    const int w3 = metrics.horizontalAdvance(QString::fromStdString(strings.get(kPaneText3)));
    // Panes 1 and 3 share one width, the mean of the two texts' widths.
    const int shared = static_cast<int>(std::lround((w2 + w3) / 2.0));
    const int widths[3] = {shared, w2, shared};
    for (int i = 0; i < 3; ++i) {
        m_panes[i] = new QLabel(this);
        m_panes[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_panes[i]->setMinimumWidth(widths[i]);
        addPermanentWidget(m_panes[i]);
    }
    m_lostFormat = strings.get(kHitsLost);
    m_lost = new QLabel(this);
    m_lost->setObjectName(QStringLiteral("HitsLost"));
    m_lost->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_lost->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_lost->hide();
    addPermanentWidget(m_lost);
    frame.setStatusBar(this);
}

void CMainStatusBar::SetPaneText(int pane, const QString& text)
{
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
    if (lost == 0) {
        m_lost->hide();
        return;
    }
    m_lost->setText(QString::fromStdString(plat::format(m_lostFormat, std::to_string(lost))));
    m_lost->show();
}

QLabel* CMainStatusBar::Pane(int pane) const
{
    return pane >= 1 && pane <= 3 ? m_panes[pane - 1] : nullptr;
}
