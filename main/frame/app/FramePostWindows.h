#pragma once

#include "main/frame/app/KernelPost3DAdapter.h"
#include "main/frame/app/KernelPostAdapter.h"
#include "main/graphs/KernelOnlineAdapter.h"
#include "main/post/windows/PostParams.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMainApp;
class CMainFrame;
class CPostMan;
class CommandHandlers;

// The frame's windows manager command: which on-line, oscillogram and spectrum windows the
// main window has, and the user-defined dependence windows, which the post-processing manager
// keeps in the configuration, makes again with the desktop and feeds with the new hits.
class FramePostWindows final {
public:

    FramePostWindows(CMainApp& app, CMainFrame& frame);
    ~FramePostWindows();

    void RegisterCommands(CommandHandlers& handlers);
    void RunWindowsManager();

    CPostMan& PostMan() { return *m_postMan; }
    // The kernel's notices the windows take: start (1), new data (4), location ready (5), new
    // located data (8) and the location windows' command (10).
    void OnKernelNotify(std::uint32_t code, std::intptr_t argument);
    // A data file starts being read: the windows show it from its start.
    void OnDataFileLoading();
    // Another configuration was taken: the windows start empty.
    void ForgetData();

    // The location scheme the dependence windows read coordinates by (6: zonal); without it
    // the measurement header's.
    void SetSchemeType(std::function<int()> schemeType);
    // The extent of the location in use, which the axes of the located coordinates span.
    void SetLocationExtent(std::function<post_values::LocationRanges()> extent)
    {
        m_kernel.locationExtent = std::move(extent);
    }

    // Reads the current data file again from its start; may be empty.
    std::function<void()> reloadDataFile;
    // The frame keeps the windows manager's answer for the kernel.
    std::function<void(std::int32_t)> setWndManValue;

private:
    std::vector<std::string> ParametricNames() const;
    // The channels with parametric inputs, named as the kernel names them or, when it has
    // no name for one, "P" and its place in the list.
    std::vector<post_params::Param> Modules() const;
    void RestoreState();
    void SaveState();

    CMainApp& m_app;
    CMainFrame& m_frame;
    KernelPostAdapter m_kernel;
    KernelOnlineAdapter m_histogramKernel;
    KernelPost3DAdapter m_post3DData;
    std::unique_ptr<CPostMan> m_postMan;
    int m_stateOwner = 0;
};
