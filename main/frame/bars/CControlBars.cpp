/*
 * Creates the frame's bars and keeps their visibility in step with the commands that toggle them.
 * Construction runs in member order, then the constructor places the profile band, joins the bars
 * to each other and registers one handler per show command. Fill reads back the state those
 * handlers change. The view bar and the page bar are tracked by flags, the other bars by asking
 * the widget itself.
 */
#include "main/frame/bars/CControlBars.h"

#include "main/frame/bars/CCalibrPanel.h"
#include "main/frame/bars/CChannelPanelView.h"
#include "main/frame/bars/CMainStatusBar.h"
#include "main/frame/bars/CMainToolBar.h"
#include "main/frame/bars/CPageBar.h"
#include "main/frame/bars/CProfileBox.h"
#include "main/frame/bars/CReadPanel.h"
#include "main/frame/bars/CViewBar.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/menu/MenuConditions.h"

#include <QMainWindow>

CControlBars::CControlBars(QMainWindow& frame, CMainMenu& menu, const plat::StringTable& strings,
                           IChannelKernel& channels, IProfileKernel& profiles, CommandHandlers& handlers)
    : QObject(&frame)
    , m_frame(frame)
    , m_toolBar(new CMainToolBar(frame, menu))
    , m_profileBand(new QToolBar(&frame))
    , m_profileBox(new CProfileBox(m_profileBand, profiles))
    , m_readPanel(new CReadPanel(frame, menu, strings))
    , m_calibrPanel(new CCalibrPanel(frame, menu, strings))
    , m_viewBar(new CViewBar(frame, channels, strings))
    , m_pageBar(new CPageBar(frame))
    , m_statusBar(new CMainStatusBar(frame, strings))
{
    m_profileBand->setObjectName(QStringLiteral("ProfileBand"));
    m_profileBand->addWidget(m_profileBox);
    // Puts the band directly in front of the reading panel, in that panel's tool bar area, so the
    // panel has to exist first.
    frame.insertToolBar(m_readPanel, m_profileBand);
    m_viewBar->SetProfileBox(m_profileBox);
    m_viewBar->Panel().showStatus = [this](const QString& text) { m_statusBar->SetPaneText(0, text); };
    RegisterCommands(handlers);
}

void CControlBars::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::ToolBar, [this] {
        // isHidden reports an explicit hide, so the toggle also works while the frame itself is
        // not yet on screen. The profile band takes the main tool bar's new state rather than
        // toggling its own.
        const bool show = m_toolBar->isHidden();
        m_toolBar->setVisible(show);
        m_profileBand->setVisible(show);
    });
    handlers.Set(main_cmd::StatusBar, [this] { m_statusBar->setVisible(m_statusBar->isHidden()); });
    handlers.Set(main_cmd::ViewBar, [this] {
        m_bViewBarVisible = !m_bViewBarVisible;
        m_viewBar->setVisible(m_bViewBarVisible);
        m_viewBar->SetTexts();
    });
    handlers.Set(main_cmd::PageBar, [this] {
        m_bPageBarVisible = !m_bPageBarVisible;
        m_pageBar->setVisible(m_bPageBarVisible);
        if (m_bPageBarVisible)
            m_pageBar->setFocus();
    });
    handlers.Set(main_cmd::ReadBar, [this] { m_readPanel->setVisible(m_readPanel->isHidden()); });
    handlers.Set(main_cmd::CalibrBar, [this] { m_calibrPanel->setVisible(m_calibrPanel->isHidden()); });
    // Visibility the page bar reports by itself must reach the flag too, or the next toggle would
    // go the wrong way and the check mark would be stale.
    m_pageBar->onVisibilityDecided = [this](bool visible) { m_bPageBarVisible = visible; };
}

void CControlBars::Fill(MenuConditions& c) const
{
    c.toolBarVisible = !m_toolBar->isHidden();
    c.statusBarVisible = !m_statusBar->isHidden();
    c.viewBarVisible = m_bViewBarVisible;
    c.pageBarVisible = m_bPageBarVisible;
    c.readPanelVisible = !m_readPanel->isHidden();
    c.calibrPanelVisible = !m_calibrPanel->isHidden();
}
