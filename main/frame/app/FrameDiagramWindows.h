#pragma once

#include "main/graphs/KernelDiagramAdapter.h"

#include <QPointer>

#include <functional>
#include <string>

class CGraphFrameWnd;
class CLocDynWnd;
class CMainApp;
class CMainFrame;
class CSHDiagramWnd;
class CommandHandlers;
class ILoadLineSource;

// Two windows of the "Classification" menu that the frame opens and closes on demand: the
// locally-dynamic criterion, which weighs the events against the load line, and the S-H
// diagram. Each command toggles its window; a new window is filled by reading the loaded
// data file again.
class FrameDiagramWindows final {
public:

    FrameDiagramWindows(CMainApp& app, CMainFrame& frame, const ILoadLineSource& loadLine);
    ~FrameDiagramWindows();

    void RegisterCommands(CommandHandlers& handlers);
    void OnLocDynCriterion();
    void OnSHDiagram();

    // The windows, or null while closed.
    CLocDynWnd* LocDynWindow() const;
    CSHDiagramWnd* SHDiagramWindow() const;

    // Reads the loaded data file again from its start; empty, or nothing while none is loaded.
    std::function<void()> reloadDataFile;

private:
    // Closes the window when it is open; true when it was.
    bool Close(CGraphFrameWnd* window);
    // The new window's place, its first set-up and its start, and its page.
    void Place(CGraphFrameWnd& window);

    CMainApp& m_app;
    CMainFrame& m_frame;
    const ILoadLineSource& m_loadLine;
    KernelDiagramAdapter m_kernel;
    QPointer<CLocDynWnd> m_locDyn;
    QPointer<CSHDiagramWnd> m_shDiagram;
};
