#pragma once

#include <functional>

class CKernel;
class CMainApp;
class CMainFrame;
class CommandHandlers;
class KernelSwitchCommands;

// The small commands that belong to no larger part of the main window: logging the modules
// in again and showing or hiding the time markers.
class FrameSmallCommands {
public:
    FrameSmallCommands(CMainApp& app, CMainFrame& frame, KernelSwitchCommands& switches);

    void RegisterCommands(CommandHandlers& handlers);
    // Stops the measurement (the measurement's own stop, without its question).
    std::function<void()> stopSystem;

    // After a Yes: the radio tuning ends, a running measurement stops, a new one must be
    // prepared before Start, and the kernel logs every module in again.
    void OnRelogin();
    void OnTimeMarkers();

private:
    CMainApp& m_app;
    CMainFrame& m_frame;
    CKernel& m_kernel;
    KernelSwitchCommands& m_switches;
};
