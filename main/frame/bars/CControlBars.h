#pragma once

#include <QObject>

class CCalibrPanel;
class CMainMenu;
class CMainStatusBar;
class CMainToolBar;
class CPageBar;
class CProfileBox;
class CReadPanel;
class CViewBar;
class CommandHandlers;
class IChannelKernel;
class IProfileKernel;
class QMainWindow;
class QToolBar;
struct MenuConditions;

namespace plat {
class StringTable;
}

// Every bar of the main frame, made in one call: the main tool bar with the profile box beside
// it, the view bar with the channel panel, the page bar, the file reading panel and the
// calibration panel (both hidden) and the status bar. Registers the commands that show and
// hide them, and routes the channel panel's hover text to the status bar.
class CControlBars : public QObject {
    Q_OBJECT
public:
    CControlBars(QMainWindow& frame, CMainMenu& menu, const plat::StringTable& strings, IChannelKernel& channels,
                 IProfileKernel& profiles, CommandHandlers& handlers);

    CMainToolBar& ToolBar() { return *m_toolBar; }
    CProfileBox& ProfileBox() { return *m_profileBox; }
    CViewBar& ViewBar() { return *m_viewBar; }
    CPageBar& PageBar() { return *m_pageBar; }
    CReadPanel& ReadPanel() { return *m_readPanel; }
    CCalibrPanel& CalibrPanel() { return *m_calibrPanel; }
    CMainStatusBar& StatusBar() { return *m_statusBar; }

    // The bars' visibility, for the check marks of the commands that show them.
    void Fill(MenuConditions& c) const;

private:
    void RegisterCommands(CommandHandlers& handlers);

    QMainWindow& m_frame;
    CMainToolBar* m_toolBar;
    QToolBar* m_profileBand;
    CProfileBox* m_profileBox;
    CReadPanel* m_readPanel;
    CCalibrPanel* m_calibrPanel;
    CViewBar* m_viewBar;
    CPageBar* m_pageBar;
    CMainStatusBar* m_statusBar;
    bool m_bViewBarVisible = true;
    bool m_bPageBarVisible = false;
};
