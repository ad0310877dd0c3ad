#pragma once

#include <cstdint>
#include <functional>

class CKernel;
class CMainApp;
class CMainFrame;
class CMyWnd;
class CommandHandlers;
class GeneralSettingsChanges;

// The "&Options" popup: the kernel's five settings pages (channels, oscilloscope, time
// definition, calibrators, parameter channels), the hardware profiles, the controller
// parameters and the general settings, each followed by the refresh of what it may have
// changed in the main window.
class FrameOptions {
public:
    FrameOptions(CMainApp& app, CMainFrame& frame);

    void RegisterCommands(CommandHandlers& handlers);

    // The view bar again and every colour box of the channel panel redrawn; may be empty.
    std::function<void()> refreshViewBar;
    // The profile box filled again; may be empty.
    std::function<void()> fillProfiles;
    // Every location window drawn anew; may be empty.
    std::function<void()> redrawLocationWindows;
    // The channel panel rebuilt for the kernel's channels and boards, its checks refreshed;
    // may be empty.
    std::function<void()> rebuildChannelPanel;
    // Every open filter view lists its file again in the export columns; may be empty.
    std::function<void()> reloadFilterViews;
    // The synchronous pulse view rebuilds all its columns; may be empty.
    std::function<void()> rebuildSyncColumns;
    // A calibration runs (the settings commands then do nothing); none: never.
    std::function<bool()> calibrating;

    // One of the kernel's settings pages (a CKernel member such as H_SetupChannels).
    void OnKernelSettings(void (CKernel::*page)());
    void OnProfiles();
    void OnControllerParameters();
    void OnGeneralSettings();
    // What the main window does for the change mask of the general settings.
    void ApplyChanges(std::uint32_t mask);

private:
    bool Calibrating() const { return calibrating && calibrating(); }
    void ApplyToWindow(CMyWnd& window, const GeneralSettingsChanges& changes);
    void SendToWindow(CMyWnd& window, std::uint32_t message, std::uintptr_t code);

    CMainApp& m_app;
    CMainFrame& m_frame;
    CKernel& m_kernel;
};
