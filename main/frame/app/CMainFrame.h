#pragma once

#include "common/TagMeasHeader.h"
#include "main/frame/desktop/ConfigCommands.h"
#include "main/frame/desktop/DesktopState.h"
#include "main/frame/desktop/FramePlacement.h"
#include "main/frame/desktop/FrameGraphServices.h"
#include "main/frame/desktop/GraphWindowList.h"
#include "main/frame/desktop/IConfigCommandHost.h"
#include "main/frame/desktop/MainFrameParts.h"
#include "main/graphs/GraphEnvironment.h"
#include "platform/Messenger.h"

#include <QMainWindow>
#include <QTimer>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>

class BinaryFile;
class CGDIContainer;
class CMyWnd;
class QLabel;
class QMdiArea;

// The main window of the operator's program: the graph windows in its multiple-document
// area, kept per page and saved in the configuration, the configuration commands, the status
// bar and the one-second clock. It is the kernel's notification target and the graph
// windows' frame services. The work is done by the desktop classes; this is their face.
class CMainFrame : public QMainWindow, private IConfigCommandHost {
    Q_OBJECT
public:
    static constexpr std::uint32_t WM_KERNEL_NOTIFY = 0x401;
    // "The system is running.\nYou must STOP it before exit."
    static constexpr std::uint32_t kRunningText = 107;
    // "Are you sure you want to exit?"
    static constexpr std::uint32_t kExitText = 141;

    CMainFrame(const MainFrameParts& parts, const std::string& title);
    ~CMainFrame() override;

    // Builds what the window needs and the graph windows saved in the configuration, then
    // restores the desktop; false when a saved window cannot be made.
    bool OnCreate();
    // Asks whether the program may end and, when it may, saves the desktop and closes the
    // measurement files (an empty one is deleted).
    bool QueryExit();
    // The session ends without the operator: the desktop is saved and the files closed
    // without questions, and the window closes.
    void EndSession();
    // Every file a measurement records into is closed whole now, its measurement ended as at
    // Stop, whatever dialog or operation is under way; nothing else of the window changes.
    void EndRecordings();

    // --- the graph windows -----------------------------------------------------------------
    CMyWnd* CreateGraphWindow(int type) { return m_windows.CreateGraphWindow(type); }
    CMyWnd* FindWindowByType(int type) const { return m_windows.FindWindowByType(type); }
    void RemoveWindow(CMyWnd* window);
    int ToggleGraphWindow(int type, int mode);
    const std::vector<CMyWnd*>& Windows() const { return m_windows.Windows(); }
    // A window its owner made outside the factory: it takes the frame's pages, starts on the
    // current one, and from then on switches, prints and takes broadcasts with the others.
    void AdoptWindow(CMyWnd* window);

    // --- desktop state and pages -----------------------------------------------------------
    bool SaveState() { return m_desktop.SaveState(); }
    bool RestoreState() { return m_desktop.RestoreState(); }
    // Another owner of configuration blocks joins the desktop's restore and save; the number
    // it gets takes it out again before it goes.
    int AddStateOwner(std::function<void()> restore, std::function<void()> save)
    {
        return m_desktop.AddOwner({std::move(restore), std::move(save)});
    }
    void RemoveStateOwner(int id) { m_desktop.RemoveOwner(id); }
    // Sets the menu's texts from the string table again; every restore of the desktop runs it.
    void SetMenuRelabel(std::function<void()> relabel) { m_desktop.SetRelabelMenu(std::move(relabel)); }
    bool InitWindow(CMyWnd* window, int type) { return m_desktop.InitWindow(window, type); }
    void ShowPage(int page, bool noStore) { m_desktop.ShowPage(page, noStore); }
    void ShowCurrentPage() { m_desktop.ShowCurrentPage(); }
    PageTable& Pages() { return m_desktop.Pages(); }

    // --- configuration commands ------------------------------------------------------------
    void OnCreateConfig() { m_config.OnCreateConfig(); }
    void OnOpenConfig();
    void OnSaveConfig() { m_config.OnSaveConfig(); }
    bool ApplyConfiguration(const std::filesystem::path& path) { return m_config.ApplyConfiguration(path); }
    // The dialogs and folder memory of the configuration commands; null: the frame's own.
    void SetConfigHost(IConfigCommandHost* host) { m_configHost = host; }
    // Asks whether to stop the measurement and stops it; true when none goes on.
    void SetMeasurementStopper(std::function<bool()> stopper) { m_stopMeasurement = std::move(stopper); }
    // The remembered folders of configuration files (the application's folder memory).
    void SetFolderMemory(std::function<std::filesystem::path(bool load)> get,
                         std::function<void(const std::filesystem::path&, int mode)> set);

