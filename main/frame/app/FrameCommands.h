#pragma once

#include "main/frame/bars/KernelChannelSource.h"
#include "main/frame/bars/KernelSwitchCommands.h"
#include "main/frame/desktop/MdiActiveGraph.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/IMenuState.h"

#include <functional>
#include <optional>

class CControlBars;
class CKernel;
class CMainApp;
class CMainFrame;
class CMainMenu;

// The main window's menu bar, bars and channel panel, attached to the frame and routed to its
// commands: the configuration commands, exit, about, the cursor modes and the kernel's
// switches. The rules read the kernel, the frame and the bars. The widgets belong to the
// frame, which must go before this object.
class FrameCommands final : private IMenuState {
public:
    FrameCommands(CMainApp& app, CMainFrame& frame);

    CMainMenu& Menu() { return *m_menu; }
    CControlBars& Bars() { return *m_bars; }
    // The kernel as the view bar and channel panel read it.
    KernelChannelSource& Channels() { return m_channels; }
    CommandHandlers& Handlers() { return m_handlers; }
    MenuConditions Conditions() const { return ReadConditions(); }
    // Conditions kept by the frame's other owners (the sound switch); may be empty.
    std::function<void(MenuConditions&)> fillConditions;
    // How the commands of the active window show; none for others. May be empty.
    std::function<std::optional<CommandUi>(int id)> activeWindowUi;
    KernelSwitchCommands& Switches() { return m_switches; }

private:
    MenuConditions ReadConditions() const override;
    CommandUi DelegatedUi(int id) const override;
    void RegisterCommands();
    // Page tabs, view bar, channel panel and profile box after a configuration change.
    void ShowConfiguration();

    CMainApp& m_app;
    CMainFrame& m_frame;
    CKernel& m_kernel;
    KernelChannelSource m_channels;
    KernelSwitchCommands m_switches;
    CommandHandlers m_handlers;
    MdiActiveGraph m_active;
    CMainMenu* m_menu = nullptr;
    CControlBars* m_bars = nullptr;
};
