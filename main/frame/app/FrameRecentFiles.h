#pragma once

class CMainApp;
class CMainMenu;
class CommandHandlers;

// The two recent-file lists of the application in the "&File" popup: data files at the first
// placeholder, waveform files at the second. Their entries are brought up to date each time
// the popup opens (every opening of a file moves it to the top of its list) and after each of
// their commands; picking one opens its file.
class FrameRecentFiles {
public:
    FrameRecentFiles(CMainApp& app, CMainMenu& menu);

    void RegisterCommands(CommandHandlers& handlers);
    // Fills both lists' entries into the popup.
    void Refresh();

private:
    CMainApp& m_app;
    CMainMenu& m_menu;
};
