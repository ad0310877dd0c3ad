/*
 * Builds the menu and bars, fills the command table they are given and answers the menu's
 * questions about state. A command goes through the handler table to the frame, the application,
 * the cursor modes or the kernel switches. In the other direction, each request for conditions
 * collects a new set from the kernel, the frame and the bars, so nothing is cached here.
 */
#include "main/frame/app/FrameCommands.h"

#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/bars/CControlBars.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/frame/bars/CMainStatusBar.h"
#include "main/frame/bars/CPageBar.h"
#include "main/frame/bars/CProfileBox.h"
#include "main/frame/bars/CViewBar.h"
#include "main/frame/bars/KernelMenuConditions.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/MainCommands.h"
#include "platform/Utf.h"

#include <QGuiApplication>

FrameCommands::FrameCommands(CMainApp& app, CMainFrame& frame)
    : m_app(app), m_frame(frame), m_kernel(app.Kernel()), m_channels(m_kernel), m_switches(m_kernel),
      m_active(frame.MdiArea())
{
    // The menu comes first because the bars take it by reference. It must not ask for conditions
    // while being constructed: ReadConditions dereferences m_bars, still null here.
    m_menu = new CMainMenu(frame, sorvikStrings(), *this, m_handlers);
    m_bars = new CControlBars(frame, *m_menu, sorvikStrings(), m_channels, m_channels, m_handlers);
    frame.Services().SetStatusSink([this](int pane, const std::string& text) {
        m_bars->StatusBar().SetPaneText(pane, QString::fromStdString(text));
    });
    m_bars->PageBar().onPageSelected = [this](int page) {
        m_frame.Pages().SetCurrent(page);
        m_frame.ShowPage(page, false);
    };
    // With m_bars as context object, Qt drops the connection when the bars are destroyed, so
    // ShowConfiguration is not called on dead widgets.
    QObject::connect(&frame, &CMainFrame::configurationChanged, m_bars, [this] { ShowConfiguration(); });
    RegisterCommands();
}

void FrameCommands::RegisterCommands()
{
    m_handlers.Set(main_cmd::CreateConfig, [this] { m_frame.OnCreateConfig(); });
    m_handlers.Set(main_cmd::OpenConfig, [this] { m_frame.OnOpenConfig(); });
    m_handlers.Set(main_cmd::SaveConfig, [this] { m_frame.OnSaveConfig(); });
    m_handlers.Set(main_cmd::Exit, [this] { m_frame.close(); });
    m_handlers.Set(main_cmd::About, [this] { m_app.OnAppAbout(); });
    m_frame.Services().Modes().RegisterCommands(
        m_handlers, [this] { return m_active.Current(); },
        [] {
            // Read when a command asks, not at registration, so Ctrl and Shift count as held at
            // that moment.
            const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
            return CCursorModes::Modifiers{keys.testFlag(Qt::ControlModifier), keys.testFlag(Qt::ShiftModifier)};
        });
    m_switches.RegisterCommands(m_handlers);
}

void FrameCommands::ShowConfiguration()
{
    const PageTable& pages = m_frame.Pages();
    m_bars->PageBar().FillPageTabs(pages.Utf8Names(), pages.Current());
    m_bars->ViewBar().SetChannels();
    m_bars->ViewBar().RefreshViewBar();
    m_bars->ProfileBox().Fill();
}

MenuConditions FrameCommands::ReadConditions() const
{
    MenuConditions c;
    KernelMenuConditions::Fill(m_kernel, c);
    // Needs c.replaying, so the kernel's fill has to run before it. A read that is not idle gives
    // true, but false during a replay.
    c.readPaused = !m_frame.IsReadIdle() && !c.replaying;
    c.showTimeMarkers = m_frame.Services().ShowTimeMarkers();
    m_frame.Services().Modes().Fill(c);
    m_switches.Fill(c);
    m_bars->Fill(c);
    // Runs last, so the callback can override any condition set above.
    if (fillConditions)
        fillConditions(c);
    return c;
}

CommandUi FrameCommands::DelegatedUi(int id) const
{
    if (activeWindowUi)
        if (const std::optional<CommandUi> ui = activeWindowUi(id))
            return *ui;
    // Reached when no callback is set or it returns nullopt: the first field is then true for
    // About alone.
    return {id == main_cmd::About, false};
}
