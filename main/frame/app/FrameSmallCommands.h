#pragma once

#include <functional>

class CKernel;
class CMainApp;
class CMainFrame;
class CommandHandlers;
class KernelSwitchCommands;
struct MenuConditions;

// The small commands that belong to no larger part of the main window: logging the modules
// in again, showing or hiding the time markers, and clearing and restoring the location
// windows.
class FrameSmallCommands {
public:
    FrameSmallCommands(CMainApp& app, CMainFrame& frame, KernelSwitchCommands& switches);

    void RegisterCommands(CommandHandlers& handlers);
    void Fill(MenuConditions& c) const;
    // Stops the measurement (the measurement's own stop, without its question).
    std::function<void()> stopSystem;

    // After a Yes: the radio tuning ends, a running measurement stops, a new one must be
    // prepared before Start, and the kernel logs every module in again.
    void OnRelogin();
    void OnTimeMarkers();
    // Clearing posts the location windows' clear command to the frame; restoring posts the
    // restore. The location results being ready also ends the cleared state.
    void OnClearLocations();
    void OnRestoreLocations();
    void LocationResultsReady() { m_locWindowsCleared = false; }

private:
    void PostLocationCommand(int argument);

    CMainApp& m_app;
    CMainFrame& m_frame;
    CKernel& m_kernel;
    KernelSwitchCommands& m_switches;
    bool m_locWindowsCleared = false;
};