    // --- state the menu and bars read ------------------------------------------------------
    std::uint32_t SystemState() const;
    // No data file is being read and its reading is not paused.
    bool IsReadIdle() const override;
    bool StopMeasurementFirst() override;
    bool IsReplaying() const;
    void SetReadPaused(bool paused) { m_bReadPaused = paused; }
    bool IsReadPaused() const { return m_bReadPaused; }
    bool IsToolOn(IGraphFrameServices::Tool tool) const { return m_services.IsToolOn(tool); }
    void SetTool(IGraphFrameServices::Tool tool, bool on) { m_services.SetTool(tool, on); }
    FrameGraphServices& Services() { return m_services; }
    GraphEnvironment& Environment() { return m_env; }
    QMdiArea& MdiArea() { return *m_mdiArea; }
    // The shared drawing objects of the graph windows; null when the frame has none.
    CGDIContainer* Gdi() const { return m_parts.gdi; }
    QLabel* StatusPane(int pane) const;

    // --- the measurement --------------------------------------------------------------------
    TAG_MEAS_HEADER& MeasHeader() { return m_MeasHeader; }
    // The data and waveform files being written; their names stand in the header.
    void SetMeasurementFiles(std::unique_ptr<BinaryFile> dataFile, std::unique_ptr<BinaryFile> sdoFile);
    bool HasDataFile() const { return m_pDataFile != nullptr; }
    bool HasSdoFile() const { return m_pSdoFile != nullptr; }
    // Closing may proceed at all (a batch run clears it).
    void SetExitAllowed(bool allowed) { m_bExitAllowed = allowed; }

    // --- the kernel's notifications ---------------------------------------------------------
    // Each code the kernel sends; the frame answers 1 whatever the handler does.
    using NotifyHandler = std::function<void(std::uint32_t code, plat::Messenger::LParam lParam)>;
    void SetNotifyHandler(NotifyHandler handler) { m_notifyHandler = std::move(handler); }
    plat::Messenger::Handle NotifyTarget() const { return m_notifyTarget; }
    // Runs once the window has closed for good (the application writes its profile).
    void SetClosedHandler(std::function<void()> handler) { m_closedHandler = std::move(handler); }
    // Runs once the operator has confirmed the exit, while the kernel still has its modules: a
    // measurement left paused ends there with its final heads.
    void SetExitConfirmedHandler(std::function<void()> handler) { m_exitConfirmedHandler = std::move(handler); }
    // Torn down: the windows are gone, though the kernel may still be acquiring.
    bool IsClosed() const { return m_closed; }

signals:
    // Every second while the window lives.
    void secondTick();
    // The configuration changed: page tabs, profile box, view bar and channel panel again.
    void configurationChanged();
    // The view bar's counters begin again (a configuration created or opened).
    void countersCleared();
    // Create Config proposes a new configuration, then it is confirmed or given up.
    void newConfigurationProposed();
    void newConfigurationDecided(bool confirmed);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // IConfigCommandHost: the frame's own dialogs, or the host set for them.
    std::optional<std::filesystem::path> AskOpenConfig(const std::filesystem::path& initialFolder) override;
    std::optional<std::filesystem::path> AskSaveConfig(const std::filesystem::path& proposed) override;
    std::filesystem::path ConfigFolder(bool load) const override;
    void RememberConfigFolder(const std::filesystem::path& folder, int mode) override;
    void ConfigurationChanged() override;
    void CountersCleared() override;
    void NewConfigurationProposed() override;
    void NewConfigurationDecided(bool confirmed) override;
    // The title the program starts with: the system's name and no file.
    void ShowSystemTitle();

    void BuildStatusBar();
    void RegisterNotifyTarget();
    void CloseMeasurementFiles();
    // Destroys the windows and leaves the kernel; notify runs the closed handler.
    void TearDown(bool notify);

    const MainFrameParts m_parts;
    TAG_MEAS_HEADER m_MeasHeader;
    QMdiArea* m_mdiArea;
    FrameGraphServices m_services;
    GraphEnvironment m_env;
    GraphWindowList m_windows;
    DesktopState m_desktop;
    ConfigCommands m_config;
    IConfigCommandHost* m_configHost = nullptr;
    std::function<bool()> m_stopMeasurement;
    std::function<std::filesystem::path(bool)> m_getFolder;
    std::function<void(const std::filesystem::path&, int)> m_setFolder;

    QTimer m_timer;
    std::unique_ptr<BinaryFile> m_pDataFile;
    std::unique_ptr<BinaryFile> m_pSdoFile;
    bool m_bExitAllowed = true;
    bool m_bReadPaused = false;
    bool m_closed = false;
    plat::Messenger::Handle m_notifyTarget = 0;
    NotifyHandler m_notifyHandler;
    std::function<void()> m_closedHandler;
    std::function<void()> m_exitConfirmedHandler;
};
