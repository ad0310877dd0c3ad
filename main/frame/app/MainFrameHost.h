#pragma once

#include "main/frame/app/FrameOnlineHost.h"
#include "main/frame/app/IAppFrame.h"
#include "main/frame/desktop/FrameKernelLinks.h"
#include "main/post/filter/engine/CFilterSetList.h"
#include "main/graphs/GraphWindowTypes.h"
#include "main/graphs/KernelOnlineAdapter.h"
#include "main/graphs/KernelWaveAdapter.h"

#include <memory>

class CMainApp;
class CMainFrame;
class FrameAlarms;
class FrameCommands;
class FrameCriteria;
class FrameDiagramWindows;
class FramePostWindows;
class FrameDataFiles;
class FrameEventServices;
class FrameExports;
class FrameLoadLines;
class FrameGraphDialogs;
class FrameHeaderViews;
class FrameCalibration;
class FrameLocation;
class FrameOscFiles;
class FramePages;
class FramePrinting;
class FrameProjects;
class FrameMeasurement;
class FrameNotifyHost;
class FramePostTools;
class FrameOptions;
class FrameRecentFiles;
class FrameSmallCommands;
class FrameSelectedHits;
class FrameWindowMenu;

// The operator's main window as the program runs it: the frame over the kernel's links, with
// the makers of the on-line windows registered for its factory, the application's folder
// memory for its configuration files, and the file counters written when it closes.
class MainFrameHost final : public IAppFrame {
public:
    explicit MainFrameHost(CMainApp& app);
    ~MainFrameHost() override;

    bool LoadFrame() override;
    QMainWindow& Window() override;
    // The frame's alarms and hot keys once the frame is loaded, or null.
    FrameAlarms* Alarms() { return m_alarms.get(); }
    // The frame's side of the kernel's notifications once the frame is loaded, or null.
    FrameNotifyHost* Notify() { return m_notify.get(); }
    // The frame's printing once the frame is loaded, or null.
    FramePrinting* Printing() { return m_printing.get(); }
    // The frame's side of post-processing (the data-file views' host) once loaded, or null.
    FramePostTools* PostTools() { return m_postTools.get(); }
    // The frame's review of waveform files once the frame is loaded, or null.
    FrameOscFiles* OscFiles() { return m_oscFiles.get(); }
    // The frame's projects once the frame is loaded, or null.
    FrameProjects* Projects() { return m_projects.get(); }
    // The frame's location part once the frame is loaded, or null.
    FrameLocation* Location() { return m_location.get(); }
    // The frame's calibration commands once the frame is loaded, or null.
    FrameCalibration* Calibration() { return m_calibration.get(); }
    CFilterSetList& RecentFilterSets() { return m_filterSets; }

    void LoadDataFile(const std::filesystem::path& path, int continueReading, int fromOscFile) override;
    void SdoFileOpen(const std::filesystem::path& path, int fromDataFile) override;
    // A calibration scheme from its file: the panel shown, the report line written.
    void OpenCalibrFile(const std::filesystem::path& path, int) override;
    void OpenLocFile(const std::filesystem::path& path, int editIfOpen) override;
    // Every picture window (type 33) shows the picture, every 3-D model window (type 34) the
    // model, maximised; a file no window takes is reported.
    void LoadPicture(const std::filesystem::path& path) override;
    void OpenProject(const std::filesystem::path& path) override;
    int OpenDataFileFiltered(const std::filesystem::path& source, const std::filesystem::path& output,
                             const std::filesystem::path& filterFile, const std::filesystem::path& osc) override;
    void Load3DModel(const std::filesystem::path& path) override;

    // The frame's commands once the frame is loaded, or null.
    FrameCommands* Commands() { return m_commands.get(); }
    // The frame's options commands once the frame is loaded, or null.
    FrameOptions* Options() { return m_options.get(); }
    // The frame's window arrangement, help and active-window commands, or null.
    FrameWindowMenu* WindowMenu() { return m_windowMenu.get(); }
    FrameDataFiles* DataFiles() { return m_dataFiles.get(); }
    // The held hits and the oscilloscopes' event services, or null.
    FrameEventServices* Events() { return m_events.get(); }
    // The hits of the located events selected on a map, or null.
    FrameSelectedHits* SelectedHits() { return m_selectedHits.get(); }
    // The load lines ("Additional lines"), or null.
    FrameLoadLines* LoadLines() { return m_loadLines.get(); }
    // The criteria of post-processing (the amplitude criterion), or null.
    FrameCriteria* Criteria() { return m_criteria.get(); }
    // The locally-dynamic criterion and S-H diagram windows, or null.
    FrameDiagramWindows* Diagrams() { return m_diagrams.get(); }
    // The windows manager command, or null.
    FramePostWindows* PostWindows() { return m_postWindows.get(); }

private:
    CMainApp& m_app;
    FrameKernelLinks m_links;
    KernelOnlineAdapter m_online;
    KernelWaveAdapter m_wave;
    FrameOnlineHost m_onlineHost;
    GraphWindowRegistry m_windowTypes;
    // The recent filter sets of the program run, also for a filter run without a window.
    CFilterSetList m_filterSets;
    // Declared before the frame, which owns the menu and bars that use it: the frame goes first.
    std::unique_ptr<FrameCommands> m_commands;
    // The graph windows' dialogs reach it until the last window has gone with the frame.
    std::unique_ptr<FrameGraphDialogs> m_graphDialogs;
    std::unique_ptr<CMainFrame> m_frame;
    // Declared after the frame: they go first, while the frame they refer to still stands.
    std::unique_ptr<FrameMeasurement> m_measurement;
    std::unique_ptr<FrameNotifyHost> m_notify;
    std::unique_ptr<FrameDataFiles> m_dataFiles;
    std::unique_ptr<FrameOscFiles> m_oscFiles;
    std::unique_ptr<FrameAlarms> m_alarms;
    std::unique_ptr<FramePages> m_pages;
    std::unique_ptr<FrameHeaderViews> m_headers;
    std::unique_ptr<FramePrinting> m_printing;
    std::unique_ptr<FrameExports> m_exports;
    // The project tree runs the location's actions: the location part outlives it.
    std::unique_ptr<FrameLocation> m_location;
    std::unique_ptr<FrameCalibration> m_calibration;
    std::unique_ptr<FrameProjects> m_projects;
    std::unique_ptr<FramePostTools> m_postTools;
    std::unique_ptr<FrameOptions> m_options;
    std::unique_ptr<FrameWindowMenu> m_windowMenu;
    std::unique_ptr<FrameSmallCommands> m_small;
    std::unique_ptr<FrameRecentFiles> m_recent;
    std::unique_ptr<FrameEventServices> m_events;
    std::unique_ptr<FrameSelectedHits> m_selectedHits;
    std::unique_ptr<FrameLoadLines> m_loadLines;
    std::unique_ptr<FrameCriteria> m_criteria;
    std::unique_ptr<FrameDiagramWindows> m_diagrams;
    std::unique_ptr<FramePostWindows> m_postWindows;

    void WireMeasurement();
    void ForgetShownData();
    void WireFiles();
    void WireMenus();
    void ReportNotOpened(const std::filesystem::path& path);
    void WireLocation();
    void WireCalibrPanel();
    void WireSelectedHits();
    void WirePost();
};
