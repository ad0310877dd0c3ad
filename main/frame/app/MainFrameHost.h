#pragma once

#include "main/frame/app/IAppFrame.h"
#include "main/frame/desktop/FrameKernelLinks.h"
#include "main/graphs/GraphWindowTypes.h"
#include "main/graphs/KernelOnlineAdapter.h"
#include "main/graphs/KernelWaveAdapter.h"

#include <memory>

class CMainApp;
class CMainFrame;
class FrameAlarms;
class FrameCommands;
class FrameDataFiles;
class FrameExports;
class FrameHeaderViews;
class FrameLocation;
class FrameOscFiles;
class FramePages;
class FramePrinting;
class FrameProjects;
class FrameMeasurement;
class FrameNotifyHost;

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
    // The frame's location part once the frame is loaded, or null.
    FrameLocation* Location() { return m_location.get(); }

    void LoadDataFile(const std::filesystem::path& path, int continueReading, int fromOscFile) override;
    void SdoFileOpen(const std::filesystem::path& path, int fromDataFile) override;
    void OpenCalibrFile(const std::filesystem::path&, int) override {}
    void OpenLocFile(const std::filesystem::path& path, int editIfOpen) override;
    void LoadPicture(const std::filesystem::path&) override {}
    void OpenProject(const std::filesystem::path& path) override;
    void Load3DModel(const std::filesystem::path&) override {}

private:
    CMainApp& m_app;
    FrameKernelLinks m_links;
    KernelOnlineAdapter m_online;
    KernelWaveAdapter m_wave;
    GraphWindowRegistry m_windowTypes;
    // Declared before the frame, which owns the menu and bars that use it: the frame goes first.
    std::unique_ptr<FrameCommands> m_commands;
    std::unique_ptr<CMainFrame> m_frame;
    // Opening files other than data and waveform files belongs to commands the frame does
    // not have yet.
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
    std::unique_ptr<FrameProjects> m_projects;

    void WireMeasurement();
    void WireFiles();
    void WireLocation();
};
