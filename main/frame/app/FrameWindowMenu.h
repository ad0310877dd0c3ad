#pragma once

#include "main/frame/app/HelpViewer.h"
#include "main/frame/menu/MenuConditions.h"

#include <QPointer>

#include <functional>
#include <optional>

class CGraphFrameWnd;
class CMyWnd;
class CMainApp;
class CMainFrame;
class CommandHandlers;

// The "&Window" arrangement commands over the frame's child windows (restore all, cascade,
// tile, arrange icons), the two help commands, and the commands the active graph window
// answers: its X, Y and Z scales and its set-up ("&Current window").
class FrameWindowMenu {
public:
    FrameWindowMenu(CMainApp& app, CMainFrame& frame);

    void RegisterCommands(CommandHandlers& handlers);
    // How a command of the active window shows; none for any other command.
    std::optional<CommandUi> ActiveWindowUi(int id) const;
    // Shift held: tile side by side instead of one above the other; none: the keyboard's.
    std::function<bool()> shiftHeld;

    // Every window shown on the current page is focused and restored in list order, then
    // the windows are tiled.
    void OnRestoreAll();
    void OnTile();
    void OnCascade();
    // The minimised windows in a row along the bottom of the area.
    void OnArrangeIcons();
    // Shows the program's help page in its own viewer; topics jumps to their list.
    void OnHelp(bool topics);
    // The help's window once a help command has opened it.
    HelpViewer* Help() const { return m_help; }

private:
    bool ShiftHeld() const;
    void Tile(bool vertical);
    CGraphFrameWnd* ActiveGraph() const;
    CMyWnd* ActiveWindow() const;

    CMainApp& m_app;
    CMainFrame& m_frame;
    // A child of the frame: it closes with the program.
    QPointer<HelpViewer> m_help;
};
