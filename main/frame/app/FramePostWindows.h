#pragma once

class CMainApp;
class CMainFrame;
class CommandHandlers;

// The frame's windows manager command: which on-line, oscillogram and spectrum windows the
// main window has. The user-defined dependence and histogram windows will join here.
class FramePostWindows final {
public:
    static constexpr int kWindowsManager = 57648;

    FramePostWindows(CMainApp& app, CMainFrame& frame) : m_app(app), m_frame(frame) {}

    void RegisterCommands(CommandHandlers& handlers);
    void RunWindowsManager();

private:
    CMainApp& m_app;
    CMainFrame& m_frame;
};
